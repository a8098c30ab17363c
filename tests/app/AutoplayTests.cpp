#include "drivers/Autoplay.h"

#include "GameTypes.h"
#include "app/CommandLine.h"
#include "drivers/HeadlessRunner.h"
#include "interaction/MoveObjectController.h"
#include "level/LevelManager.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"
#include "player/FirstPersonController.h"
#include "support/CaseNames.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <sstream>

using namespace eh;
using namespace eh::app;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{

const std::filesystem::path kFixture = EH_AUTOPLAY_FIXTURE;

// The step builders fill in just the fields their action uses; the others keep their defaults.
WalkStep Walk(std::string object)
{
    WalkStep step;
    step.action = WalkAction::WalkTo;
    step.object = std::move(object);
    return step;
}

// `object` is the thing to interact with, and `part` is the path of the piece the focus ray has to
// hit.
WalkStep Look(std::string object, std::string part)
{
    WalkStep step;
    step.action = WalkAction::LookAt;
    step.object = std::move(object);
    step.part = std::move(part);
    return step;
}

WalkStep Answer(bool right)
{
    WalkStep step;
    step.action = WalkAction::Answer;
    step.right = right;
    return step;
}

WalkPath PathOf(std::vector<WalkStep> steps)
{
    WalkPath path;
    path.name = "test";
    // No waiting after the last step keeps the tests short; a test that needs the level to end
    // raises this.
    path.settle = 0.0;
    path.steps = std::move(steps);
    return path;
}

/// The fixture's lounge (a wall between the player and a chair with a trigger zone, a seat on
/// the interaction layer, the choice panel, one inventory slot) played headless by the bot.
class AutoplayTest : public ::testing::Test
{
protected:
    AutoplayTest()
    {
        RegisterAllTypes();
        std::vector<SceneProblem> problems;
        catalog_ = SceneCatalog::Read(kFixture, problems);
        // The first problem is put into the message, so a broken fixture explains itself.
        EXPECT_TRUE(catalog_) << (problems.empty() ? "" : problems.front().Text());
    }

    /// Plays `path` in a new engine; `watch` runs after every frame, with the engine still up.
    Outcome Play(const WalkPath& path, const std::function<void()>& watch = {},
                 AutoplayLimits limits = {})
    {
        // A test may play several paths, and each check should see the lines of the latest one
        // alone.
        out_.str("");
        // The engine lives for this call only, so objects of the level are gone once Play returns.
        Engine engine;
        RunOutput output(out_);
        output.CaptureLog();
        EXPECT_TRUE(StartHeadless(engine, *catalog_, Settings{}, output));
        AutoplayBot bot(1, path, limits);
        // The cap is 60 * 120 = 7200 frames, two minutes of play at 60 frames a second, so a stuck
        // bot fails the test and does not hang it. Counting starts at 1 because the start-up lines
        // carry frame 0.
        for (uint64_t frame = 1; frame <= 60 * 120 && !bot.Finished(); ++frame)
        {
            output.SetFrame(frame);
            // The bot acts before the frame, so the game sees its input in that same frame, and
            // looks at the result afterwards.
            bot.BeforeFrame();
            RunHeadlessFrame(engine);
            bot.AfterFrame();
            // The menu, scene 0, comes first and has none of the level's objects, so watching
            // waits for scene 1.
            if (watch && engine.Scenes().ActiveIndex() == 1)
                watch();
        }
        // Tells a path that came to its end from a loop that ran into the cap.
        EXPECT_TRUE(bot.Finished());
        return bot.GetOutcome();
    }

    // Looks in the active scene of the running engine, so it is of use only from a watch callback.
    static SceneObject& Object(const std::string& path)
    {
        SceneObject* object = FindByPath(Engine::Get().Scenes().Active(), path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }

    std::string Lines() const { return out_.str(); }

    std::optional<SceneCatalog> catalog_;
    std::ostringstream out_;
};

TEST_F(AutoplayTest, WalksAroundTheWallIntoTheZoneWithTheStickOnly)
{
    float widest = 0.0f;
    // Metres moved in one frame. The limit below is 1.6 / 60 * 1.5 = 0.04, half as much again as
    // the 0.027 of a normal step.
    float longestStep = 0.0f;
    // Zero stands for no position yet.
    glm::vec3 last{0.0f};
    bool entered = false;
    const Outcome outcome =
        Play(PathOf({Walk("Chair")}),
             [&]
             {
                 const glm::vec3 at = Object("Player").GetTransform().Position();
                 // Without this test the first frame would count the distance from the origin as a
                 // step.
                 if (last != glm::vec3(0.0f))
                     longestStep = std::max(longestStep, glm::distance(at, last));
                 last = at;
                 widest = std::max(widest, at.x);
                 // Overwritten every frame and not latched, so the check below asks whether the
                 // player is still in the zone at the end.
                 entered = Object("Chair").GetComponent<MoveObjectController>()->playerEntered;
             });
    // Walking alone does not end the level.
    EXPECT_EQ(outcome, Outcome::None);
    EXPECT_TRUE(entered);
    EXPECT_THAT(Lines(), Not(HasSubstr("error autoplay")));
    // The wall ends at x = 3: the way round passes its end.
    EXPECT_GT(widest, 3.0f);
    // Walking speed 1.6 m/s over 1/60 s frames: nothing ever jumped the player.
    EXPECT_LT(longestStep, 1.6f / 60.0f * 1.5f);
}

struct AimCase
{
    // Used for both axes, in degrees per second.
    float sensitivity;
    bool smooth;
};

// GoogleTest finds this overload by the type's namespace and names the case with it in place of
// raw bytes.
void PrintTo(const AimCase& aim, std::ostream* out)
{
    *out << aim.sensitivity << " degrees/s" << (aim.smooth ? ", smoothed" : "");
}

class AimLoopTest : public AutoplayTest, public ::testing::WithParamInterface<AimCase>
{
};

TEST_P(AimLoopTest, TurnsTheCameraStickUntilTheFocusRayFindsThePart)
{
    // The player exists only once the level is loaded, so the settings are changed in the first
    // watched frame, and just once.
    bool tuned = false;
    bool sawPart = false;
    const Outcome outcome =
        Play(PathOf({Walk("Chair"), Look("Chair", "Chair/Seat")}),
             [&]
             {
                 if (!tuned)
                 {
                     // The player starts facing away from the chair: the seat is behind.
                     MouseLook& look =
                         Object("Player").GetComponent<FirstPersonController>()->m_MouseLook;
                     look.XSensitivity = look.YSensitivity = GetParam().sensitivity;
                     look.smooth = GetParam().smooth;
                     tuned = true;
                 }
                 // Latched, because one frame with the part under the ray is enough; after that
                 // the ray is not cast again.
                 sawPart = sawPart || FocusRayHits(Object("Chair/Seat"), 2.5f);
             });
    EXPECT_EQ(outcome, Outcome::None);
    EXPECT_TRUE(sawPart);
    EXPECT_THAT(Lines(), HasSubstr("every step done"));
    EXPECT_THAT(Lines(), Not(HasSubstr("error autoplay")));
}

INSTANTIATE_TEST_SUITE_P(Sensitivities, AimLoopTest,
                         ::testing::Values(AimCase{25.0f, false}, AimCase{120.0f, false},
                                           AimCase{120.0f, true}, AimCase{1500.0f, false},
                                           AimCase{1500.0f, true}),
                         [](const auto& info)
                         {
                             return "Sensitivity" + eh::test::Identifier(info.param.sensitivity) +
                                    (info.param.smooth ? "Smooth" : "");
                         });

TEST_F(AutoplayTest, TheRightAnswerWinsAndTheWrongOneCaptures)
{
    // The chair offers the wrong answer first, so the right one is the second button.
    WalkPath right = PathOf({Walk("Chair"), Look("Chair", "Chair/Seat"), Answer(true)});
    // The win is reported some time after the answer, so the path has to linger to see it.
    right.settle = 5.0;
    EXPECT_EQ(Play(right), Outcome::Win);
    // The name of the tapped button proves that the bot chose by answer and not by position.
    EXPECT_THAT(Lines(), HasSubstr("tapped Canvas/OptionsPanel/SecondButton"));
    EXPECT_THAT(Lines(), HasSubstr("design Level Win1"));

    // Read while the engine is up and latched, since the level manager goes away with it.
    bool captured = false;
    EXPECT_EQ(Play(PathOf({Walk("Chair"), Look("Chair", "Chair/Seat"), Answer(false)}),
                   [&] { captured = captured || LevelManager::_instnace->isPlayerCaptured; }),
              Outcome::None);
    EXPECT_TRUE(captured);
    EXPECT_THAT(Lines(), HasSubstr("tapped Canvas/OptionsPanel/FirstButton"));
}

// Every case returns None, just as a finished path without a win does, so the logged reason is
// what tells them apart.
TEST_F(AutoplayTest, AStepThatCannotBeDoneEndsThePathWithItsReason)
{
    EXPECT_EQ(Play(PathOf({Walk("Nowhere")})), Outcome::None);
    EXPECT_THAT(Lines(), HasSubstr("error autoplay: path test, step 1 (walk to Nowhere): "
                                   "'Nowhere' names no object of the level"));

    // The wall exists but cannot be walked to: a target needs a trigger zone to arrive in.
    EXPECT_EQ(Play(PathOf({Walk("Wall")})), Outcome::None);
    EXPECT_THAT(Lines(), HasSubstr("Wall has no trigger zone"));

    // From the start the seat is far out of reach and behind the wall.
    AutoplayLimits quick;
    // A short limit keeps the test quick and also appears in the expected message as \"in 2 s\".
    quick.lookSeconds = 2.0;
    EXPECT_EQ(Play(PathOf({Look("Chair", "Chair/Seat")}), {}, quick), Outcome::None);
    EXPECT_THAT(Lines(), HasSubstr("(look at Chair/Seat): the focus ray did not find it in 2 s"));
    EXPECT_THAT(Lines(), HasSubstr("(reach 2.50 m)"));

    quick.pressSeconds = 1.0;
    // No look step comes first, so nothing opens the panel and the answer runs out of time.
    EXPECT_EQ(Play(PathOf({Answer(true)}), {}, quick), Outcome::None);
    EXPECT_THAT(Lines(), HasSubstr("waiting for the choice panel to show"));
}

/// A panel with a question and two answer buttons, as the interactables lay it out.
class AnswerButtonTest : public test::EngineFixture
{
protected:
    AnswerButtonTest()
    {
        // FindAnswerButton compares pictures with the level manager's two sprite names, so one
        // must exist.
        level_ = &Spawn("Level").AddComponent<LevelManager>();
        level_->RightOptionSprite = "right";
        level_->WrongOptionSprite = "wrong";
        // The question takes child 0, which leaves children 1 and 2 for the buttons. panel_ is
        // ready here because member initialisers run before the constructor's body.
        panel_.AddChild("Question");
        for (const char* name : {"First", "Second"})
        {
            SceneObject& child = panel_.AddChild(name);
            buttons_.push_back(&child.AddComponent<Button>());
            images_.push_back(&child.AddComponent<Image>());
        }
    }

    /// Binds the buttons as a layout does: `sprites` on children 1 and 2, a run-time listener.
    void Lay(const char* first, const char* second)
    {
        images_[0]->sprite = first;
        images_[1]->sprite = second;
        for (Button* button : buttons_)
        {
            // Old listeners go first, so laying out again leaves one per button. The empty
            // listener is what marks the panel as laid out.
            button->RemoveAllListeners();
            button->AddListener([] {});
        }
    }

    LevelManager* level_ = nullptr;
    SceneObject& panel_ = Spawn("Panel");
    std::vector<Button*> buttons_;
    std::vector<Image*> images_;
};

TEST_F(AnswerButtonTest, TellsTheAnswersApartByTheirPictures)
{
    // Both orders are tried, so a search that went by position would fail one of them.
    Lay("right", "wrong");
    EXPECT_EQ(FindAnswerButton(panel_, true), buttons_[0]);
    EXPECT_EQ(FindAnswerButton(panel_, false), buttons_[1]);
    Lay("wrong", "right");
    EXPECT_EQ(FindAnswerButton(panel_, true), buttons_[1]);
    EXPECT_EQ(FindAnswerButton(panel_, false), buttons_[0]);
}

TEST_F(AnswerButtonTest, FindsNoAnswerWhereThePanelCannotTellOrTakeIt)
{
    // Before any layout: the scene's pictures and no run-time listener.
    images_[0]->sprite = "right";
    // The picture matches, so the missing listener is the sole reason for finding nothing.
    EXPECT_EQ(FindAnswerButton(panel_, true), nullptr);

    Lay("wrong", "right");
    buttons_[1]->interactable = false; // closed by a choice already made
    // The closed button is not replaced by the open one, which carries the wrong answer.
    EXPECT_EQ(FindAnswerButton(panel_, true), nullptr);

    // Opened again, so that the equal pictures are the only thing left to refuse.
    buttons_[1]->interactable = true;
    level_->WrongOptionSprite = "right"; // one picture for both says nothing
    EXPECT_EQ(FindAnswerButton(panel_, true), nullptr);
    EXPECT_EQ(FindAnswerButton(panel_, false), nullptr);
}

/// The lines of `output` that are not the advertising service's: its ad events, its design
/// events (the ones with a colon) and its log lines ("ZQ >> ...").
std::string GameLines(const std::string& output)
{
    std::istringstream lines(output);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
    {
        // The colon counts in design lines alone. \"design rAd:Show\" is dropped and \"design
        // Level Win1\" is kept, and so is \"info autoplay: the level ended: win\", which has
        // colons but is no design event.
        const bool design = line.find(" design ") != std::string::npos;
        const bool advertising = line.find(" ad ") != std::string::npos ||
                                 (design && line.find(':') != std::string::npos) ||
                                 line.find(" ZQ >> ") != std::string::npos;
        if (!advertising)
            kept += line + "\n";
    }
    return kept;
}

/// `escape-house autoplay` on the fixture's walkthrough.
class AutoplayCommandTest : public ::testing::Test
{
protected:
    AutoplayCommandTest() { RegisterAllTypes(); }

    // Returns the exit status: 0 when the paths ended as expected, 1 when one did not, 2 for a
    // refused command line.
    int Run(std::vector<std::string> args, const std::filesystem::path& scenes = kFixture)
    {
        out_.str("");
        err_.str("");
        // The scenes folder is added to every call, so even the case with no arguments passes this
        // option.
        args.insert(args.end(), {"--scenes", scenes.string()});
        return AutoplayCommand(args, out_, err_);
    }

    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(AutoplayCommandTest, PrintsTheRunAndEndsWithTheResult)
{
    ASSERT_EQ(Run({"--level", "1", "--path", "chair-right-win"}), 0) << err_.str();
    EXPECT_THAT(out_.str(), ::testing::StartsWith("0 0.000 scene 0 Menu\n"));
    EXPECT_THAT(out_.str(), HasSubstr(" scene 1 Lounge\n"));
    // Time advances 1/60 s a frame, so the two figures agree: 575 / 60 = 9.583. A change to the
    // bot's timing, the walking speed or the fixture moves them.
    EXPECT_THAT(out_.str(), EndsWith(" info autoplay: the level ended: win\n"
                                     "RESULT level=1 path=chair-right-win outcome=win "
                                     "seconds=9.583 frames=575\n"));
    // The game's own lines repeat exactly. (The advertising stand-in's manual clock starts from a
    // reading of the real one, so its events may come a frame apart: they are left out.)
    const std::string first = GameLines(out_.str());
    // The second run is in the same process, so state left over from the first would show up as a
    // difference.
    ASSERT_EQ(Run({"--level", "1", "--path", "chair-right-win"}), 0);
    EXPECT_EQ(GameLines(out_.str()), first);
}

TEST_F(AutoplayCommandTest, FailsWhenAPathDoesNotEndAsExpected)
{
    const std::filesystem::path copy =
        std::filesystem::temp_directory_path() / "eh-autoplay-expectation";
    // Clears what an interrupted run may have left, because copying onto existing files would
    // fail.
    std::filesystem::remove_all(copy);
    std::filesystem::copy(kFixture, copy, std::filesystem::copy_options::recursive);
    // The stream is a temporary, so the file is written and closed before the command reads it.
    // The path answers wrongly yet expects a win, which forces the mismatch.
    std::ofstream(copy / "walkthroughs" / "lounge.json") << R"({"level": 1, "paths": [
        {"name": "chair-wrong-win", "expected": "win", "settle": 1, "steps": [
          {"do": "walk", "object": "Chair"},
          {"do": "look", "object": "Chair", "part": "Chair/Seat"},
          {"do": "answer", "answer": "wrong"}]}]})";
    EXPECT_EQ(Run({"--all"}, copy), 1);
    // The result line is printed for a failed path too, with 515 / 60 = 8.583 s; the complaint
    // goes to the error stream.
    EXPECT_THAT(out_.str(), EndsWith("RESULT level=1 path=chair-wrong-win outcome=none "
                                     "seconds=8.583 frames=515\n"));
    EXPECT_THAT(err_.str(), HasSubstr("did not end as expected: level 1 path chair-wrong-win "
                                      "(expected win)"));
    std::filesystem::remove_all(copy);
}

TEST_F(AutoplayCommandTest, TheBotAsksForAHintAndReadsIt)
{
    // The game's own level 1, with a path of its walkthrough replaced by one that asks for help:
    // the rewarded advertisement runs to its end, then the card shows the general hint.
    const std::filesystem::path copy = std::filesystem::temp_directory_path() / "eh-autoplay-hint";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(eh::app::DefaultScenesFolder(), copy,
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path walkthrough = copy / "walkthroughs" / "level1.json";
    std::ifstream in(walkthrough);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The same file is written next, so the reader lets go of it first.
    in.close();
    // Keeps everything before the \"paths\" key and writes a new list after it. Whatever followed
    // the key is dropped, so \"paths\" must come last in the walkthrough.
    std::ofstream(walkthrough) << text.substr(0, text.find("\"paths\""))
                               << R"("paths": [{"name": "hint", "expected": "none", "settle": 1,
                                    "steps": [{"do": "hint"}]}]})";
    // The path expects \"none\", so asking for a hint without finishing the level counts as
    // success.
    EXPECT_EQ(Run({"--level", "1", "--path", "hint"}, copy), 0) << err_.str();
    // This event is sent when the rewarded advertisement is asked for, so the hint did go through
    // the advertising service.
    EXPECT_THAT(out_.str(), HasSubstr("rAd:Show"));
    EXPECT_THAT(out_.str(), HasSubstr("info autoplay: hint: Start in the living room"));
    std::filesystem::remove_all(copy);
}

TEST_F(AutoplayCommandTest, AllPlaysEveryPathAndPassesWhenEachEndsAsExpected)
{
    // Success takes in the path that expects no outcome: what counts is the match with the
    // expectation, not a win.
    EXPECT_EQ(Run({"--all"}), 0) << err_.str();
    EXPECT_THAT(out_.str(), HasSubstr("RESULT level=1 path=chair-right-win outcome=win"));
    EXPECT_THAT(out_.str(), HasSubstr("RESULT level=1 path=chair-wrong-none outcome=none"));
}

struct BadLine
{
    // Given without the scenes option, which Run appends.
    std::vector<std::string> args;
    // A part of the expected error text, not the whole of it.
    const char* message;
};

class AutoplayBadLineTest : public AutoplayCommandTest,
                            public ::testing::WithParamInterface<BadLine>
{
};

TEST_P(AutoplayBadLineTest, IsRefusedWithStatusTwo)
{
    EXPECT_EQ(Run(GetParam().args), 2);
    // Nothing on the normal stream shows that the line was refused before any path was played.
    EXPECT_THAT(out_.str(), ::testing::IsEmpty());
    EXPECT_THAT(err_.str(), HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoplayBadLineTest,
    ::testing::Values(BadLine{{}, "give --level N or --all"},
                      BadLine{{"--all", "--level", "1"}, "give --level N or --all"},
                      BadLine{{"--all", "--path", "x"}, "--path needs --level"},
                      BadLine{
                          {"--level", "1", "--path", "x"},
                          "level 1 has no path 'x'; its paths: chair-right-win, chair-wrong-none"},
                      BadLine{{"--level", "3"}, "no walkthrough has paths for level 3"},
                      BadLine{{"--all", "--soak", "0"}, "--soak needs a number from 1"}),
    [](const auto& info) { return eh::test::ArgumentsName(info.param.args); });

} // namespace
