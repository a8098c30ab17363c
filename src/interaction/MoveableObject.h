#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <string>

/// Marks a part of an interactable object (a door leaf, a drawer) with its animator flag number
/// and the texts its choice shows.
class MoveableObject : public eh::Component
{
public:
    bool myGameplay = false;
    int objectNumber = 1;
    std::string optionText = "open the closet,may find something to escape";
    std::string firstBtnText = "open closet";
    std::string secondBtnText = "find something else";

    using Self = MoveableObject;
    static void Describe(eh::TypeBuilder<Self>& t);
};
