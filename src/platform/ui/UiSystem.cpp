#include "platform/ui/UiSystem.h"

#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiRect.h"

#include <algorithm>

namespace eh
{
namespace
{
/// Whether an object's rectangle catches touches: it carries a widget or a blocking image.
bool CatchesTouches(const SceneObject& object)
{
    for (auto& component : object.Components())
    {
        // A disabled widget or image does not catch touches, but another enabled component on the
        // same object still can.
        if (!component->IsEnabled())
        {
            continue;
        }
        Component* raw = component.get();
        if (dynamic_cast<Button*>(raw) || dynamic_cast<Joystick*>(raw))
        {
            return true;
        }
        // A blocking image catches the touch even when no widget handles it, which keeps the touch
        // from reaching whatever lies beneath.
        if (auto* image = dynamic_cast<Image*>(raw); image && image->raycastTarget)
        {
            return true;
        }
    }
    return false;
}

// Climbs from the touched object to the first ancestor with an enabled widget, so touching a
// blocking icon inside a button presses that button. On one object a joystick wins over a button,
// and at most one of the two results is set.
UiSystem::Hit HandlerOf(SceneObject& object)
{
    for (SceneObject* at = &object; at; at = at->Parent())
    {
        auto* joystick = at->GetComponent<Joystick>();
        if (joystick && joystick->IsEnabled())
        {
            return {nullptr, joystick};
        }
        auto* button = at->GetComponent<Button>();
        if (button && button->IsEnabled())
        {
            return {button, nullptr};
        }
    }
    return {};
}
} // namespace

float UiSystem::Scale(glm::vec2 screen)
{
    // Taking the smaller ratio keeps both reference dimensions on screen. A 2400 x 1080 screen
    // gives min(1.25, 1.0) = 1.0, while a 1080 x 2400 one gives min(0.857, 2.22) = 0.857. A square
    // screen counts as landscape.
    if (screen.y > screen.x)
        return std::min(screen.x / kPortraitReferenceWidth, screen.y / kReferenceHeight);
    return std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
}

UiSystem::Hit UiSystem::HitTest(const SceneManager& scenes, glm::vec2 screen, glm::vec2 point)
{
    // Draw order is the depth-first scene order, so the last rectangle containing the point is
    // the topmost one.
    SceneObject* topmost = nullptr;
    scenes.ForEachObject(
        [&](SceneObject& object)
        {
            if (!object.ActiveInHierarchy())
            {
                return;
            }
            const UiRect* rect = object.GetComponent<UiRect>();
            if (rect && rect->IsEnabled() && CatchesTouches(object) &&
                rect->Contains(screen, point))
            {
                topmost = &object;
            }
        });
    return topmost ? HandlerOf(*topmost) : Hit{};
}

void UiSystem::DispatchEvents(const Input& input)
{
    // Remembered presses matter even with no touches, because a finger that has vanished must
    // still be released below.
    if (input.Touches().empty() && presses_.empty())
    {
        return;
    }
    const SceneManager& scenes = Engine::Get().Scenes();
    const glm::vec2 screen = input.ScreenSize();
    std::vector<int> seen;
    for (const Touch& touch : input.Touches())
    {
        seen.push_back(touch.fingerId);
        if (touch.phase == TouchPhase::Began)
        {
            Begin(scenes, screen, touch.fingerId, touch.position);
            continue;
        }
        Press* press = FindPress(touch.fingerId);
        if (!press)
        {
            continue;
        }
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)
        {
            // Copied because the erase invalidates the pointer into presses_. The press is also
            // gone before End runs a click.
            const Press ended = *press;
            std::erase_if(presses_, [&](const Press& p) { return p.finger == ended.finger; });
            End(scenes, screen, ended, touch.position, touch.phase == TouchPhase::Ended);
        }
        else
        {
            Move(scenes, screen, *press, touch.position);
        }
    }
    // A finger the input no longer reports lets go without a click.
    std::erase_if(presses_,
                  [&](const Press& press)
                  {
                      const bool gone =
                          std::find(seen.begin(), seen.end(), press.finger) == seen.end();
                      if (gone)
                          Release(press);
                      return gone;
                  });
}

void UiSystem::Begin(const SceneManager& scenes, glm::vec2 screen, int finger, glm::vec2 point)
{
    if (Press* stale = FindPress(finger))
    {
        const Press old = *stale;
        std::erase_if(presses_, [&](const Press& p) { return p.finger == finger; });
        Release(old);
    }
    const Hit hit = HitTest(scenes, screen, point);
    if (hit.joystick && hit.joystick->Finger() == -1)
    {
        hit.joystick->PointerDown(finger, point, Scale(screen));
        presses_.push_back(Press{finger, nullptr, hit.joystick});
    }
    else if (hit.button && hit.button->interactable)
    {
        hit.button->pressed = true;
        hit.button->FingerDown(Engine::Get().time.frameCount);
        presses_.push_back(Press{finger, hit.button, nullptr});
    }
}

void UiSystem::Move(const SceneManager& scenes, glm::vec2 screen, Press& press, glm::vec2 point)
{
    if (Joystick* joystick = press.joystick.Get())
    {
        if (joystick->IsActiveAndEnabled() && joystick->Finger() == press.finger)
        {
            joystick->Drag(point, Scale(screen));
        }
    }
    else if (Button* button = press.button.Get())
    {
        // The pressed state follows the finger: sliding off the button clears it and sliding back
        // sets it again.
        button->pressed = button->interactable && HitTest(scenes, screen, point).button == button;
    }
}

void UiSystem::End(const SceneManager& scenes, glm::vec2 screen, const Press& press,
                   glm::vec2 point, bool clicks)
{
    Release(press);
    Button* button = press.button.Get();
    if (clicks && button && button->interactable && button->IsActiveAndEnabled() &&
        HitTest(scenes, screen, point).button == button &&
        button->TakesPress(Engine::Get().time.frameCount))
    {
        button->Click();
    }
}

UiSystem::Press* UiSystem::FindPress(int finger)
{
    auto found = std::find_if(presses_.begin(), presses_.end(),
                              [&](const Press& press) { return press.finger == finger; });
    // The pointer is valid only until presses_ next changes.
    return found == presses_.end() ? nullptr : &*found;
}

void UiSystem::Release(const Press& press)
{
    // The finger check keeps an old press from stopping a joystick that another finger now drives.
    if (Joystick* joystick = press.joystick.Get(); joystick && joystick->Finger() == press.finger)
    {
        joystick->PointerUp();
    }
    if (Button* button = press.button.Get())
    {
        button->pressed = false;
    }
}

} // namespace eh
