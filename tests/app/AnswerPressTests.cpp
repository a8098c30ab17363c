#include "drivers/Autoplay.h"
#include "drivers/HeadlessRunner.h"
#include "drivers/RunOutput.h"
#include "drivers/ScriptRunner.h"

#include "GameTypes.h"
#include "level/UIController.h"
#include "platform/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Widgets.h"

#include <gmock/gmock.h>
#include <sstream>

using namespace eh;
using namespace eh::app;

namespace
{

const std::filesystem::path kGameScenes = EH_SCENES_DIR;

/// Level 3 in a headless engine, the player put in front of the display cabinet and looking at
/// its glass, input given as a run script gives it.
class CabinetTest
{
public:
    CabinetTest() : output_(lines_), engine_(EngineDesc{RunConfig{}.seed})
    {
        RegisterAllTypes();
        output_.CaptureLog();
        std::vector<SceneProblem> problems;
        catalog_ = SceneCatalog::Read(kGameScenes, problems);
        EXPECT_TRUE(catalog_ && StartHeadless(engine_, *catalog_, Settings{}, output_));
        for (uint64_t frame = 1; frame <= 40; ++frame)
        {
            if (frame == kServiceFrames)
                engine_.Scenes().LoadScene(3);
            Frame();
        }
        Do(ScriptAction::PlacePlayer, "House/Study/DisplayCabinet/Stand");
        Frame();
        Do(ScriptAction::AimCamera, "House/Study/DisplayCabinet/GlassHinge/Glass");
    }

    void Do(ScriptAction action, const std::string& path)
    {
        ScriptStep step;
        step.action = action;
        step.path = path;
        ScriptRunner::Apply(step);
    }

    void Frame()
    {
        output_.SetFrame(++frame_);
        RunHeadlessFrame(engine_);
    }

    SceneObject& Panel() { return *UIController::Instance->OptionsPanel; }
    bool Lost() { return UIController::Instance->LevelLoosePannel->ActiveInHierarchy(); }

    /// The answer button's place on the screen, once the panel shows it (at most 2 s).
    glm::vec2 WaitForAnswer(bool right)
    {
        for (int frame = 0; frame < 120; ++frame)
        {
            if (Panel().ActiveInHierarchy())
                if (Button* button = FindAnswerButton(Panel(), right))
                    if (auto point = TapPoint(*button))
                        return *point;
            Frame();
        }
        ADD_FAILURE() << "no " << (right ? "right" : "wrong") << " answer showed";
        return glm::vec2(0.0f);
    }

    void Touch(ScriptAction action, glm::vec2 point)
    {
        ScriptStep step;
        step.action = action;
        step.finger = 1;
        step.vector = point;
        ScriptRunner::Apply(step);
    }

    std::ostringstream lines_;
    RunOutput output_;
    Engine engine_;
    std::optional<SceneCatalog> catalog_;
    uint64_t frame_ = 0;
};

/// Picks the cabinet's lock (the right answer), and taps the same place again `later` frames
/// after that tap's finger came down: where "Take Cup", the wrong answer, comes up at once.
/// Whether the level is lost 8 s later.
bool LosesAfterASecondTap(int later)
{
    CabinetTest cabinet;
    const glm::vec2 point = cabinet.WaitForAnswer(true);
    for (int frame = 0; frame <= later + 480; ++frame)
    {
        if (frame == 0 || frame == later)
            cabinet.Touch(ScriptAction::TouchBegin, point);
        if (frame == 1 || frame == later + 1)
            cabinet.Touch(ScriptAction::TouchEnd, point);
        cabinet.Frame();
    }
    return cabinet.Lost();
}
// A double tap, or a second tap that lands up to 1.2 s late, was meant for the lock: it must not
// take the cup that came up under the finger. A tap after that is the player's answer.
TEST(CabinetTapTest, ASecondTapOnTheNextQuestionTakesOnlyOnceItHasShown)
{
    std::vector<int> lost;
    for (int later = 1; later <= 72; ++later)
    {
        if (LosesAfterASecondTap(later))
            lost.push_back(later);
    }
    EXPECT_THAT(lost, ::testing::IsEmpty()) << "frames after the first tap that lose";
    EXPECT_TRUE(LosesAfterASecondTap(74)) << "the cup taken on purpose";
}

} // namespace
