#include "platform/gl/JsonNumber.h"

#include <nlohmann/json.hpp>

namespace eh::desktop
{

std::optional<float> FloatIn(const nlohmann::json& value, float low, float high)
{
    if (!value.is_number())
        return std::nullopt;
    // Compared as read, before the narrowing: 1e39 would otherwise become infinity.
    const double number = value.get<double>();
    if (!(number >= low && number <= high))
        return std::nullopt;
    return static_cast<float>(number);
}

} // namespace eh::desktop
