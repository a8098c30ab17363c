#pragma once

#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneFile.h"

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace eh
{

/// What a step of a run script does (its "do" name in the file).
enum class ScriptAction
{
    Joystick,    ///< "joystick": sets a joystick widget's deflection
    TouchBegin,  ///< "touchBegin": a finger goes down at a screen point
    TouchMove,   ///< "touchMove"
    TouchEnd,    ///< "touchEnd"
    Tap,         ///< "tap": clicks a button as a finger would
    KeyDown,     ///< "keyDown"
    KeyUp,       ///< "keyUp"
    Call,        ///< "call": a registered operation of a component, with an argument
    TimeScale,   ///< "timeScale"
    Activate,    ///< "activate": test aid, activates an object
    Deactivate,  ///< "deactivate"
    PlacePlayer, ///< "placePlayer": test aid, moves the player to an object's position
    AimCamera    ///< "aimCamera": test aid, turns the main camera to look at an object
};

/// The step's name as written in scripts ("tap", "placePlayer", ...).
const char* ScriptActionName(ScriptAction action);

struct ScriptStep
{
    uint64_t frame = 1; ///< runs just before this frame; frame 1 is the run's first
    ScriptAction action = ScriptAction::Tap;
    size_t index = 0;      ///< place in the file's "steps", for messages
    std::string path;      ///< the object the step acts on
    std::string component; ///< "call": the component type, "" for the first that has the operation
    std::string operation; ///< "call"
    OpArg argument;        ///< "call": none, bool, int, float or text
    std::string argumentPath; ///< "call" with {"object": path}: resolved when the step runs
    bool objectArgument = false;
    glm::vec2 vector{0.0f}; ///< joystick deflection, or touch point in pixels
    int finger = 0;
    Key key = Key::Space; ///< "Jump" is the Space key
    float value = 1.0f;   ///< time scale
};

struct Script
{
    std::vector<ScriptStep> steps; ///< in running order: by frame, then as written
};

/// Reads a run script, {"steps": [{"time": 1.5, "do": "tap", "path": "Canvas/Play"}, ...]}.
/// A step at "time" T (unscaled seconds from the start of the run) runs before the first frame
/// that starts at or after T, with frames of `frameSeconds`; a step at "frame" N runs before frame
/// N. Returns false, with each problem added to `problems`, when the script is malformed.
[[nodiscard]] bool ReadScript(const std::filesystem::path& file, double frameSeconds,
                              Script& script, std::vector<SceneProblem>& problems);
/// The same for script JSON held in memory; `file` names it in problems.
[[nodiscard]] bool ReadScriptText(std::string_view text, const std::filesystem::path& file,
                                  double frameSeconds, Script& script,
                                  std::vector<SceneProblem>& problems);

} // namespace eh
