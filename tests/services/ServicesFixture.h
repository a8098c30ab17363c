#pragma once

#include "platform/libs/AdsLibrary.h"
#include "platform/libs/AnalyticsLibrary.h"
#include "platform/libs/SocialLibrary.h"
#include "services/AdsManager.h"
#include "services/FacebookManager.h"
#include "services/GAManager.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace eh::test
{

/// Scene 0 with the three start-up services and an empty level scene 1. Log lines and design
/// events go into one journal in the order they happen; the advertising library runs on a manual
/// clock moved on by each frame's time.
class ServicesTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        adsBehaviour.initLatency = 0.5;
        adsBehaviour.loadLatency = 1.0;
        adsBehaviour.adDuration = 5.0;
    }

    void TearDown() override
    {
        // An episode end still pending would leak into the next test through the static flag.
        Frame();
        AnalyticsLibrary::Get().RemoveSink(analyticsSink_);
        Log::RemoveSink(logSink_);
    }

    /// Starts the libraries and loads scene 0.
    void StartGame()
    {
        AdsLibrary::Get().Configure(AdsAccount{}, adsBehaviour);
        AdsLibrary::Get().UseManualClock();
        SocialLibrary::Get().Configure(SocialAccount{}, social);
        logSink_ =
            Log::AddSink([this](LogKind, std::string_view text) { Note(std::string(text)); });
        analyticsSink_ = AnalyticsLibrary::Get().AddSink(
            [this](const AnalyticsEvent& event)
            {
                if (event.kind == AnalyticsEvent::Kind::Design)
                    Note(event.name);
            });
        GetEngine().Scenes().SetScenes(
            {"Menu", "Level1"},
            [](int index, Scene& scene)
            {
                if (index == 0)
                {
                    scene.CreateObject("AdsManager").AddComponent<AdsManager>();
                    scene.CreateObject("GAManager").AddComponent<GAManager>();
                    scene.CreateObject("FacebookManager").AddComponent<FacebookManager>();
                }
                return true;
            });
        GetEngine().Scenes().LoadSceneNow(0);
    }

    /// One frame: the library's time moves on first, then the engine runs the frame.
    void Frame(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            AdsLibrary::Get().AdvanceClock(kFrame);
            Step();
        }
    }
    void Seconds(float seconds) { Frame(static_cast<int>(seconds / kFrame + 0.5f)); }

    /// Scene 0 is up and the advertising library's initialisation has reached the main thread.
    void StartReady()
    {
        StartGame();
        Seconds(0.6f);
        ASSERT_TRUE(Contains("AdMob:Initialized"));
        Seconds(1.1f);
        ASSERT_TRUE(Contains("rAd:Loaded"));
        ClearJournal();
    }

    std::vector<std::string> Journal()
    {
        std::lock_guard lock(mutex_);
        return journal_;
    }
    void ClearJournal()
    {
        std::lock_guard lock(mutex_);
        journal_.clear();
    }
    bool Contains(const std::string& entry) { return Count(entry) > 0; }
    int Count(const std::string& entry)
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count(journal_.begin(), journal_.end(), entry));
    }

    AdsManager& Ads() { return *AdsManager::Instance; }

    AdsBehaviour adsBehaviour;
    SocialBehaviour social;

private:
    void Note(std::string entry)
    {
        std::lock_guard lock(mutex_);
        journal_.push_back(std::move(entry));
    }

    std::mutex mutex_;
    std::vector<std::string> journal_;
    int logSink_ = 0;
    int analyticsSink_ = 0;
};

} // namespace eh::test
