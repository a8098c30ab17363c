#pragma once

#include "drivers/AutoplaySteering.h"
#include "drivers/RunOutput.h"
#include "drivers/Walkthrough.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneCatalog.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace eh
{
class Joystick;
class Store;
} // namespace eh

namespace eh::app
{

/// The choice panel's button that carries the wanted answer: among the panel's children with a
/// button, the one whose picture is the level's `RightOptionSprite` (for `right`) or
/// `WrongOptionSprite`, with a listener the game bound at run time and open to taps. nullptr
/// when there is none yet, or when the two sprites are the same and so tell nothing.
Button* FindAnswerButton(const SceneObject& panel, bool right);

/// The menu button whose scene listener calls `SceneChanger` with `level`, or nullptr.
Button* FindLevelButton(int level);

/// Whether the main camera's focus ray (from its centre along its forward, `reach` metres long,
/// against the "InteractRaycast" layer, triggers ignored) hits `part` or an object below it.
bool FocusRayHits(const SceneObject& part, float reach);

/// Where a finger taps `button`: the centre of its rectangle on screen, when a touch there
/// reaches the button itself; nothing otherwise.
std::optional<glm::vec2> TapPoint(const Button& button);

/// A finger that taps buttons through the input, as a touch screen would: it goes down on the
/// button's centre before one frame and comes up before the next, and the user-interface system
/// turns that into the click.
class Tapper
{
public:
    /// Puts the finger down on `button`. False (and no touch) when a touch at its centre would
    /// reach something else, or the button has no rectangle on screen.
    bool Press(Button& button);
    /// Lifts the finger: on the button when `click`, else beside it, which clicks nothing.
    void Release(bool click);
    bool IsDown() const { return down_; }
    /// The button the finger last went down on (while down and after it came up), or nullptr.
    Button* Pressed() const { return button_.Get(); }

private:
    Ref<Button> button_;
    glm::vec2 point_{0.0f};
    bool down_ = false;
};

/// How long the bot tries each kind of step before it gives up, in seconds of play.
struct AutoplayLimits
{
    double menuSeconds = 10.0;
    double walkSeconds = 90.0;
    double lookSeconds = 30.0;
    double pressSeconds = 20.0;
    double slotSeconds = 20.0;
    /// The rewarded advertisement runs first.
    double hintSeconds = 20.0;
};

/// The bot that plays one walkthrough path in the running engine the way a person would: in the
/// menu it taps the level's button (showing the panel that holds it first), then it walks with
/// the movement stick along navigation-mesh paths, turns with the camera stick until the focus
/// ray finds a part, and taps the answer or inventory slot the step names. It never moves the
/// player or the view itself, and calls nothing that a touch could not. Each step and each
/// failure is written to the log ("autoplay: ...").
class AutoplayBot
{
public:
    AutoplayBot(int level, WalkPath path, AutoplayLimits limits = {});

    /// Before each frame: this frame's stick deflections and touches.
    void BeforeFrame();
    /// After each frame: what the frame did (the focus ray, the panels, how far the view turned).
    void AfterFrame();
    /// The level ended, a step failed, or every step ran and the ending did not come in time.
    bool Finished() const { return phase_ == Phase::Done; }
    Outcome GetOutcome() const { return outcome_; }

private:
    enum class Phase
    {
        Menu,
        EnterLevel,
        Steps,
        AwaitOutcome,
        Done
    };

    /// What the current step has found out and done so far.
    struct StepState
    {
        uint64_t frames = 0;
        bool started = false;
        Ref<SceneObject> target;
        // Walking.
        PathFollower follower;
        uint64_t planFrame = 0;
        bool planned = false;
        int insideFrames = 0;
        int endFrames = 0;
        glm::vec3 lastFeet{0.0f};
        int stuckWindows = 0;
        // Looking.
        glm::vec3 aimPoint{0.0f};
        float reach = 0.0f;
        // Tapping.
        int attempts = 0;
        bool released = false;
        std::string waitingFor;
    };

    void BeforeMenu();
    void BeforeEnterLevel();
    void BeforeStep();
    void AfterStep();
    void StartStep();
    void NextStep();
    void Fail(const std::string& reason);
    void Finish(Outcome outcome);
    bool TimedOut(double seconds) const;

    void BeforeWalk(const WalkStep& step);
    void AfterWalk();
    void BeforeLook(const WalkStep& step);
    void AfterLook();
    void BeforePress(const WalkStep& step);
    void AfterPress();
    void BeforeSlot(const WalkStep& step);
    void AfterSlot();
    void BeforeHint();
    void AfterHint();

    /// Keeps the camera stick on the last part looked at, as a person keeps looking while
    /// tapping; after the frame, learns how far it turned.
    void HoldAim();
    void ObserveAim();
    void ReleaseSticks();
    Joystick* MoveStick() const;
    Joystick* CameraStick() const;
    /// Lifts a finger that is down from the previous frame; true when it did.
    bool ReleaseTap(bool click);
    void CheckOutcome();

    int level_;
    WalkPath path_;
    AutoplayLimits limits_;
    Phase phase_ = Phase::Menu;
    Outcome outcome_ = Outcome::None;
    uint64_t frames_ = 0;
    uint64_t phaseFrames_ = 0;
    uint64_t nextActionFrame_ = 0;
    int menuTaps_ = 0;
    size_t step_ = 0;
    StepState state_;
    Tapper tapper_;
    AimController aim_;
    Ref<SceneObject> aimPart_;
    glm::vec3 aimPartPoint_{0.0f};
    glm::vec2 cameraApplied_{0.0f};
};

/// What a played path came to.
struct AutoplayResult
{
    Outcome outcome = Outcome::None;
    uint64_t frames = 0;
    double seconds = 0.0; ///< game time when it ended
};

/// Plays `path` of `level` headless in a new engine, from scene 0 as the game starts, with fixed
/// frames. The levels before `level` count as won in the persistent store (as the menu needs to
/// unlock its button); `settings.dataFolder` empty keeps the store in memory. Log lines, scene
/// loads and analytics events go to `output`.
AutoplayResult PlayPath(const SceneCatalog& catalog, const Settings& settings, int level,
                        const WalkPath& path, RunOutput& output, AutoplayLimits limits = {});

/// "RESULT level=N path=NAME outcome=win|lose|none seconds=S frames=F".
std::string ResultLine(int level, const std::string& path, const AutoplayResult& result);

/// Raises the stored progress ("Level") so that the menu unlocks `level`'s button.
void UnlockLevel(Store& store, int level);

/// `escape-house autoplay (--level N [--path NAME] | --all) [--scenes DIR] [--data-dir DIR]
/// [--settings FILE] [--soak SECONDS]`: 0 when every path played ends as its walkthrough
/// expects, 1 otherwise, 2 for a bad command line.
int AutoplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
extern const char* const kAutoplayUsage;

} // namespace eh::app
