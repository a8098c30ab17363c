#pragma once

#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <vector>

namespace eh
{

class Input;
class Button;
class Joystick;
class UiRect;
class SceneManager;

/// Routes the frame's touches to buttons and joystick widgets: a touch that begins on an
/// interactable button and ends on it clicks it; one that begins in a joystick's area drives it
/// until it ends. Only objects active in the hierarchy with an enabled UiRect take part; the
/// topmost one under a finger (drawn last: later in scene order, children over parents) gets it.
class UiSystem
{
public:
    static constexpr float kReferenceWidth = 1920.0f;
    static constexpr float kReferenceHeight = 1080.0f;
    /// A portrait screen fits this many reference pixels across: the widest panels, not the
    /// whole landscape screen, so text stays as large as the width allows.
    static constexpr float kPortraitReferenceWidth = 1260.0f;

    /// Engine, once per frame after the animators: handles the frame's touches.
    void DispatchEvents(const Input& input);
    /// Reference pixels to screen pixels for a screen of this size: the whole reference screen
    /// fits on a landscape one; on a portrait one, kPortraitReferenceWidth fits its width.
    static float Scale(glm::vec2 screen);

    /// What a touch at `point` reaches in `scenes`: the button or joystick of the topmost rectangle
    /// under it (or of its nearest ancestor that has one). Both null when the touch reaches none.
    struct Hit
    {
        Button* button = nullptr;
        Joystick* joystick = nullptr;
    };
    static Hit HitTest(const SceneManager& scenes, glm::vec2 screen, glm::vec2 point);

private:
    /// A finger that went down on a widget, until it lifts.
    struct Press
    {
        int finger;
        Ref<Button> button;
        Ref<Joystick> joystick;
    };
    void Begin(const SceneManager& scenes, glm::vec2 screen, int finger, glm::vec2 point);
    void Move(const SceneManager& scenes, glm::vec2 screen, Press& press, glm::vec2 point);
    void End(const SceneManager& scenes, glm::vec2 screen, const Press& press, glm::vec2 point,
             bool clicks);
    Press* FindPress(int finger);
    void Release(const Press& press);

    std::vector<Press> presses_;
};

} // namespace eh
