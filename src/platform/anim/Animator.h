#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/Registry.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace eh
{

/// Keyframes of one property of one object below the animator ("" is the animator's own object).
/// Values between keys follow the track's `ease` from one key to the next; before the first key
/// and after the last the nearest key holds.
struct AnimationTrack
{
    using Self = AnimationTrack;
    static void Describe(TypeBuilder<Self>& t);

    std::string path;
    std::string property =
        "position"; ///< "position", "rotation" (Euler degrees), "scale", "active"
    std::vector<float> times;
    std::vector<glm::vec3> values; ///< for "active", x above 0.5 is active
    /// "linear"; "in" starts slowly, "out" slows into each key (a door swinging to its stop),
    /// "inOut" both; "back" overshoots a little and settles (a lid that slams).
    std::string ease = "linear";
};

/// Where an eased move between two keys is at fraction `t` (0..1) of the way; false for an
/// unknown ease name.
bool EaseFraction(const std::string& ease, float t, float& eased);

/// At `time` in the clip, calls operation `function` by name on the first component of the
/// animator's object that has it.
struct AnimationEvent
{
    using Self = AnimationEvent;
    static void Describe(TypeBuilder<Self>& t);

    float time = 0.0f;
    std::string function;
    std::string stringArgument;
    float floatArgument = 0.0f;
    int intArgument = 0;
    int argument = 0; ///< which argument to pass: 0 none, 1 int, 2 float, 3 string
};

struct AnimationClip
{
    using Self = AnimationClip;
    static void Describe(TypeBuilder<Self>& t);

    std::string name;
    float length = 1.0f;
    bool loop = false; ///< else the last pose holds once the clip has played
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

struct AnimatorState
{
    using Self = AnimatorState;
    static void Describe(TypeBuilder<Self>& t);

    std::string name;
    std::string clip; ///< "" for a state that holds the pose
    float speed = 1.0f;
    std::string next{}; ///< entered when a clip that does not loop has played to its end; "" stays
};

/// Moves from `from` ("" or "Any" for any state) to `to` when bool `parameter` equals `value`.
struct AnimatorTransition
{
    using Self = AnimatorTransition;
    static void Describe(TypeBuilder<Self>& t);

    std::string from;
    std::string to;
    std::string parameter;
    bool value = true;
};

struct AnimatorParameter
{
    using Self = AnimatorParameter;
    static void Describe(TypeBuilder<Self>& t);

    std::string name;
    bool value = false;
};

/// An animation state machine on bool parameters. A disabled animator does not advance, but its
/// parameters can still be read and written, and it keeps its state and time for when it is
/// enabled again.
///
/// Each frame an enabled animator first takes the first transition (in list order) whose source
/// matches the current state, whose target is another state and whose flag has the wanted value,
/// entering the target at time 0; then it advances the current state by the frame time times the
/// state's speed, applies the clip's tracks, and fires each event whose time it crossed, once per
/// crossing (a state entered this frame crosses time 0 too; a looping clip crosses again on every
/// lap).
class Animator : public Component
{
public:
    using Self = Animator;
    static void Describe(TypeBuilder<Self>& t);

    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimatorParameter> parameters;
    std::string defaultState; ///< "" for the first state

    /// False for an unknown parameter, which is logged once per name.
    bool GetBool(const std::string& name) const;
    /// Sets a parameter. An unknown one is logged (once per name, so a misspelt flag is seen)
    /// and added, so that the scene plays on as before.
    void SetBool(const std::string& name, bool value);
    /// Whether the state machine declares the flag `name`.
    bool HasFlag(const std::string& name) const;
    /// Jumps to a state by name, from its start. An unknown state is logged and changes nothing.
    void Play(const std::string& state);
    const std::string& CurrentState() const { return current_; }
    /// The clip the current state plays, "" for none.
    std::string CurrentClip() const;
    /// Seconds into the current state's clip (within the clip's length for a looping clip).
    float StateTime() const { return stateTime_; }

    /// Engine: one frame of `dt` seconds; takes transitions, applies tracks, fires events.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;
    ~Animator() override;

private:
    enum class Property
    {
        Position,
        Rotation,
        Scale,
        Active,
        Unknown
    };
    struct Binding
    {
        Ref<SceneObject> target;
        Property property;
    };

    const AnimatorState* FindState(const std::string& name) const;
    const AnimationClip* FindClip(const std::string& name) const;
    void Enter(const std::string& state);
    /// Enters `defaultState` (the first state when it is ""); an unknown one is logged, and only
    /// transitions from any state can leave it.
    void EnterDefault();
    void TakeTransition();
    void Bind(const AnimationClip& clip);
    void ApplyPose(const AnimationClip& clip, float time) const;
    /// Fires the events with times in (from, to] ([from, to] when `fromIncluded`). Returns false
    /// when an event changed the state or disabled the animator, so the rest must not run.
    bool FireEvents(const AnimationClip& clip, float from, float to, bool fromIncluded);
    void Fire(const AnimationEvent& event);
    bool Running(unsigned serial) const;

    void ReportUnknownFlag(const std::string& name) const;

    std::string current_;
    mutable std::vector<std::string> unknownFlagsReported_;
    float stateTime_ = 0.0f;
    bool entered_ = false;
    bool atStart_ = false;          ///< the current state was entered and has not advanced yet
    unsigned serial_ = 0;           ///< counts state entries, so an event's Play is noticed
    std::vector<Binding> bindings_; ///< the current clip's tracks resolved to objects
};

} // namespace eh
