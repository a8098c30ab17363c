// Listens to the game's own scenes through the mixer, frame by frame as the screenshot command's
// offline mix does.

#include "GameTypes.h"
#include "app/HeadlessRunner.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "services/AudioManager.h"

#include <algorithm>
#include <cmath>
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

TEST_F(OfflineMixTest, EachLevelHasAmbience)
{
    ASSERT_TRUE(catalog_);
    for (int level = 1; level <= 4; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        OfflineMix mix(*catalog_);
        ASSERT_TRUE(mix.Started());
        mix.Load(level);
        ASSERT_EQ(mix.GetEngine().Scenes().ActiveIndex(), level);
        mix.Run(2.0f); // the menu's theme fades out, the room tone in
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
