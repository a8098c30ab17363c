// Listens to the game's own scenes through the mixer, frame by frame as the screenshot command's
// offline mix does.

#include "GameTypes.h"
#include "drivers/HeadlessRunner.h"
#include "enemy/EnemySpawner.h"
#include "level/UIController.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Loudness.h"
#include "platform/audio/Mixer.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "services/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <sstream>

using namespace eh;
using namespace eh::app;

namespace
{

constexpr int kRate = 48000;
constexpr size_t kFrameSamples = kRate / 60;

double Rms(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples)
        sum += s * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
}

double Peak(const std::vector<float>& samples)
{
    double peak = 0.0;
    for (float s : samples)
        peak = std::max(peak, static_cast<double>(std::abs(s)));
    return peak;
}

double Integrated(const std::vector<float>& stereo)
{
    return MeasureLoudness(stereo, 2, kRate).integrated;
}

/// One run of the game headless with the mixer as its sound output.
class OfflineMix
{
public:
    explicit OfflineMix(const SceneCatalog& catalog) : output_(log_)
    {
        auto mixer = std::make_unique<Mixer>(kRate);
        mixer_ = mixer.get();
        engine_.Audio().SetBackend(std::move(mixer));
        started_ = StartHeadless(engine_, catalog, Settings{}, output_);
    }

    bool Started() const { return started_; }
    Engine& GetEngine() { return engine_; }

    /// Runs the service frames of scene 0 and loads `level`.
    void Load(int level)
    {
        Run(static_cast<float>(kServiceFrames) / 60.0f);
        engine_.Scenes().LoadScene(level);
        Run(1.0f / 60.0f);
    }

    /// Runs `seconds` of frames and returns what the mixer made of them.
    std::vector<float> Run(float seconds)
    {
        std::vector<float> out;
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i)
        {
            RunHeadlessFrame(engine_);
            out.resize(out.size() + kFrameSamples * 2);
            mixer_->Render(out.data() + out.size() - kFrameSamples * 2, kFrameSamples);
        }
        return out;
    }

private:
    std::ostringstream log_;
    Engine engine_;
    RunOutput output_;
    Mixer* mixer_ = nullptr;
    bool started_ = false;
};

class OfflineMixTest : public ::testing::Test
{
protected:
    OfflineMixTest()
    {
        RegisterAllTypes();
        std::vector<SceneProblem> problems;
        catalog_ = SceneCatalog::Read(EH_SCENES_DIR, problems);
        EXPECT_TRUE(catalog_) << (problems.empty() ? "" : problems.front().Text());
    }

    std::optional<SceneCatalog> catalog_;
};

TEST_F(OfflineMixTest, TheMenuHasMusic)
{
    ASSERT_TRUE(catalog_);
    OfflineMix mix(*catalog_);
    ASSERT_TRUE(mix.Started());
    mix.Run(2.0f); // the theme fades in
    const auto heard = mix.Run(3.0f);
    EXPECT_GT(Rms(heard), 0.02);
}

TEST_F(OfflineMixTest, EachLevelHasAmbienceAndOpensWithoutALanding)
{
    ASSERT_TRUE(catalog_);
    for (int level = 1; level <= 4; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        OfflineMix mix(*catalog_);
        ASSERT_TRUE(mix.Started());
        mix.Load(level);
        ASSERT_EQ(mix.GetEngine().Scenes().ActiveIndex(), level);
        // Placed on the floor, the player makes no landing; standing still, no footstep either:
        // its source keeps the scene's clip, and nothing stands out of the room's tone.
        const auto opening = mix.Run(2.0f); // the menu's theme fades out, the room tone in
        SceneObject* player = mix.GetEngine().Scenes().FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->Require<AudioSource>().clip, "footstep1");
        EXPECT_LT(MeasureLoudness(opening, 2, kRate).momentaryMax, -14.0);
        const auto heard = mix.Run(3.0f);
        EXPECT_GT(Rms(heard), 0.01);
        EXPECT_LT(Peak(heard), 1.0);
    }
}

TEST_F(OfflineMixTest, ScreamSlamAndMusicTogetherStayUnderFullScale)
{
    ASSERT_TRUE(catalog_);
    OfflineMix mix(*catalog_);
    ASSERT_TRUE(mix.Started());
    mix.Load(1);
    // The hunt's music and the heartbeat come with the enemy; a slam and the scream on top.
    SceneObject& extra = mix.GetEngine().Scenes().Active().CreateObject("Loud");
    AudioSource& chase = extra.AddComponent<AudioSource>();
    chase.clip = "chase";
    chase.bus = "music";
    chase.loop = true;
    chase.Play();
    mix.Run(1.5f);
    SceneObject& door = mix.GetEngine().Scenes().Active().CreateObject("Door");
    AudioSource& slam = door.AddComponent<AudioSource>();
    slam.clip = "door_slam";
    slam.Play();
    ASSERT_NE(AudioManager::_instnace, nullptr);
    AudioManager::_instnace->playScreamSound();
    const auto heard = mix.Run(2.0f);
    EXPECT_GT(Peak(heard), 0.5) << "the scream is loud";
    EXPECT_LT(Peak(heard), 1.0);
}

/// Where each scene's mix must sit, integrated over ten seconds: exploring a level (standing at its
/// start, the room around), the hunt in it, the menu.
struct SceneLoudness
{
    int scene;
    bool chase;
    double lufs;
};
constexpr SceneLoudness kSceneLoudness[] = {
    {0, false, -18.0}, {1, false, -18.0}, {2, false, -18.0}, {3, false, -18.0}, {4, false, -18.0},
    {1, true, -14.0},  {2, true, -14.0},  {3, true, -14.0},  {4, true, -14.0},
};
constexpr double kSceneTolerance = 2.0;

/// The mix of `c` as the player hears it: the music or room tone faded in, then ten seconds (the
/// hunt from a second and a half after the creature comes, so the door it slams is past).
std::vector<float> Hear(OfflineMix& mix, const SceneLoudness& c)
{
    if (c.scene > 0)
        mix.Load(c.scene);
    mix.Run(2.0f);
    if (!c.chase)
        return mix.Run(10.0f);
    EnemySpawner::_instance->SpawnEnemy();
    mix.Run(1.5f);
    return mix.Run(4.0f);
}

TEST_F(OfflineMixTest, EachSceneMixesAtItsLoudness)
{
    ASSERT_TRUE(catalog_);
    for (const SceneLoudness& c : kSceneLoudness)
    {
        SCOPED_TRACE("scene " + std::to_string(c.scene) + (c.chase ? " chase" : ""));
        OfflineMix mix(*catalog_);
        ASSERT_TRUE(mix.Started());
        const auto heard = Hear(mix, c);
        const LoudnessFigures figures = MeasureLoudness(heard, 2, kRate);
        std::printf("scene %d%s: %.1f LUFS integrated, %.1f momentary max, %.1f dBTP\n", c.scene,
                    c.chase ? " chase" : "", figures.integrated, figures.momentaryMax,
                    figures.truePeak);
        EXPECT_NEAR(figures.integrated, c.lufs, kSceneTolerance);
        EXPECT_LT(figures.samplePeak, 0.0);
    }
}

TEST_F(OfflineMixTest, TheCreaturesVoicesEndWithTheLosePanel)
{
    ASSERT_TRUE(catalog_);
    OfflineMix mix(*catalog_);
    ASSERT_TRUE(mix.Started());
    mix.Load(1);
    mix.GetEngine().Audio().mix.ambience = 0.0f; // the room's tone out of the way
    mix.Run(2.0f);
    EnemySpawner::_instance->SpawnEnemy();
    const double hunt = Integrated(mix.Run(2.0f));
    const auto lost = [] { return UIController::Instance->LevelLoosePannel->ActiveInHierarchy(); };
    for (int frames = 0; frames < 60 * 40 && !lost(); ++frames)
        mix.Run(1.0f / 60.0f);
    ASSERT_TRUE(lost()) << "the creature reaches the player standing still";
    // The scream and the hunt's music fade; no breathing or heartbeat goes on under the panel.
    mix.Run(3.5f);
    const double after = MeasureLoudness(mix.Run(4.0f), 2, kRate).momentaryMax;
    EXPECT_GT(hunt, -30.0);
    EXPECT_LT(after, -60.0);
}

TEST_F(OfflineMixTest, TheCreatureGrowlsWhenItIsNear)
{
    ASSERT_TRUE(catalog_);
    OfflineMix mix(*catalog_);
    ASSERT_TRUE(mix.Started());
    mix.Load(1);
    MixState& buses = mix.GetEngine().Audio().mix;
    buses.music = buses.ambience = 0.0f;
    mix.Run(1.0f);
    EnemySpawner::_instance->SpawnEnemy();
    SceneObject* enemy = mix.GetEngine().Scenes().FindWithTag("Enemy");
    ASSERT_NE(enemy, nullptr);
    // Its breath and the heartbeat out of the way: what is left is the growl (and the door).
    for (const auto& child : enemy->Children())
    {
        if (child->name == "Breath" || child->name == "Heartbeat")
            child->Require<AudioSource>().SetEnabled(false);
    }
    const auto distance = [&]
    {
        const SceneObject* player = mix.GetEngine().Scenes().FindWithTag("Player");
        return glm::distance(enemy->GetTransform().Position(), player->GetTransform().Position());
    };
    mix.Run(1.0f); // the door it slams as it comes
    // While it waits, set it well away from the player: there its growl is not heard.
    const SceneObject* player = mix.GetEngine().Scenes().FindWithTag("Player");
    const glm::vec3 where = enemy->GetTransform().Position();
    enemy->GetTransform().SetPosition(player->GetTransform().Position() + glm::vec3(0, 0, 15));
    mix.Run(0.1f); // the voice follows its source over a few milliseconds
    const double far = MeasureLoudness(mix.Run(0.5f), 2, kRate).momentaryMax;
    enemy->GetTransform().SetPosition(where);
    for (int frames = 0; frames < 60 * 20 && distance() > 5.0f; ++frames)
        mix.Run(1.0f / 60.0f);
    ASSERT_LE(distance(), 5.0f);
    // A growl each two and a half seconds: one comes before its blow.
    const double near = MeasureLoudness(mix.Run(2.0f), 2, kRate).momentaryMax;
    EXPECT_LT(far, -60.0);
    EXPECT_GT(near, -35.0);
}

TEST_F(OfflineMixTest, TheLevelButtonsChimePlaysThroughTheSceneChange)
{
    ASSERT_TRUE(catalog_);
    OfflineMix mix(*catalog_);
    ASSERT_TRUE(mix.Started());
    MixState& buses = mix.GetEngine().Audio().mix;
    buses.music = buses.effects = buses.ambience = 0.0f; // the interface alone
    mix.Run(1.0f);
    SceneObject* button = nullptr;
    mix.GetEngine().Scenes().ForEachObject(
        [&](SceneObject& object)
        {
            if (object.name == "Level1Button")
                button = &object;
        });
    ASSERT_NE(button, nullptr);
    button->Require<Button>().Click();
    const auto heard = mix.Run(0.6f);
    ASSERT_EQ(mix.GetEngine().Scenes().ActiveIndex(), 1);
    // The chime's second note comes 90 ms in: after the menu has gone.
    const std::vector<float> later(heard.begin() + kRate / 5 * 2, heard.end());
    EXPECT_GT(MeasureLoudness(later, 2, kRate).momentaryMax, -35.0);
}

TEST_F(OfflineMixTest, EveryButtonOfEveryPanelClicks)
{
    ASSERT_TRUE(catalog_);
    for (int scene = 0; scene <= 4; ++scene)
    {
        SCOPED_TRACE("scene " + std::to_string(scene));
        OfflineMix mix(*catalog_);
        ASSERT_TRUE(mix.Started());
        if (scene > 0)
            mix.Load(scene);
        int buttons = 0;
        mix.GetEngine().Scenes().ForEachObject(
            [&](SceneObject& object)
            {
                const Button* button = object.GetComponent<Button>();
                // The item bar's slots answer by lighting their frame.
                if (!button || object.name.starts_with("Slot"))
                    return;
                ++buttons;
                const bool clicks = std::ranges::any_of(
                    button->onClick,
                    [](const ButtonListener& l)
                    {
                        const AudioSource* source =
                            l.target ? l.target->GetComponent<AudioSource>() : nullptr;
                        const bool interfaceSound =
                            l.operation == "Play" && source && source->bus == "interface";
                        return interfaceSound || (l.operation == "PlaySound" && l.intArgument == 0);
                    });
                EXPECT_TRUE(clicks) << object.Path() << " makes no sound";
            });
        EXPECT_GT(buttons, 3);
    }
}

TEST_F(OfflineMixTest, TheSameRunMixesTheSameSamples)
{
    ASSERT_TRUE(catalog_);
    std::vector<float> runs[2];
    for (auto& run : runs)
    {
        OfflineMix mix(*catalog_);
        ASSERT_TRUE(mix.Started());
        mix.Load(1);
        run = mix.Run(2.0f);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

} // namespace
