#include "platform/store/PlayerSettings.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace eh
{
namespace
{

struct Current
{
    ControlSettings controls;
    std::filesystem::path file;
};

Current& TheCurrent()
{
    static Current current;
    return current;
}

} // namespace

void PlayerSettings::Use(const ControlSettings& controls, std::filesystem::path file)
{
    TheCurrent() = {controls, std::move(file)};
}

const ControlSettings& PlayerSettings::Controls()
{
    return TheCurrent().controls;
}

void PlayerSettings::Change(const ControlSettings& controls)
{
    Current& current = TheCurrent();
    current.controls = controls;
    current.controls.lookSensitivity = std::clamp(controls.lookSensitivity, 0.2, 3.0);
    current.controls.safeAreaMargin = std::clamp(controls.safeAreaMargin, 0.0, 200.0);
    if (current.file.empty())
        return;
    if (auto error = SaveControls(current.file, current.controls))
        Log::Error(*error);
}

glm::vec2 PlayerSettings::AdjustLook(glm::vec2 axis)
{
    const ControlSettings& controls = Controls();
    const glm::vec2 scaled = axis * static_cast<float>(controls.lookSensitivity);
    return {scaled.x, controls.invertLook ? -scaled.y : scaled.y};
}

} // namespace eh
