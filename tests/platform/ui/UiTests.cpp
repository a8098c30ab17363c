#include "GameTypes.h"
#include "platform/input/Input.h"
#include "platform/store/PlayerSettings.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace eh;
using namespace eh::test;
using ::testing::ElementsAre;

namespace
{

/// Records the operations buttons call on it.
class UiProbe : public Component
{
public:
    using Self = UiProbe;
    // The names given here are the ones a ButtonListener's `operation` is matched against. An
    // operation left out of this list could not be called by a button.
    static void Describe(TypeBuilder<Self>& t)
    {
        t.EH_OP(Hit)
            .EH_OP(TakeInt)
            .EH_OP(TakeFloat)
            .EH_OP(TakeText)
            .EH_OP(TakeBool)
            .EH_OP(TakeObject)
            .EH_OP(Fail);
    }
    void Hit() { calls.push_back("Hit"); }
    void TakeInt(int value) { calls.push_back("int " + std::to_string(value)); }
    // to_string prints a float with six decimals, so 1.5 is noted as "float 1.500000".
    void TakeFloat(float value) { calls.push_back("float " + std::to_string(value)); }
    void TakeText(std::string value) { calls.push_back("text " + value); }
    void TakeBool(bool value) { calls.push_back(value ? "bool true" : "bool false"); }
    void TakeObject(SceneObject* value)
    {
        // A null object is noted as "-" instead of being dereferenced.
        calls.push_back("object " + (value ? value->name : "-"));
    }
    // Throws before noting anything, so a failed call leaves no trace in `calls`, only in the
    // error log.
    void Fail() { throw GameError("probe failed"); }

    std::vector<std::string> calls;
};

class UiTest : public EngineFixture
{
protected:
    UiTest()
    {
        RegisterAllTypes();
        // The constructor runs for each test but the registry lives on, so a static keeps the
        // probe type from being added twice. The address of the returned reference serves just to
        // give the lambda a true value.
        static const bool registered = [] { return &Registry::Get().Add<UiProbe>("UiProbe"); }();
        static_cast<void>(registered);
        probe = &Spawn("Probe").AddComponent<UiProbe>();
    }

    // Adds a UiRect and hands it back, so callers can set further fields such as `pivot` or
    // `safeArea` on the result.
    static UiRect& Rect(SceneObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax,
                        glm::vec2 position, glm::vec2 size)
    {
        auto& rect = object.AddComponent<UiRect>();
        rect.anchorMin = anchorMin;
        rect.anchorMax = anchorMax;
        rect.position = position;
        rect.size = size;
        return rect;
    }

    /// A full-screen canvas with a panel holding a 200 x 100 button centred at (960, 540).
    void BuildPanel()
    {
        canvas = &Spawn("Canvas");
        // Anchors from 0 to 1 with size 0 stretch a rect over its whole parent.
        Rect(*canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        panel = &canvas->AddChild("Panel");
        Rect(*panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        SceneObject& buttonObject = panel->AddChild("Button");
        // Both anchors lie in the middle, so the size is absolute: on a 1920 x 1080 screen the
        // button covers x 860 to 1060 and y 490 to 590.
        Rect(buttonObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
        buttonObject.AddComponent<Image>();
        button = &buttonObject.AddComponent<Button>();
        // A click on the fresh button thus shows up as exactly one "Hit".
        button->onClick.push_back(Listener("Hit"));
        SceneObject& caption = buttonObject.AddChild("Caption");
        // The caption lies over the whole button, so taps only reach the button if the label lets
        // them through.
        Rect(caption, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        caption.AddComponent<Text>().text = "open closet";
    }

    // Targets the probe's object and leaves `component` unset; tests that need a certain component
    // or an argument fill it in afterwards.
    ButtonListener Listener(std::string operation, ArgKind kind = ArgKind::None)
    {
        ButtonListener listener;
        listener.target = &probe->Object();
        listener.operation = std::move(operation);
        listener.argumentKind = kind;
        return listener;
    }

    // Press, move and release each get a frame of their own, so the button sees the finger at both
    // places before it is lifted.
    void Tap(glm::vec2 down, glm::vec2 up)
    {
        Input& input = GetEngine().Input();
        input.TouchBegin(1, down);
        Step();
        input.TouchMove(1, up);
        Step();
        input.TouchEnd(1, up);
        Step();
    }

    // Set by the constructor; the three pointers below stay null until BuildPanel, which
    // overwrites them on each call.
    UiProbe* probe = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* panel = nullptr;
    Button* button = nullptr;
};

TEST_F(UiTest, RemovingRuntimeListenersKeepsSceneListeners)
{
    BuildPanel();
    int runtimeCalls = 0;
    button->AddListener([&] { ++runtimeCalls; });
    button->AddListener([&] { ++runtimeCalls; });
    button->Click();
    EXPECT_EQ(runtimeCalls, 2);

    button->RemoveAllListeners();
    button->AddListener([&] { runtimeCalls += 10; });
    button->Click();

    // Two listeners were removed and one added. The total is 2 from the first click plus 10 from
    // the second; a removed listener still running would give more than 12.
    EXPECT_EQ(button->RuntimeListenerCount(), 1);
    EXPECT_EQ(runtimeCalls, 12);
    EXPECT_THAT(probe->calls, ElementsAre("Hit", "Hit"));
}

TEST_F(UiTest, ClickCallsOperationByNameWithItsArgument)
{
    BuildPanel();
    SceneObject& key = Spawn("Key");
    // Drops the "Hit" listener from BuildPanel, so the list below holds just the typed calls.
    button->onClick.clear();
    auto add = [&](ButtonListener listener) { button->onClick.push_back(std::move(listener)); };
    ButtonListener withInt = Listener("TakeInt", ArgKind::Int);
    withInt.intArgument = 5;
    add(withInt);
    ButtonListener withFloat = Listener("TakeFloat", ArgKind::Float);
    withFloat.floatArgument = 1.5f;
    add(withFloat);
    ButtonListener withText = Listener("TakeText", ArgKind::String);
    withText.stringArgument = "Level";
    add(withText);
    ButtonListener withObject = Listener("TakeObject", ArgKind::Object);
    withObject.objectArgument = &key;
    add(withObject);
    ButtonListener withBool = Listener("TakeBool", ArgKind::Bool);
    withBool.boolArgument = true;
    // Names the component to call; the other listeners leave the choice to the lookup on the
    // target object.
    withBool.component = "UiProbe";
    add(withBool);

    button->Click();

    // The order is that of the listener list, not of the probe's operations.
    EXPECT_THAT(probe->calls,
                ElementsAre("int 5", "float 1.500000", "text Level", "object Key", "bool true"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(UiTest, AFailingListenerEndsOnlyItself)
{
    BuildPanel();
    button->onClick.clear();
    // Four listeners that fail in different ways: one throws, one has no target, one names an
    // unknown operation and one names a component the probe's object does not have. The good one
    // comes last to show that the list is still worked through.
    button->onClick.push_back(Listener("Fail"));
    ButtonListener noTarget = Listener("Hit");
    noTarget.target = nullptr;
    button->onClick.push_back(noTarget);
    button->onClick.push_back(Listener("NoSuchOperation"));
    ButtonListener wrongType = Listener("Hit");
    wrongType.component = "Image";
    button->onClick.push_back(wrongType);
    button->onClick.push_back(Listener("Hit"));
    bool runtimeRan = false;
    button->AddListener([&] { runtimeRan = true; });

    button->Click();

    EXPECT_THAT(probe->calls, ElementsAre("Hit"));
    EXPECT_TRUE(runtimeRan);
    // One line per broken listener. The counts below tie each line to its cause, so one cause
    // logged twice could not hide another.
    ASSERT_EQ(Errors().size(), 4u);
    EXPECT_EQ(CountLines("probe failed"), 1);
    EXPECT_EQ(CountLines("MissingReference"), 1);
    EXPECT_EQ(CountLines("'NoSuchOperation'"), 1);
    EXPECT_EQ(CountLines("No Image component with operation 'Hit'"), 1);
}

TEST_F(UiTest, RectsFollowAnchorsAndScaleWithTheScreen)
{
    struct Case
    {
        const char* name;
        glm::vec2 screen;
        glm::vec2 anchorMin, anchorMax, position, size;
        glm::vec4 expected;
    };
    const Case cases[] = {
        // Centred 200 x 100 on the reference screen.
        {"centred",
         {1920, 1080},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {860, 490, 200, 100}},
        // Half the reference screen: everything halves.
        {"half screen",
         {960, 540},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 0},
         {200, 100},
         {480, 245, 100, 50}},
        // Wider than 16:9: the height decides the scale; the right anchor follows the edge.
        {"wide screen",
         {2340, 1080},
         {1, 0},
         {1, 0},
         {-150, 100},
         {100, 100},
         {2140, 50, 100, 100}},
        // Stretched across the bottom with a 20-pixel inset on each side.
        {"stretched", {1920, 1080}, {0, 0}, {1, 0}, {0, 50}, {-40, 100}, {20, 0, 1880, 100}},
    };
    SceneObject& root = Spawn("Root");
    Rect(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    SceneObject& child = root.AddChild("Child");
    UiRect& rect = Rect(child, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.position = c.position;
        rect.size = c.size;
        const glm::vec4 got = rect.ScreenRect(c.screen);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-3f) << "screen " << c.screen.x << " item " << i;
    }
}

TEST_F(UiTest, ASafeAreaRectKeepsItsChildrenClearOfTheEdgesByTheMargin)
{
    ControlSettings controls;
    controls.safeAreaMargin = 60.0;
    PlayerChoices choices;
    choices.controls = controls;
    // The settings are shared state and not part of the fixture, so the test puts the defaults
    // back before it ends.
    PlayerSettings::Use(choices, {});
    SceneObject& safe = Spawn("Safe");
    Rect(safe, {0, 0}, {1, 1}, {0, 0}, {0, 0}).safeArea = true;
    // A corner control of the top right: 60 reference pixels in from both edges.
    SceneObject& corner = safe.AddChild("Corner");
    UiRect& rect = Rect(corner, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    // Puts the rect's top right corner, not its centre, on the anchor point, so the distance to
    // the edges is the margin alone.
    rect.pivot = {1, 1};
    const glm::vec4 halfSize = rect.ScreenRect({960, 540});
    // At half the reference screen the margin of 60 becomes 30 and the size of 100 becomes 50,
    // which leaves the left edge at 880.
    EXPECT_NEAR(halfSize.x, 960 - 30 - 50, 1e-3f);
    EXPECT_NEAR(halfSize.y, 540 - 30 - 50, 1e-3f);

    // An unmarked rect ignores the margin, and a zero margin changes nothing.
    SceneObject& plain = Spawn("Plain");
    const UiRect& full = Rect(plain, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    EXPECT_EQ(full.ScreenRect({960, 540}), glm::vec4(0, 0, 960, 540));
    PlayerSettings::Use({}, {});
    EXPECT_NEAR(rect.ScreenRect({960, 540}).x, 960 - 50, 1e-3f);
}

TEST_F(UiTest, ASafeAreaRectKeepsClearOfTheDevicesInsetsOrTheMarginWhicheverIsLarger)
{
    ControlSettings controls;
    controls.safeAreaMargin = 20.0; // 10 pixels at half the reference size
    PlayerChoices choices;
    choices.controls = controls;
    PlayerSettings::Use(choices, {});
    SceneObject& safe = Spawn("Safe");
    Rect(safe, {0, 0}, {1, 1}, {0, 0}, {0, 0}).safeArea = true;
    const UiRect& inside = Rect(safe.AddChild("Inside"), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    struct Case
    {
        const char* what;
        glm::vec4 insets; // left, bottom, right, top
        glm::vec4 expected;
    };
    const Case cases[] = {
        {"no insets: the margin all round", {0, 0, 0, 0}, {10, 10, 940, 520}},
        {"a notch at the left and a home bar", {80, 40, 0, 0}, {80, 40, 870, 490}},
        {"insets past a quarter of the screen are capped", {400, 0, 0, 300}, {240, 10, 710, 395}},
    };
    for (const Case& c : cases)
    {
        GetEngine().Input().SetSafeInsets(c.insets);
        const glm::vec4 area = inside.ScreenRect({960, 540});
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(area[i], c.expected[i], 1e-3f) << c.what << ", component " << i;
    }
    GetEngine().Input().SetSafeInsets(glm::vec4(0));
    PlayerSettings::Use({}, {});
}

TEST_F(UiTest, TapsClickOnlyWhenTheyBeginAndEndOnAnInteractableVisibleButton)
{
    struct Case
    {
        const char* what;
        glm::vec2 down, up;
        bool panelActive, interactable, coveredByImage, coverActive;
        int clicks;
    };
    const glm::vec2 centre{960, 540};
    const glm::vec2 caption{1040, 570}; // on the caption label, inside the button
    const glm::vec2 outside{400, 200};
    const Case cases[] = {
        {"tap on the button", centre, centre, true, false, false, false, 1},
        {"tap on its caption", caption, caption, true, false, false, false, 1},
        {"slides off", centre, outside, true, false, false, false, 0},
        {"slides on", outside, centre, true, false, false, false, 0},
        {"inactive panel", centre, centre, false, false, false, false, 0},
        {"not interactable", centre, centre, true, true, false, false, 0},
        {"image drawn over it", centre, centre, true, false, true, true, 0},
        {"inactive image over it", centre, centre, true, false, true, false, 1},
    };
    for (const Case& c : cases)
    {
        probe->calls.clear();
        // Each case gets a new canvas, which is destroyed at the end of the round.
        BuildPanel();
        panel->SetActive(c.panelActive);
        // The flag of the case is inverted here: true in the table makes the button not
        // interactable, as in the case of that name.
        button->interactable = !c.interactable;
        if (c.coveredByImage)
        {
            // Added to the canvas after the panel, so it is drawn later and lies on top of the
            // button.
            SceneObject& cover = canvas->AddChild("Cover");
            Rect(cover, {0, 0}, {1, 1}, {0, 0}, {0, 0});
            cover.AddComponent<Image>();
            cover.SetActive(c.coverActive);
        }
        Tap(c.down, c.up);
        EXPECT_EQ(static_cast<int>(probe->calls.size()), c.clicks) << c.what;
        // Without this the old button would stay under the next one and could take part in its
        // taps.
        GetEngine().Scenes().Destroy(*canvas);
        Step();
    }
}

TEST_F(UiTest, AButtonShowsPressedWhileTheFingerIsOnIt)
{
    BuildPanel();
    Input& input = GetEngine().Input();
    input.TouchBegin(3, {960, 540});
    Step();
    EXPECT_TRUE(button->pressed);
    // The finger leaves without being lifted. The button looks released but keeps the touch, so
    // coming back presses it again and lifting there counts as a click.
    input.TouchMove(3, {100, 100});
    Step();
    EXPECT_FALSE(button->pressed);
    input.TouchMove(3, {950, 530});
    Step();
    EXPECT_TRUE(button->pressed);
    input.TouchEnd(3, {950, 530});
    Step();
    EXPECT_FALSE(button->pressed);
    EXPECT_THAT(probe->calls, ElementsAre("Hit"));
}

// A guarded button (the choice panel's answers) takes a press only as the player meant it: not
// when its caption changed under the finger, once per caption shown, and not from a finger that
// came down within 1.2 s of its last click; shown afresh, it asks again.
TEST_F(UiTest, AGuardedButtonTakesAPressOnlyForTheCaptionTheFingerCameDownOn)
{
    BuildPanel();
    button->guardsCaption = true;
    Input& input = GetEngine().Input();
    Text& caption = *button->Object().Child(0).GetComponent<Text>();
    const auto tapAfter = [&](uint64_t frames)
    {
        for (uint64_t frame = 0; frame < frames; ++frame)
            Step();
        Tap({960, 540}, {960, 540});
        return probe->calls.size();
    };

    input.TouchBegin(1, {960, 540});
    Step();
    caption.text = "take the cup";
    input.TouchEnd(1, {960, 540});
    Step();
    EXPECT_TRUE(probe->calls.empty()) << "the caption changed under the finger";

    EXPECT_EQ(tapAfter(0), 1u);
    // The answer brings the next question up at once, as the display cabinet does.
    caption.text = "take the mould";
    EXPECT_EQ(tapAfter(0), 1u) << "a double tap";
    // Its finger comes down 72 frames after the click: still the first tap's.
    EXPECT_EQ(tapAfter(Button::kRepressFrames - 4), 1u) << "a tap that lands a moment late";
    EXPECT_EQ(tapAfter(0), 2u) << "a tap meant for the new caption";
    EXPECT_EQ(tapAfter(Button::kRepressFrames + 1), 2u) << "once per caption";

    panel->SetActive(false);
    Step();
    panel->SetActive(true);
    EXPECT_EQ(tapAfter(Button::kRepressFrames), 3u) << "shown again, it asks afresh";

    button->guardsCaption = false;
    EXPECT_EQ(tapAfter(0), 4u);
    EXPECT_EQ(tapAfter(0), 5u) << "a plain button takes every tap";
}

class JoystickTest : public UiTest
{
protected:
    /// A floating stick over the left half of the screen, radius 120 reference pixels.
    Joystick& BuildStick()
    {
        SceneObject& area = Spawn("MoveStick");
        // Anchors up to half the width: on the reference screen the area ends at x = 960.
        Rect(area, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
        Joystick& stick = area.AddComponent<Joystick>();
        stick.mode = JoystickMode::Floating;
        return stick;
    }
};

TEST_F(JoystickTest, FloatingStickAppearsWhereTouchedAndFollowsTheDrag)
{
    Joystick& stick = BuildStick();
    Input& input = GetEngine().Input();
    input.TouchBegin(7, {300, 400});
    Step();
    EXPECT_EQ(stick.Finger(), 7);
    EXPECT_EQ(stick.Origin(), glm::vec2(300, 400));
    // The stick's centre is where the finger landed, so a touch without a drag gives no direction.
    EXPECT_EQ(stick.Direction(), glm::vec2(0.0f));

    input.TouchMove(7, {360, 400});
    Step();
    // 60 pixels of a radius of 120.
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(stick.Vertical(), 0.0f);

    // Past the radius (and past the stick's area): clamped to the unit circle.
    input.TouchMove(7, {300 + 3000, 400 + 4000});
    Step();
    // The drag of (3000, 4000) is 5000 long; scaled to length 1 it keeps its direction and gives
    // (0.6, 0.8).
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.6f);
    EXPECT_FLOAT_EQ(stick.Vertical(), 0.8f);

    input.TouchEnd(7, {3300, 4400});
    Step();
    // -1 stands for no finger, and lifting it also sets the direction back to zero.
    EXPECT_EQ(stick.Finger(), -1);
    EXPECT_EQ(stick.Direction(), glm::vec2(0.0f));

    // A touch outside its area does not reach it; half the reference screen halves the radius.
    input.TouchBegin(8, {1500, 400});
    Step();
    EXPECT_EQ(stick.Finger(), -1);
    input.TouchEnd(8, {1500, 400});
    Step();
    input.SetScreenSize({960, 540});
    input.TouchBegin(9, {100, 100});
    Step();
    input.TouchMove(9, {100, 130});
    Step();
    EXPECT_EQ(stick.Finger(), 9);
    // The radius is now 60 pixels, so a drag of 30 gives one half.
    EXPECT_FLOAT_EQ(stick.Vertical(), 0.5f);
}

TEST_F(JoystickTest, ValuesAreClampedDeadZonedAndSnappedPerAxis)
{
    struct Case
    {
        const char* name;
        glm::vec2 raw;
        bool snapX, snapY;
        float deadZone;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {"inside the rim", {0.3f, -0.4f}, false, false, 0.0f, {0.3f, -0.4f}},
        {"past the rim", {3.0f, 4.0f}, false, false, 0.0f, {0.6f, 0.8f}},
        {"snapped x", {0.3f, 0.4f}, true, false, 0.0f, {1.0f, 0.4f}},
        {"snapped y", {0.3f, 0.4f}, false, true, 0.0f, {0.3f, 1.0f}},
        {"one axis near the horizontal", {-0.5f, 0.05f}, true, true, 0.0f, {-1.0f, 0.0f}},
        {"snapped diagonal", {0.4f, -0.4f}, true, true, 0.0f, {1.0f, -1.0f}},
        {"inside the dead zone", {0.1f, 0.1f}, false, false, 0.2f, {0.0f, 0.0f}},
        {"past the dead zone", {0.3f, 0.0f}, false, false, 0.2f, {0.3f, 0.0f}},
        {"not a number", {NAN, 0.5f}, false, false, 0.0f, {0.0f, 0.0f}},
    };
    Joystick& stick = BuildStick();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        stick.snapX = c.snapX;
        stick.snapY = c.snapY;
        stick.deadZone = c.deadZone;
        stick.SetInput(c.raw);
        EXPECT_NEAR(stick.Horizontal(), c.expected.x, 1e-6f) << c.raw.x << "," << c.raw.y;
        EXPECT_NEAR(stick.Vertical(), c.expected.y, 1e-6f) << c.raw.x << "," << c.raw.y;
    }
}

TEST_F(JoystickTest, DeactivatingTheStickReleasesIt)
{
    Joystick& stick = BuildStick();
    Input& input = GetEngine().Input();
    input.TouchBegin(2, {300, 400});
    Step();
    input.TouchMove(2, {400, 400});
    Step();
    // Makes sure the stick was deflected; otherwise the zero checked at the end would prove
    // nothing.
    ASSERT_GT(stick.Horizontal(), 0.0f);
    stick.Object().SetActive(false);
    // The finger is still down and moving, and the inactive stick must not take it up again.
    input.TouchMove(2, {420, 400});
    Step();
    EXPECT_EQ(stick.Finger(), -1);
    EXPECT_EQ(stick.Direction(), glm::vec2(0.0f));
}

} // namespace
