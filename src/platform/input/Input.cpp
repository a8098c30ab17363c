/*
 * Collects injected events between frames and turns them into a state that holds still while the
 * game reads it. Key and button events go to the pending arrays and touches to fingers_;
 * BeginFrame publishes both and clears what lasts a single frame. The mouse position and screen
 * size skip this step and change at once.
 */
#include "platform/input/Input.h"

#include "platform/core/Errors.h"

#include <algorithm>

namespace eh
{

// The reference points into touches_, which the next BeginFrame rebuilds, so it should not be kept
// across frames.
const Touch& Input::GetTouch(int index) const
{
    if (index < 0 || index >= TouchCount())
    {
        throw IndexOutOfRange("touch", index, touches_.size());
    }
    return touches_[static_cast<size_t>(index)];
}

bool Input::GetMouseButton(int button) const
{
    // The range test comes first, so an unknown button reads as not held and never indexes the
    // array.
    return button >= 0 && button < 3 && mouseHeld_[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonDown(int button) const
{
    return button >= 0 && button < 3 && mouseDown_[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonUp(int button) const
{
    return button >= 0 && button < 3 && mouseUp_[static_cast<size_t>(button)];
}

bool Input::GetButton(std::string_view name) const
{
    return name == "Jump" && GetKey(Key::Space);
}

bool Input::GetButtonDown(std::string_view name) const
{
    return name == "Jump" && GetKeyDown(Key::Space);
}

bool Input::ReportedEnded(int fingerId) const
{
    return std::any_of(touches_.begin(), touches_.end(),
                       [&](const Touch& touch)
                       { return touch.fingerId == fingerId && touch.phase == TouchPhase::Ended; });
}

// A finger that has ended no longer matches, so later moves for its id are ignored and a new press
// starts a fresh entry. The pointer is good until fingers_ next changes size.
Input::Finger* Input::FindFinger(int fingerId)
{
    auto found =
        std::find_if(fingers_.begin(), fingers_.end(),
                     [&](const Finger& finger) { return finger.id == fingerId && !finger.ended; });
    return found == fingers_.end() ? nullptr : &*found;
}

void Input::TouchBegin(int fingerId, glm::vec2 position)
{
    // A second begin for a finger that is still down just moves it, without another Began.
    if (Finger* finger = FindFinger(fingerId))
    {
        finger->position = position;
        return;
    }
    fingers_.push_back(Finger{fingerId, position, position, true, false});
}

void Input::TouchMove(int fingerId, glm::vec2 position)
{
    if (Finger* finger = FindFinger(fingerId))
    {
        finger->position = position;
    }
}

void Input::TouchEnd(int fingerId, glm::vec2 position)
{
    if (Finger* finger = FindFinger(fingerId))
    {
        finger->position = position;
        finger->ended = true;
    }
}

void Input::KeyDown(Key key)
{
    pendingHeld_[Index(key)] = true;
    pendingDown_[Index(key)] = true;
}

void Input::KeyUp(Key key)
{
    // pendingDown_ is left alone, so a tap between two frames shows as both down and up in the
    // next one, though GetKey stays false.
    pendingHeld_[Index(key)] = false;
    pendingUp_[Index(key)] = true;
}

void Input::MouseDown(int button, glm::vec2 position)
{
    mouse_ = position;
    if (button >= 0 && button < 3)
    {
        pendingMouseHeld_[static_cast<size_t>(button)] = true;
        pendingMouseDown_[static_cast<size_t>(button)] = true;
    }
}

void Input::MouseUp(int button, glm::vec2 position)
{
    mouse_ = position;
    if (button >= 0 && button < 3)
    {
        pendingMouseHeld_[static_cast<size_t>(button)] = false;
        pendingMouseUp_[static_cast<size_t>(button)] = true;
    }
}

void Input::BeginFrame()
{
    // Held states are copied and kept until the release arrives. Down and up are cleared after
    // copying, so each lasts one frame.
    held_ = pendingHeld_;
    down_ = pendingDown_;
    up_ = pendingUp_;
    pendingDown_ = {};
    pendingUp_ = {};
    mouseHeld_ = pendingMouseHeld_;
    mouseDown_ = pendingMouseDown_;
    mouseUp_ = pendingMouseUp_;
    pendingMouseDown_ = {};
    pendingMouseUp_ = {};

    // Each finger reports one phase per frame; a finger that began and ended between two frames
    // reports Began now and Ended in the next frame.
    touches_.clear();
    for (Finger& finger : fingers_)
    {
        Touch touch;
        touch.fingerId = finger.id;
        touch.position = finger.position;
        // Covers all moves since the last report: from x = 100 through 110 to 125 gives 25. A new
        // finger reports zero, even if it moved before its first frame.
        touch.deltaPosition = finger.began ? glm::vec2(0.0f) : finger.position - finger.reported;
        if (finger.began)
            touch.phase = TouchPhase::Began;
        else if (finger.ended)
            touch.phase = TouchPhase::Ended;
        else if (touch.deltaPosition != glm::vec2(0.0f))
            touch.phase = TouchPhase::Moved;
        else
            touch.phase = TouchPhase::Stationary;
        finger.began = false;
        finger.reported = finger.position;
        touches_.push_back(touch);
    }
    // Runs after the touches are built, because a finger may go once its Ended is in them. One
    // that was tapped between frames has reported just Began, so it stays for another frame.
    std::erase_if(fingers_, [this](const Finger& finger)
                  { return finger.ended && ReportedEnded(finger.id); });
}

} // namespace eh
