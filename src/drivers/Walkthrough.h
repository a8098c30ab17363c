#pragma once

#include "platform/scene/SceneFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eh::app
{

/// How a level ends: its win panel showed, its lose panel showed, or neither.
enum class Outcome
{
    None,
    Win,
    Lose
};
/// "none", "win", "lose".
const char* OutcomeName(Outcome outcome);

/// What one step of a walkthrough has the player do.
enum class WalkAction
{
    WalkTo,  ///< "walk": into the trigger zone of `object`
    LookAt,  ///< "look": turn until the focus ray of `object` finds its part `part`
    Answer,  ///< "answer": tap the choice panel's right (`right`) or wrong answer
    UseSlot, ///< "useSlot": tap the inventory bar's slot `slot` (0 is the first)
    Hint,    ///< "hint": tap the hint button and wait until the hint card shows
    Wait     ///< "wait": do nothing for `seconds`
};

struct WalkStep
{
    WalkAction action = WalkAction::Wait;
    std::string object; ///< object path of the interactable (or zone)
    std::string part;   ///< object path of the part to look at
    bool right = true;
    int slot = 0;
    double seconds = 0.0;
    /// "walk to Hall/Door", "answer right", ...: the step as the log tells it.
    std::string Describe() const;
};

/// One named way through a level and the ending it must reach.
struct WalkPath
{
    std::string name;
    int scenario = 0; ///< the scenario the path plays (0: none); for readers
    Outcome expected = Outcome::None;
    std::string summary;
    /// After the last step, how long the ending may take to come, seconds.
    double settle = 25.0;
    std::vector<WalkStep> steps;
};

/// The paths of one level, from one walkthrough file.
struct LevelWalkthrough
{
    int level = 0;
    std::filesystem::path file;
    std::vector<WalkPath> paths;

    const WalkPath* FindPath(const std::string& name) const;
};

/// Reads one walkthrough file. Returns nothing, with each problem (file, place, what was
/// expected) added to `problems`, when it is malformed.
[[nodiscard]] std::optional<LevelWalkthrough> ReadWalkthrough(const std::filesystem::path& file,
                                                              std::vector<SceneProblem>& problems);

/// Reads every walkthrough file (`*.json`) of `folder`, ordered by level. Returns nothing when
/// any of them is malformed, when two name the same level, or when the folder has none.
[[nodiscard]] std::optional<std::vector<LevelWalkthrough>>
ReadWalkthroughs(const std::filesystem::path& folder, std::vector<SceneProblem>& problems);

} // namespace eh::app
