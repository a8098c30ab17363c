#pragma once

#include "drivers/AutoplaySteering.h"
#include "drivers/ExploreWatch.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ScriptFile.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace eh
{
class Button;
class Joystick;
} // namespace eh

namespace eh::app
{

/// How often each object's right and wrong answers were taken: object path to (right, wrong).
using AnswerCounts = std::map<std::string, std::pair<int, int>>;

/// One thing a run did that may have moved its level on: an answer that took, or an item held
/// from the bar.
struct PlanStep
{
    std::string object; ///< the answered object's path; empty for an item held
    std::string part;   ///< the part of it looked at when its choice opened
    bool right = false;
    int slot = -1;   ///< the bar's slot tapped, for an item held
    size_t step = 0; ///< index in the run's script of the tap that did it
};

/// The running level's interactable objects that are active and have a zone, in scene order.
std::vector<Ref<SceneObject>> Interactables();
/// The running level's active zones that do something when the player walks in, other than the
/// interactables' own: the close-up camera triggers and the doors and furniture that open.
std::vector<Ref<SceneObject>> TriggerZones();

/// A seeded random player for one run of a level. It plays only through input: the two sticks
/// and finger taps, each given as a run-script step that it performs and records, so that the
/// recorded script replays the run exactly. It first replays `prefix` (when given); then it
/// either plays at random (`play`) or only probes the level (see `Sweep`).
///
/// At random it goes to an object whose zone the navigation mesh reaches (now and then by way
/// of another, pausing, at a random pace), looks at one of its parts, taps the right or the
/// wrong answer (sometimes twice, sometimes both), steps out of a zone and back, holds items
/// from the bar, looks around, waits, pauses and resumes, and now and then restarts from the
/// pause panel. Once the level has been quiet for `quietSweepFrames`, it sweeps: it walks into
/// the zone of every object the mesh reaches and points at each of its parts, then holds each
/// item of the bar, without answering; anything that moves the level on ends the sweep.
///
/// When it does not play, it may first follow `plan` (after the prefix): for each step it walks
/// straight to the object at full pace, looks at the part and gives the answer, or holds the
/// item, with no detours; then it probes, or, with `solve`, searches for a win: it sweeps as a
/// probe does but answers right every choice that opens while it points at the object, answers
/// right a choice left open on the screen, resumes a paused game, and sweeps again while
/// anything moves the level on, each sweep ending with another item of the bar in hand. It gives
/// up when a sweep per item in the bar, and one more, moved nothing on, and nothing has moved in
/// the `quietSweepFrames` after them.
class ExploreBot
{
public:
    ExploreBot(uint64_t seed, Script prefix, bool play, uint64_t quietSweepFrames,
               std::vector<PlanStep> plan = {}, bool solve = false);

    /// Before frame `frame`: performs (and records) this frame's input.
    void BeforeFrame(uint64_t frame, const QuietWatch& watch);
    /// After the frame: what it did.
    void AfterFrame(uint64_t frame, const QuietWatch& watch);

    /// Whether a sweep that began at or after `frame` has visited everything.
    bool SweptSince(uint64_t frame) const { return swept_ && sweepStart_ >= frame; }
    /// The pause panel's restart was tapped.
    bool Restarted() const { return restarted_; }
    /// Searching for a win, it has swept to no avail as often as it may.
    bool GaveUp() const { return gaveUp_; }
    /// Index in `Recorded()` of the tap that gave the first wrong answer that took, if any.
    std::optional<size_t> FirstWrongStep() const { return firstWrongStep_; }
    /// Index in `Recorded()` of the restart's tap, if any.
    std::optional<size_t> RestartStep() const { return restartStep_; }
    /// Every step given so far, in order.
    const Script& Recorded() const { return recorded_; }
    /// How many of `Recorded()`'s steps replayed the prefix (all of them while it is replayed).
    size_t PrefixSteps() const
    {
        return mode_ == Mode::Prefix ? recorded_.steps.size() : prefixEnd_;
    }
    /// Index in `Recorded()` of the first step of the latest sweep (its size when none).
    size_t SweepFirstStep() const { return sweepFirstStep_; }
    /// The answers that took, in order: object path, right.
    const std::vector<std::pair<std::string, bool>>& Answers() const { return answers_; }
    /// What moved the level on or might have, in order: the answers that took and the items held.
    const std::vector<PlanStep>& Done() const { return done_; }
    /// The objects whose choice opened while the bot pointed at one of their parts.
    const std::set<std::string>& Offered() const { return offered_; }

private:
    enum class Mode
    {
        Prefix,
        Play,
        Plan,
        Probe,
        Solve
    };
    enum class TaskKind
    {
        Visit,
        Idle,
        Look,
        Slot,
        Pause
    };
    enum class Stage
    {
        Walk,
        Aim,
        Wait,
        Release,
        Done
    };

    /// A zone to walk into; `limit` frames at most when it is only passed by (0: no limit).
    struct Waypoint
    {
        Ref<SceneObject> object;
        uint64_t limit = 0;
        bool centre = false; ///< on to the middle of the zone, not just into it
    };

    struct Task
    {
        TaskKind kind = TaskKind::Idle;
        Stage stage = Stage::Walk;
        bool answer = true; ///< a sweep only looks
        Ref<SceneObject> target;
        std::vector<Waypoint> route;
        std::vector<Ref<SceneObject>> parts;  ///< still to point at (a sweep points at each)
        std::vector<Ref<SceneObject>> missed; ///< given up from where the walk stopped
        bool closer = false;                  ///< stepped into the middle of the zone to aim again
        float speed = 1.0f;
        uint64_t frames = 0;    ///< in the current stage
        uint64_t length = 0;    ///< idle, look, pause, hold
        uint64_t haltUntil = 0; ///< a pause in the walk, task frame
        glm::vec2 look{0.0f};
        PathFollower follower;
        bool planned = false;
        glm::vec3 lastFeet{0.0f};
        int stalls = 0;
        uint64_t wiggleUntil = 0; ///< backing off after a stall, task frame
        glm::vec2 wiggle{0.0f};
        bool failed = false; ///< the walk was given up
        bool retry = false;  ///< a sweep's second try at this object
        int taps = 0;
        bool right = true;
        bool restart = false;
        bool direct = false;    ///< a step of the plan: straight there, the answer it gives
        bool solving = false;   ///< a search's visit: answers right what its object asks
        bool anyChoice = false; ///< a search's answer to a choice whose object is not known
        uint64_t total = 0;
    };

    void NextTask(uint64_t frame);
    Task PickTask();
    Task PlanTask();
    Task SolveTask();
    /// After the prefix, or the plan: probe or search.
    Mode AfterPlan() const { return solve_ ? Mode::Solve : Mode::Probe; }
    /// Searching: the level's progress moved on since the last frame.
    bool ProgressMoved(const QuietWatch& watch);
    void FinishSweep();
    /// Searching: a slot of the bar filled since the last look, if any.
    std::optional<int> NewItemSlot();
    /// Searching: the task's object and the level's progress as it is.
    std::pair<std::string, std::vector<int64_t>> AnswerKey(const Task& task) const;
    /// Searching: whether the task's object was answered already with the level as it is.
    bool AnsweredHere(const Task& task) const;
    Task VisitTask(SceneObject& target, bool answer);
    void StartSweep(uint64_t frame);
    void RunTask(uint64_t frame);
    void Walk(Task& task);
    void Aim(Task& task);
    void AwaitChoice(Task& task);
    void StepCloser(Task& task);
    void RunPause(Task& task);
    void TapAnswer(Task& task, SceneObject& panel, bool right);
    void RunSlot(Task& task);
    void CheckTap();
    /// Notes whose choice the panel shows when it opens.
    void NoteChoiceOpening(const QuietWatch& watch);

    /// The stick deflection for this frame; a step is recorded only when it changes.
    void SetStick(Joystick* stick, glm::vec2 value, glm::vec2& given);
    void SetSticks(glm::vec2 move, glm::vec2 look);
    /// Puts a finger down on `button` (it comes up before the next frame); false when a touch
    /// there would not reach it.
    bool Tap(Button& button);
    void Emit(ScriptStep step);

    bool Chance(float p) { return random_.Value() < p; }
    uint64_t FramesBetween(float min, float max)
    {
        return static_cast<uint64_t>(random_.Range(min, max) * 60.0f);
    }

    Random random_;
    Script prefix_;
    size_t prefixNext_ = 0;
    size_t prefixEnd_ = 0;
    Mode mode_;
    bool play_;
    uint64_t quietSweepFrames_;
    uint64_t frame_ = 0;
    uint64_t levelFrames_ = 0;

    Task task_;
    bool sweeping_ = false;
    std::vector<Ref<SceneObject>> sweepTargets_;
    std::vector<int> sweepSlots_;
    std::vector<Ref<SceneObject>> sweepRetries_;
    bool swept_ = false;
    uint64_t sweepStart_ = 0;
    size_t sweepFirstStep_ = 0;

    std::optional<glm::vec2> fingerDown_;
    bool tapAnswers_ = false;     ///< the tap was on an answer
    size_t choicesBeforeTap_ = 0; ///< answers the game had recorded before it
    bool checkTap_ = false;
    bool choiceWasOpen_ = false;
    Ref<SceneObject> choiceOwner_; ///< whose choice the open panel shows, when known
    std::string choicePart_;       ///< the part of it looked at when it opened
    std::vector<PlanStep> plan_;
    size_t planNext_ = 0;
    std::vector<PlanStep> done_;
    bool restarted_ = false;
    bool solve_ = false;
    bool gaveUp_ = false;
    uint64_t giveUpAt_ = 0;   ///< searching: the frame it gives up at, when nothing moves (0: none)
    int fruitlessSweeps_ = 0; ///< searching: sweeps in a row that moved nothing on
    std::vector<int64_t> lastProgress_;
    int sweepsStarted_ = 0;
    std::vector<int> knownSlots_;
    std::set<std::pair<std::string, std::vector<int64_t>>> answeredIn_;
    size_t tapStep_ = 0;               ///< index of the latest tap's touch
    std::vector<int64_t> tapProgress_; ///< searching: the level's progress at the latest tap
    std::optional<size_t> firstWrongStep_;
    std::optional<size_t> restartStep_;

    AimController aim_;
    glm::vec2 moveGiven_{0.0f};
    glm::vec2 lookGiven_{0.0f};
    glm::vec2 lookApplied_{0.0f};
    Script recorded_;
    std::vector<std::pair<std::string, bool>> answers_;
    std::set<std::string> offered_;
};

} // namespace eh::app
