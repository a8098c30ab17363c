#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace eh
{

/// Keyframes of one property of one object below the animator ("" is the animator's own object).
struct AnimationTrack
{
    std::string path;
    std::string property = "position"; ///< "position", "rotation" (Euler degrees), "scale", "active"
    std::vector<float> times;
    std::vector<glm::vec3> values;
};

/// At `time` in the clip, calls operation `function` by name on the animator object's components.
struct AnimationEvent
{
    float time = 0.0f;
    std::string function;
    std::string stringArgument;
    float floatArgument = 0.0f;
    int intArgument = 0;
    int argument = 0; ///< which argument to pass: 0 none, 1 int, 2 float, 3 string
};

struct AnimationClip
{
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

struct AnimatorState
{
    std::string name;
    std::string clip; ///< "" for a state that holds the pose
    float speed = 1.0f;
};

/// Moves from `from` ("" or "Any" for any state) to `to` when bool `parameter` equals `value`.
struct AnimatorTransition
{
    std::string from;
    std::string to;
    std::string parameter;
    bool value = true;
};

struct AnimatorParameter
{
    std::string name;
    bool value = false;
};

/// An animation state machine on bool parameters. A disabled animator does not advance.
class Animator : public Component
{
public:
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimatorParameter> parameters;
    std::string defaultState;

    /// False for an unknown parameter.
    bool GetBool(const std::string& name) const;
    /// Sets a parameter (adding it when unknown).
    void SetBool(const std::string& name, bool value);
    /// Jumps to a state by name, from its start.
    void Play(const std::string& state);
    const std::string& CurrentState() const { return current_; }
    float StateTime() const { return stateTime_; }

    /// Engine: one frame of `dt` seconds; applies tracks, fires events, takes transitions.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;
    ~Animator() override;

private:
    std::string current_;
    float stateTime_ = 0.0f;
    bool entered_ = false;
};

} // namespace eh
