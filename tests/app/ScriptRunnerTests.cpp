#include "drivers/ScriptRunner.h"

#include "GameTypes.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"
#include "player/FirstPersonController.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace eh;
using namespace eh::test;
using eh::app::ScriptRunner;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace
{

/// Records what the script's calls and taps reach.
class Counter : public Component
{
public:
    // Add accumulates here, so a call made twice or refused shows up in the sum.
    int total = 0;
    std::string mark;
    SceneObject* taken = nullptr;

    void Add(int amount) { total += amount; }
    void Mark(std::string text) { mark = std::move(text); }
    void Take(SceneObject* object) { taken = object; }

    using Self = Counter;
    // Lists the operations that can be reached by name. A script's "operation" text is matched
    // against such names, so a new method must be added here before a step can call it.
    static void Describe(TypeBuilder<Self>& t) { t.EH_OP(Add).EH_OP(Mark).EH_OP(Take); }
};

class ScriptRunnerTest : public EngineFixture
{
protected:
    ScriptRunnerTest()
    {
        RegisterAllTypes();
        // The registry is global and can outlive one test, so Counter is added only when an
        // earlier test in the same process has not done so already.
        if (!Registry::Get().Of<Counter>())
            Registry::Get().Add<Counter>("Counter");
    }

    /// Runs one step written as in a script file.
    static void Run(const std::string& step)
    {
        // Wraps the step in a one-element "steps" array, which is why the errors expected below
        // say steps[0]. Apply acts at once, so the "frame" value has to parse but delays nothing.
        // A step that fails to parse ends Run, not the calling test; the message is built only on
        // that failure, when there is a problem to print.
        Script script;
        std::vector<SceneProblem> problems;
        ASSERT_TRUE(
            ReadScriptText(R"({"steps": [)" + step + "]}", "s.json", 1.0 / 60.0, script, problems))
            << problems.front().Text();
        ScriptRunner::Apply(script.steps.front());
    }

    Counter& CounterAt(const std::string& name) { return Spawn(name).AddComponent<Counter>(); }
};

TEST_F(ScriptRunnerTest, JoystickStepSetsTheStick)
{
    // The path in the step, Canvas/Move, follows this parent and child by name.
    auto& stick = Spawn("Canvas").AddChild("Move").AddComponent<Joystick>();
    Run(R"({"frame": 1, "do": "joystick", "path": "Canvas/Move", "value": [0.5, -0.25]})");
    // The two array values map to horizontal and then vertical, with the sign kept.
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(stick.Vertical(), -0.25f);
}

// No thumb can push a stick that is not on the screen: a step for a hidden or disabled stick is
// refused with an error line and leaves the stick where it was.
TEST_F(ScriptRunnerTest, JoystickStepIsRefusedWhileTheStickIsNotShown)
{
    SceneObject& canvas = Spawn("Canvas");
    auto& hidden = canvas.AddChild("Hidden").AddComponent<Joystick>();
    hidden.Object().SetActive(false);
    auto& disabled = canvas.AddChild("Disabled").AddComponent<Joystick>();
    disabled.SetEnabled(false);
    SceneObject& folded = canvas.AddChild("Folded");
    auto& inside = folded.AddChild("Stick").AddComponent<Joystick>();
    folded.SetActive(false);
    for (const std::string path : {"Canvas/Hidden", "Canvas/Disabled", "Canvas/Folded/Stick"})
    {
        Run(R"({"frame": 1, "do": "joystick", "path": ")" + path + R"(", "value": [0.5, 0.5]})");
        EXPECT_THAT(Errors(), Contains("script steps[0] (joystick): the stick '" + path +
                                       "' is not shown and active"));
    }
    for (const Joystick* stick : {&hidden, &disabled, &inside})
        EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
}

TEST_F(ScriptRunnerTest, TouchStepsReachTheNextFrame)
{
    const Input& input = GetEngine().Input();
    Run(R"({"frame": 1, "do": "touchBegin", "finger": 3, "point": [100, 200]})");
    // Input is read after a frame has been stepped, so each touch step is followed by one Step
    // before its phase is checked.
    Step();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 3);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(100, 200));
    Run(R"({"frame": 1, "do": "touchMove", "finger": 3, "point": [130, 200]})");
    Step();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the new point minus the previous one: (130, 200) - (100, 200) = (30, 0). It
    // depends on the same finger number being used in both steps.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(30, 0));
    Run(R"({"frame": 1, "do": "touchEnd", "finger": 3, "point": [130, 200]})");
    Step();
    // An ended touch is still listed in the frame that reports its end, so the count stays 1.
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(ScriptRunnerTest, KeyStepsPressAndReleaseJumpAndShift)
{
    const Input& input = GetEngine().Input();
    Run(R"({"frame": 1, "do": "keyDown", "key": "Jump"})");
    Run(R"({"frame": 1, "do": "keyDown", "key": "LeftShift"})");
    // Both keys go down before a single Step, so one frame has to carry two key steps.
    Step();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetKey(Key::LeftShift));
    Run(R"({"frame": 1, "do": "keyUp", "key": "LeftShift"})");
    Step();
    EXPECT_FALSE(input.GetKey(Key::LeftShift));
    // GetKeyUp reports the release in this frame, while GetKey already reads false.
    EXPECT_TRUE(input.GetKeyUp(Key::LeftShift));
}

TEST_F(ScriptRunnerTest, TapRunsTheButtonsListenersOnlyWhenAPlayerCould)
{
    Counter& counter = CounterAt("Score");
    SceneObject& object = Spawn("Play");
    auto& button = object.AddComponent<Button>();
    // Built the way a button stores a listener: target object, operation name, and an argument
    // whose kind selects which field is passed, here intArgument.
    ButtonListener listener;
    listener.target = counter.Object();
    listener.operation = "Add";
    listener.argumentKind = ArgKind::Int;
    listener.intArgument = 2;
    button.onClick.push_back(listener);

    // The first tap calls Add(2). The two taps after it are refused, so the total must still be 2
    // at the end.
    Run(R"({"frame": 1, "do": "tap", "path": "Play"})");
    EXPECT_EQ(counter.total, 2);
    button.interactable = false;
    Run(R"({"frame": 1, "do": "tap", "path": "Play"})");
    // Made interactable again before the object is switched off, so that the last tap is refused
    // for being inactive and for no other reason.
    button.interactable = true;
    object.SetActive(false);
    Run(R"({"frame": 1, "do": "tap", "path": "Play"})");
    EXPECT_EQ(counter.total, 2);
    EXPECT_THAT(Errors(), Contains("script steps[0] (tap): the button 'Play' is not interactable"));
    EXPECT_THAT(Errors(),
                Contains("script steps[0] (tap): the button 'Play' is not active and enabled"));
}

TEST_F(ScriptRunnerTest, CallStepCallsTheOperationWithItsArgument)
{
    Counter& counter = CounterAt("Score");
    SceneObject& target = Spawn("Door");
    // Without a "component" the operation name alone has to lead to Counter; the next call names
    // the component as well.
    Run(R"({"frame": 1, "do": "call", "path": "Score", "operation": "Add", "argument": 3})");
    Run(R"({"frame": 1, "do": "call", "path": "Score", "component": "Counter", "operation": "Mark",
            "argument": "won"})");
    // An argument of the form {"object": ...} is looked up in the scene and passed as a pointer to
    // that object, so the test can compare addresses.
    Run(R"({"frame": 1, "do": "call", "path": "Score", "operation": "Take",
            "argument": {"object": "Door"}})");
    EXPECT_EQ(counter.total, 3);
    EXPECT_EQ(counter.mark, "won");
    EXPECT_EQ(counter.taken, &target);

    // Neither bad call stops the test: an unknown operation and an unknown path each end in a
    // logged error with its own wording.
    Run(R"({"frame": 1, "do": "call", "path": "Score", "operation": "Explode"})");
    Run(R"({"frame": 1, "do": "call", "path": "Nowhere", "operation": "Add"})");
    EXPECT_THAT(Errors(), Contains("script steps[0] (call): 'Score' has no component with "
                                   "operation 'Explode'"));
    EXPECT_THAT(Errors(), Contains("script steps[0] (call): 'Nowhere' names nothing"));
}

TEST_F(ScriptRunnerTest, TimeScaleStepSetsTheScale)
{
    Run(R"({"frame": 1, "do": "timeScale", "value": 0})");
    EXPECT_EQ(GetEngine().time.timeScale, 0.0f);
    const double before = GetEngine().time.time;
    // At scale 0 ten frames add nothing to the game time, so the two readings can be compared
    // exactly.
    Step(10);
    EXPECT_EQ(GetEngine().time.time, before);
}

TEST_F(ScriptRunnerTest, ActivateAndDeactivateSwitchTheObject)
{
    SceneObject& door = Spawn("House").AddChild("Door");
    Run(R"({"frame": 1, "do": "deactivate", "path": "House/Door"})");
    EXPECT_FALSE(door.ActiveSelf());
    Run(R"({"frame": 1, "do": "activate", "path": "House/Door"})");
    // Checks the hierarchy state, which also needs the parent House to be active.
    EXPECT_TRUE(door.ActiveInHierarchy());
}

TEST_F(ScriptRunnerTest, PlacePlayerMovesThePlayerToTheObject)
{
    SceneObject& player = Spawn("FPSController");
    player.tag = "Player";
    SceneObject& spot = Spawn("Room").AddChild("Spot");
    // The parent offset makes world and local positions differ: (1, 0, 0) + (2, 0.5, -3) = (3,
    // 0.5, -3). Copying the local position would put the player at x = 2 and fail.
    spot.Parent()->GetTransform().SetPosition({1, 0, 0});
    spot.GetTransform().SetLocalPosition({2, 0.5f, -3});
    Run(R"({"frame": 1, "do": "placePlayer", "path": "Room/Spot"})");
    EXPECT_EQ(player.GetTransform().Position(), glm::vec3(3, 0.5f, -3));

    // The player is found by tag, so changing the tag is enough to make the same step fail with an
    // error.
    player.tag = "Untagged";
    Run(R"({"frame": 1, "do": "placePlayer", "path": "Room/Spot"})");
    EXPECT_THAT(Errors(), Contains(HasSubstr("no active object is tagged \"Player\"")));
}

TEST_F(ScriptRunnerTest, AimCameraPointsTheMainCameraAtTheObject)
{
    SceneObject& eye = Spawn("Eye");
    eye.tag = "MainCamera";
    eye.AddComponent<Camera>();
    eye.GetTransform().SetPosition({0, 1, 0});
    Spawn("Lamp").GetTransform().SetPosition({3, 2, -4});
    Run(R"({"frame": 1, "do": "aimCamera", "path": "Lamp"})");
    // Lamp minus eye: (3, 2, -4) - (0, 1, 0) = (3, 1, -4). The dot product of two unit vectors is
    // 1 when they point the same way.
    const glm::vec3 wanted = glm::normalize(glm::vec3(3, 1, -4));
    EXPECT_NEAR(glm::dot(eye.GetTransform().Forward(), wanted), 1.0f, 1e-5f);
}

TEST_F(ScriptRunnerTest, AimCameraTurnsTheFirstPersonBodyAndItsLook)
{
    SceneObject& body = Spawn("FPSController");
    auto& controller = body.AddComponent<FirstPersonController>();
    SceneObject& eye = body.AddChild("FirstPersonCharacter");
    eye.tag = "MainCamera";
    eye.AddComponent<Camera>();
    eye.GetTransform().SetLocalPosition({0, 0.8f, 0});
    // The eye sits at (0, 0.8, 0), so the lamp lies along (-2, 2, 0), which is 45 degrees up. The
    // flat part of that direction, (-1, 0, 0), is what the body should face.
    Spawn("Lamp").GetTransform().SetPosition({-2, 2.8f, 0});
    Run(R"({"frame": 1, "do": "aimCamera", "path": "Lamp"})");

    EXPECT_NEAR(glm::dot(eye.GetTransform().Forward(), glm::normalize(glm::vec3(-2, 2, 0))), 1.0f,
                1e-5f);
    // The body only turns about the vertical; the camera takes the pitch.
    EXPECT_NEAR(glm::dot(body.GetTransform().Forward(), glm::vec3(-1, 0, 0)), 1.0f, 1e-5f);
    // The controller holds target rotations of its own beside the transforms. Both must equal the
    // rotations just set, so that the stored look and the actual view agree.
    EXPECT_EQ(controller.m_MouseLook.m_CharacterTargetRot, body.GetTransform().LocalRotation());
    EXPECT_EQ(controller.m_MouseLook.m_CameraTargetRot, eye.GetTransform().LocalRotation());
}

TEST_F(ScriptRunnerTest, StepsRunBeforeTheFrameTheyAreFor)
{
    Counter& counter = CounterAt("Score");
    Script script;
    std::vector<SceneProblem> problems;
    // The steps are listed out of order, frame 3 before frame 2, so running them in file order
    // would give the wrong totals.
    ASSERT_TRUE(ReadScriptText(R"({"steps": [
        {"frame": 3, "do": "call", "path": "Score", "operation": "Add", "argument": 10},
        {"frame": 2, "do": "call", "path": "Score", "operation": "Add", "argument": 1}]})",
                               "s.json", 1.0 / 60.0, script, problems));
    // The script is moved into the runner and must not be used after this.
    ScriptRunner runner(std::move(script));
    runner.RunDue(1);
    EXPECT_EQ(counter.total, 0);
    runner.RunDue(2);
    EXPECT_EQ(counter.total, 1);
    // The amounts tell the steps apart: 0 before frame 2, then 1, then 1 + 10 = 11. With both
    // steps run, the runner reports that it is done.
    runner.RunDue(3);
    EXPECT_EQ(counter.total, 11);
    EXPECT_TRUE(runner.Done());
}

} // namespace
