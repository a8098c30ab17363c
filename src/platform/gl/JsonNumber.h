#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace eh::desktop
{

/// `value` as a float when it is a number inside low..high (so never beyond a float's range,
/// never infinite or NaN), else nothing.
std::optional<float> FloatIn(const nlohmann::json& value, float low, float high);

} // namespace eh::desktop
