#pragma once

#include <string>
#include <vector>

/// What the player has done in the level being played: when it started (game time, so pauses do
/// not count) and the answers chosen, in order. The level's UIController starts a new run on
/// wake; interactable objects record each answer. Main thread.
namespace LevelRun
{
struct Choice
{
    std::string object; ///< the interactable object's scene object name
    bool right = false;
};

void Begin();
void RecordChoice(const std::string& object, bool right);
/// Game seconds since Begin.
double Seconds();
const std::vector<Choice>& Choices();

/// "1:05" for 65.4 seconds; hours show as more minutes.
std::string FormatTime(double seconds);
/// "CoffeeTable" as "Coffee table", "front_door" as "Front door".
std::string ReadableName(const std::string& object);
/// One line per answer: "Coffee table: right".
std::string DescribeChoices(const std::vector<Choice>& choices);
} // namespace LevelRun
