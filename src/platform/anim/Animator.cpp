#include "platform/anim/Animator.h"

#include "platform/Engine.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace eh
{
namespace
{
// A frame longer than this many laps of a looping clip fires the events of the last laps only.
constexpr int kMaxLapsPerFrame = 64;

// Finds the first key later than `time` and eases from the key before it. With keys at 0, 1 and 3
// and a time of 2, `next` is 2 and f is (2 - 1) / (3 - 1) = 0.5. The binary search needs the times
// in ascending order. A track without keys gives zero.
glm::vec3 Sample(const AnimationTrack& track, float time)
{
    // The shorter list decides, so lists of unequal length are not read past their ends.
    const size_t keys = std::min(track.times.size(), track.values.size());
    if (keys == 0)
    {
        return glm::vec3(0.0f);
    }
    const auto begin = track.times.begin();
    const auto after = std::upper_bound(begin, begin + static_cast<long>(keys), time);
    if (after == begin)
    {
        return track.values.front();
    }
    const size_t next = static_cast<size_t>(after - begin);
    if (next >= keys)
    {
        return track.values[keys - 1];
    }
    const float t0 = track.times[next - 1];
    const float t1 = track.times[next];
    // With sorted keys t1 is greater than t0 here; the test keeps unsorted ones from dividing by
    // zero or a negative span.
    float f = t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f;
    // An unknown ease leaves f linear, so the result can be ignored. The input is passed by value,
    // which lets f be both input and output.
    EaseFraction(track.ease, f, f);
    return glm::mix(track.values[next - 1], track.values[next], f);
}

OpArg EventArgument(const AnimationEvent& event)
{
    switch (event.argument)
    {
    case 1:
        return event.intArgument;
    case 2:
        return event.floatArgument;
    case 3:
        return event.stringArgument;
    default:
        return {};
    }
}
} // namespace

// Sets `eased` even when it returns false, falling back to linear. At t = 0.25, "in" gives 0.0156,
// "out" 0.578 and "inOut" 0.0625.
bool EaseFraction(const std::string& ease, float t, float& eased)
{
    if (ease == "linear" || ease.empty())
        eased = t;
    else if (ease == "in")
        eased = t * t * t;
    else if (ease == "out")
        eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    else if (ease == "inOut")
        eased = t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * (1.0f - t) * (1.0f - t) * (1.0f - t);
    else if (ease == "back")
    {
        // Past the key by about a twentieth of the move near the end, back on it at the end.
        constexpr float c = 1.70158f;
        // u runs from -1 to 0, so the result is 1 - 2.70158 + 1.70158 = 0 at the start and 1 at
        // the end; at t = 0.5 it is already about 1.088.
        const float u = t - 1.0f;
        eased = 1.0f + (c + 1.0f) * u * u * u + c * u * u;
    }
    else
    {
        eased = t;
        return false;
    }
    return true;
}

void AnimationTrack::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(path).EH_FIELD(property).EH_FIELD(times).EH_FIELD(values).EH_FIELD(ease);
}

void AnimationEvent::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(time)
        .EH_FIELD(function)
        .EH_FIELD(stringArgument)
        .EH_FIELD(floatArgument)
        .EH_FIELD(intArgument);
    t.EH_FIELD(argument);
}

void AnimationClip::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(name).EH_FIELD(length).EH_FIELD(loop).EH_FIELD(tracks).EH_FIELD(events);
}

void AnimatorState::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(name).EH_FIELD(clip).EH_FIELD(speed).EH_FIELD(next);
}

void AnimatorTransition::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(from).EH_FIELD(to).EH_FIELD(parameter).EH_FIELD(value);
}

void AnimatorParameter::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(name).EH_FIELD(value);
}

void Animator::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(clips)
        .EH_FIELD(states)
        .EH_FIELD(transitions)
        .EH_FIELD(parameters)
        .EH_FIELD(defaultState);
    t.EH_OP(Play);
    t.Check(
        [](const Animator& animator, CheckReport& report)
        {
            if (!animator.defaultState.empty() && !animator.FindState(animator.defaultState))
                report.Problem("defaultState", "names no state: '" + animator.defaultState + "'");
            for (const AnimatorState& state : animator.states)
            {
                if (!state.clip.empty() && !animator.FindClip(state.clip))
                    report.Problem("states", "state '" + state.name + "' plays unknown clip '" +
                                                 state.clip + "'");
                if (!state.next.empty() && !animator.FindState(state.next))
                    report.Problem("states", "state '" + state.name +
                                                 "' goes on to unknown state '" + state.next + "'");
            }
            for (const AnimatorTransition& transition : animator.transitions)
            {
                if (!animator.FindState(transition.to))
                    report.Problem("transitions",
                                   "transition to unknown state '" + transition.to + "'");
                if (!animator.HasFlag(transition.parameter))
                    report.Problem("transitions", "transition to '" + transition.to +
                                                      "' waits on unknown flag '" +
                                                      transition.parameter + "'");
            }
            for (const AnimationClip& clip : animator.clips)
            {
                for (const AnimationEvent& event : clip.events)
                {
                    if (event.time < 0.0f || event.time > clip.length)
                        report.Problem("clips", "clip '" + clip.name + "' event '" +
                                                    event.function + "' lies outside the clip");
                }
                for (const AnimationTrack& track : clip.tracks)
                {
                    if (track.times.size() != track.values.size())
                        report.Problem("clips",
                                       "clip '" + clip.name + "' track '" + track.path + "' has " +
                                           std::to_string(track.times.size()) + " times and " +
                                           std::to_string(track.values.size()) + " values");
                    if (float unused = 0.0f; !EaseFraction(track.ease, 0.0f, unused))
                        report.Problem("clips", "clip '" + clip.name + "' track '" + track.path +
                                                    "' has unknown ease '" + track.ease + "'");
                    if (!std::is_sorted(track.times.begin(), track.times.end()))
                        report.Problem("clips", "clip '" + clip.name + "' track '" + track.path +
                                                    "' has times out of order");
                    // Such a track animates nothing, silently until the clip plays.
                    if (!track.path.empty() && !animator.Object().Find(track.path))
                        report.Problem("clips", "clip '" + clip.name + "' track '" + track.path +
                                                    "' names no object below the animator");
                }
            }
        });
}

bool Animator::GetBool(const std::string& name) const
{
    for (const AnimatorParameter& parameter : parameters)
    {
        if (parameter.name == name)
        {
            return parameter.value;
        }
    }
    ReportUnknownFlag(name);
    return false;
}

void Animator::SetBool(const std::string& name, bool value)
{
    for (AnimatorParameter& parameter : parameters)
    {
        if (parameter.name == name)
        {
            parameter.value = value;
            return;
        }
    }
    ReportUnknownFlag(name);
    parameters.push_back(AnimatorParameter{name, value});
}

bool Animator::HasFlag(const std::string& name) const
{
    return std::ranges::any_of(parameters, [&](const AnimatorParameter& parameter)
                               { return parameter.name == name; });
}

void Animator::ReportUnknownFlag(const std::string& name) const
{
    if (std::ranges::find(unknownFlagsReported_, name) != unknownFlagsReported_.end())
        return;
    unknownFlagsReported_.push_back(name);
    Log::Error("Animator on " + Object().Path() + " has no flag '" + name + "'");
}

void Animator::Play(const std::string& state)
{
    if (!FindState(state))
    {
        Log::Error("Animator on " + Object().Path() + " has no state '" + state + "'");
        return;
    }
    Enter(state);
}

std::string Animator::CurrentClip() const
{
    const AnimatorState* state = FindState(current_);
    return state ? state->clip : std::string();
}

// Works out the span of clip time the frame covers, poses the objects at its end and then fires
// the events inside it. Posing goes first so that an event's operation finds the objects where
// this frame puts them.
void Animator::Advance(float dt)
{
    if (!IsActiveAndEnabled())
    {
        return;
    }
    if (!entered_)
    {
        EnterDefault();
    }
    TakeTransition();
    const AnimatorState* state = FindState(current_);
    if (!state)
    {
        return;
    }
    const AnimationClip* clip = FindClip(state->clip);
    float from = stateTime_;
    // Read and cleared before events fire, because an event that enters a state sets atStart_
    // again for the next frame.
    bool fromIncluded = atStart_;
    atStart_ = false;
    float to = from + dt * state->speed;
    // Time runs on in a state without a clip, but `next` is not looked at, so it takes a
    // transition or Play to leave it.
    if (!clip)
    {
        stateTime_ = to;
        return;
    }
    // A looping clip of zero length is handled here too, since the lap count below divides by the
    // length.
    if (!clip->loop || clip->length <= 0.0f)
    {
        // The time is left to run past the end, which is how later frames know that the clip is
        // over.
        stateTime_ = to;
        const float end = std::min(to, clip->length);
        ApplyPose(*clip, end);
        // With length 1, going from 0.9 to 1.1 fires the events in (0.9, 1.0]; the next frame
        // starts at 1.1 and fires none. `fromIncluded` lets a zero-length clip fire its events at
        // 0 once, although 0 is not below its length.
        if ((from < clip->length || fromIncluded) && !FireEvents(*clip, from, end, fromIncluded))
        {
            return;
        }
        // The next state starts at 0, dropping the overshoot, and its first pose is applied on the
        // next Advance.
        if (to >= clip->length && !state->next.empty() && FindState(state->next))
        {
            Enter(state->next);
        }
        return;
    }
    // With length 2 and `to` at 4.5, laps is 2 and the new time 0.5. Rounding down also wraps
    // negative times: -0.5 gives laps -1 and time 1.5.
    const float laps = std::floor(to / clip->length);
    // Stored before events fire; storing it afterwards would overwrite the 0 of a state that an
    // event entered.
    stateTime_ = to - laps * clip->length;
    ApplyPose(*clip, stateTime_);
    // Bounds the loop below. After a frame of 1000 laps it runs 64 whole laps from 0 and then the
    // part up to stateTime_; the partial lap the frame began in is dropped.
    if (laps > kMaxLapsPerFrame)
    {
        from = 0.0f;
        fromIncluded = true;
        to = stateTime_ + kMaxLapsPerFrame * clip->length;
    }
    // One pass per lap end crossed. From 1.5 to 4.5 with length 2 the spans are (1.5, 2], [0, 2]
    // and [0, 0.5]. When `to` lands exactly on the length, the events at 0 fire now, and the next
    // frame begins just after 0, so they do not fire twice.
    while (to >= clip->length)
    {
        if (!FireEvents(*clip, from, clip->length, fromIncluded))
        {
            return;
        }
        from = 0.0f;
        fromIncluded = true;
        to -= clip->length;
    }
    FireEvents(*clip, from, to, fromIncluded);
}

// Enters the default state at the first enabling only, which makes it readable before the first
// Advance. While `states` is still empty, entry is left to Advance.
void Animator::OnEnable()
{
    if (!entered_ && !states.empty())
    {
        EnterDefault();
    }
    if (Engine::Exists())
    {
        Engine::Get().Animation().Add(*this);
    }
}

void Animator::OnDisable()
{
    if (Engine::Exists())
    {
        Engine::Get().Animation().Remove(*this);
    }
}

// Covers destruction without a prior OnDisable. Remove ignores an animator that is not listed, so
// doing both is harmless.
Animator::~Animator()
{
    if (Engine::Exists())
    {
        Engine::Get().Animation().Remove(*this);
    }
}

// The first match wins. The pointer leads into `states` and holds until that vector changes.
const AnimatorState* Animator::FindState(const std::string& name) const
{
    auto found = std::find_if(states.begin(), states.end(),
                              [&](const AnimatorState& state) { return state.name == name; });
    return found == states.end() ? nullptr : &*found;
}

// An empty name means no clip, even if some clip has an empty name.
const AnimationClip* Animator::FindClip(const std::string& name) const
{
    if (name.empty())
    {
        return nullptr;
    }
    auto found = std::find_if(clips.begin(), clips.end(),
                              [&](const AnimationClip& clip) { return clip.name == name; });
    return found == clips.end() ? nullptr : &*found;
}

// Restarts the state even when it is already current, and serial_ rises then too, so an event that
// replays its own state is noticed. No pose is applied here. An unknown name is stored as given:
// FindState then yields null and Advance stops after trying the transitions.
void Animator::Enter(const std::string& state)
{
    current_ = state;
    stateTime_ = 0.0f;
    entered_ = true;
    atStart_ = true;
    ++serial_;
    bindings_.clear();
    const AnimatorState* entered = FindState(state);
    if (const AnimationClip* clip = entered ? FindClip(entered->clip) : nullptr)
    {
        Bind(*clip);
    }
    else if (entered && !entered->clip.empty())
    {
        Log::Error("Animator on " + Object().Path() + ": state '" + state +
                   "' plays unknown clip '" + entered->clip + "'");
    }
}

void Animator::EnterDefault()
{
    const std::string& state =
        defaultState.empty() && !states.empty() ? states.front().name : defaultState;
    // Without any states nothing is logged. Enter still sets entered_, so Advance does not come
    // back here each frame.
    if (!states.empty() && !FindState(state))
    {
        Log::Error("Animator on " + Object().Path() + " has no default state '" + state + "'");
    }
    Enter(state);
}

// Takes at most one transition per call, so going from A through B to C needs two frames.
void Animator::TakeTransition()
{
    for (const AnimatorTransition& transition : transitions)
    {
        const bool fromMatches =
            transition.from.empty() || transition.from == "Any" || transition.from == current_;
        // Parameters are not reset when a transition is taken. Without the test against current_,
        // an "Any" transition would restart its target every frame while its flag holds.
        if (fromMatches && transition.to != current_ && FindState(transition.to) &&
            GetBool(transition.parameter) == transition.value)
        {
            Enter(transition.to);
            return;
        }
    }
}

// Resolves paths and property names once per entry, so a bad one is logged then and not every
// frame. An object that appears under the path later is picked up when the state is next entered.
void Animator::Bind(const AnimationClip& clip)
{
    for (const AnimationTrack& track : clip.tracks)
    {
        Binding binding;
        binding.target = track.path.empty() ? &Object() : Object().Find(track.path);
        if (track.property == "position")
            binding.property = Property::Position;
        else if (track.property == "rotation")
            binding.property = Property::Rotation;
        else if (track.property == "scale")
            binding.property = Property::Scale;
        else if (track.property == "active")
            binding.property = Property::Active;
        else
            binding.property = Property::Unknown;
        if (!binding.target)
            Log::Error("Animator on " + Object().Path() + ": clip '" + clip.name + "' animates '" +
                       track.path + "', which is not below it");
        if (binding.property == Property::Unknown)
            Log::Error("Animator on " + Object().Path() + ": clip '" + clip.name +
                       "' animates unknown property '" + track.property + "'");
        // Added even when the target or property is unresolved, because ApplyPose pairs tracks and
        // bindings by index.
        bindings_.push_back(binding);
    }
}

void Animator::ApplyPose(const AnimationClip& clip, float time) const
{
    for (size_t i = 0; i < clip.tracks.size() && i < bindings_.size(); ++i)
    {
        SceneObject* target = bindings_[i].target.Get();
        // Null for a path that was not found; the other tracks still apply.
        if (!target)
        {
            continue;
        }
        const glm::vec3 value = Sample(clip.tracks[i], time);
        Transform& transform = target->GetTransform();
        switch (bindings_[i].property)
        {
        case Property::Position:
            transform.SetLocalPosition(value);
            break;
        case Property::Rotation:
            transform.SetLocalEulerAngles(value);
            break;
        case Property::Scale:
            transform.SetLocalScale(value);
            break;
        case Property::Active:
            // Keys are interpolated here as well, so a linear track from 0 to 1 switches just
            // after the midpoint between them, not at the second key.
            target->SetActive(value.x > 0.5f);
            break;
        case Property::Unknown:
            break;
        }
    }
}

// Collects the due events before calling any, since an operation may change the state. The
// pointers lead into clip.events, so that list must stay as it is while they fire. An event
// exactly at `from` is normally left out, having fired as the `to` of the span before.
bool Animator::FireEvents(const AnimationClip& clip, float from, float to, bool fromIncluded)
{
    std::vector<const AnimationEvent*> due;
    for (const AnimationEvent& event : clip.events)
    {
        const bool afterFrom = fromIncluded ? event.time >= from : event.time > from;
        if (afterFrom && event.time <= to)
        {
            due.push_back(&event);
        }
    }
    // A stable sort keeps events with equal times in list order.
    std::stable_sort(due.begin(), due.end(),
                     [](const AnimationEvent* a, const AnimationEvent* b)
                     { return a->time < b->time; });
    const unsigned serial = serial_;
    for (const AnimationEvent* event : due)
    {
        Fire(*event);
        // The remaining events belong to a state that has been left or an animator that is off, so
        // they are dropped.
        if (!Running(serial))
        {
            return false;
        }
    }
    return true;
}

// Asks the components in their order and stops at the first whose type has the operation, so a
// second one with the same operation is not called.
void Animator::Fire(const AnimationEvent& event)
{
    for (size_t i = 0; i < Object().Components().size(); ++i)
    {
        Component& component = *Object().Components()[i];
        if (component.Type() && component.Type()->FindOp(event.function))
        {
            Registry::Call(component, event.function, EventArgument(event));
            return;
        }
    }
    Log::Error("Animation event '" + event.function + "' on " + Object().Path() +
               ": no component there has that operation");
}

bool Animator::Running(unsigned serial) const
{
    return serial == serial_ && IsActiveAndEnabled();
}

} // namespace eh
