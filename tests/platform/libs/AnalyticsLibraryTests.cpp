#include "platform/libs/AnalyticsLibrary.h"

#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using namespace eh;
using namespace eh::test;
namespace fs = std::filesystem;

namespace
{

class AnalyticsLibraryTest : public EngineFixture
{
protected:
    AnalyticsLibraryTest()
    {
        // mkdtemp writes its chosen letters over the six X characters in place, so it needs a
        // mutable string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "eh-analytics-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        file_ = folder_ / "data" / "analytics.jsonl";
        analytics.Reset();
        analytics.SetEventFile(file_);
        analytics.AddSink(
            [this](const AnalyticsEvent& event)
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(event);
            });
    }
    ~AnalyticsLibraryTest() override
    {
        // The sink captured this and the library outlives the fixture, so the reset runs while
        // mutex_ and seen_ still exist.
        analytics.Reset();
        fs::remove_all(folder_);
    }

    std::vector<std::string> FileLines() const
    {
        std::vector<std::string> lines;
        // The file is read without closing the library first, so an event must be readable there
        // once its call has returned. A missing file gives an empty list.
        std::ifstream in(file_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Design events appear under their raw name and ad events as their Describe() text, so one
    // list checks the order across both kinds.
    std::vector<std::string> SeenNames()
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> names;
        for (const auto& event : seen_)
            names.push_back(event.kind == AnalyticsEvent::Kind::Design ? event.name
                                                                       : event.Describe());
        return names;
    }

    AnalyticsLibrary& analytics = AnalyticsLibrary::Get();
    fs::path folder_;
    fs::path file_;
    std::mutex mutex_;
    std::vector<AnalyticsEvent> seen_;
};

TEST_F(AnalyticsLibraryTest, AFullFileIsKeptAsideOnceAndANewOneStarted)
{
    // A file just under the cap (an older one already aside): the next event starts a new file,
    // the full one replaces the older, and the events after it go to the new file.
    fs::create_directories(file_.parent_path());
    const std::string filler(AnalyticsLibrary::kMaxFileBytes - 10, 'x');
    std::ofstream(file_) << filler;
    const fs::path aside = file_.string() + ".1";
    std::ofstream(aside) << "the oldest events\n";
    analytics.Initialize();
    analytics.NewDesignEvent("first");
    analytics.NewDesignEvent("second");
    EXPECT_EQ(fs::file_size(aside), filler.size()) << "the full file is the one kept aside";
    EXPECT_EQ(FileLines(),
              (std::vector<std::string>{R"({"n":1,"type":"design","name":"first"})",
                                        R"({"n":2,"type":"design","name":"second"})"}));
    // Writing on past the cap in one run rotates again, and never keeps more than two files.
    const std::string name(1000, 'n');
    for (int i = 0; i < 1200; ++i)
        analytics.NewDesignEvent(name);
    EXPECT_LE(fs::file_size(file_), static_cast<uintmax_t>(AnalyticsLibrary::kMaxFileBytes));
    EXPECT_LE(fs::file_size(aside), static_cast<uintmax_t>(AnalyticsLibrary::kMaxFileBytes));
    EXPECT_GT(fs::file_size(file_) + fs::file_size(aside), 1000000u);
    EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), fs::directory_iterator()),
              2);
}

TEST_F(AnalyticsLibraryTest, EventsReachTheFileAndTheSinksInOrder)
{
    analytics.Initialize();
    analytics.NewDesignEvent("Level1started");
    analytics.NewAdEvent(AdAction::Loaded, AdType::Interstitial, "admob", "pub/1");
    analytics.NewAdEvent(AdAction::RewardReceived, AdType::RewardedVideo, "admob", "pub/2");
    analytics.NewDesignEvent(" Level Win 10 ");

    EXPECT_EQ(SeenNames(), (std::vector<std::string>{
                               "Level1started", "ad loaded interstitial admob",
                               "ad reward_received rewarded_video admob", " Level Win 10 "}));
    // The number n starts at 1 and runs on across both kinds of event.
    EXPECT_EQ(FileLines(),
              (std::vector<std::string>{
                  R"({"n":1,"type":"design","name":"Level1started"})",
                  R"({"n":2,"type":"ad","action":"loaded","adType":"interstitial",)"
                  R"("network":"admob","placement":"pub/1"})",
                  R"({"n":3,"type":"ad","action":"reward_received","adType":"rewarded_video",)"
                  R"("network":"admob","placement":"pub/2"})",
                  R"({"n":4,"type":"design","name":" Level Win 10 "})",
              }));
    EXPECT_EQ(seen_[1].Describe().find("pub/1"), std::string::npos)
        << "the printed form leaves the unit identifier out";
}

TEST_F(AnalyticsLibraryTest, EventFileAndItsFolderArePrivateWhateverTheUmask)
{
    // With a mask of 0 the test sees the modes the library asked for: a file opened with 0666
    // shows as 0666, where a mask of 022 would hide it as 0644. The mask belongs to the process,
    // so it is put back.
    const mode_t previous = ::umask(0);
    analytics.Initialize();
    analytics.NewDesignEvent("Level1started");
    ::umask(previous);
    const auto mode = [](const fs::path& path)
    {
        struct stat status
        {
        };
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        return status.st_mode & 0777;
    };
    EXPECT_EQ(mode(file_.parent_path()), 0700u);
    EXPECT_EQ(mode(file_), 0600u);
    EXPECT_EQ(FileLines().size(), 1u);
}

TEST_F(AnalyticsLibraryTest, EventsBeforeInitialiseAreHeldAndDeliveredInOrder)
{
    analytics.NewDesignEvent("AdMob:Init");
    analytics.NewDesignEvent("Level0started");
    EXPECT_TRUE(SeenNames().empty());
    EXPECT_FALSE(fs::exists(file_));
    analytics.Initialize();
    analytics.NewDesignEvent("after");
    // A second Initialize must not deliver the held events again: the totals stay at three.
    analytics.Initialize();
    EXPECT_EQ(SeenNames(), (std::vector<std::string>{"AdMob:Init", "Level0started", "after"}));
    EXPECT_EQ(FileLines().size(), 3u);
    EXPECT_EQ(analytics.InitializeCount(), 2);
}

TEST_F(AnalyticsLibraryTest, EventsFromSeveralThreadsKeepOneOrderInFileAndSinks)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    analytics.Initialize();
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kEach; ++i)
                    analytics.NewDesignEvent(std::to_string(t) + ":" + std::to_string(i));
            });
    for (auto& sender : senders)
        sender.join();

    const auto names = SeenNames();
    const auto lines = FileLines();
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kThreads * kEach));
    ASSERT_EQ(lines.size(), names.size());
    // next[t] is the index expected next from thread t. The threads may interleave freely, as in
    // 2:0, 0:0, 2:1, but within one thread a lost, doubled or swapped event breaks the count.
    std::vector<int> next(kThreads, 0);
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ(lines[i], seen_[i].ToJsonLine());
        EXPECT_EQ(seen_[i].number, i + 1);
        // stoi stops at the colon, so "3:17" gives thread 3.
        const int thread = std::stoi(names[i]);
        EXPECT_EQ(names[i], std::to_string(thread) + ":" + std::to_string(next[thread]++));
    }
}

TEST_F(AnalyticsLibraryTest, UnwritableFileIsOneErrorAndSinksStillGetEvents)
{
    // A folder standing at the file's own path makes opening it for writing fail, whatever rights
    // the user has.
    fs::create_directories(file_);
    analytics.Initialize();
    analytics.NewDesignEvent("one");
    analytics.NewDesignEvent("two");
    Step(1);
    EXPECT_EQ(SeenNames(), (std::vector<std::string>{"one", "two"}));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(file_.string()), std::string::npos) << Errors()[0];
}

TEST_F(AnalyticsLibraryTest, MissingKeysAreReportedOnce)
{
    analytics.Configure(AnalyticsAccount{"", ""});
    analytics.Initialize();
    analytics.NewDesignEvent("kept");
    Step(1);
    // The account problem costs one error line, and the event still reaches the sink.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("key"), std::string::npos);
    EXPECT_EQ(SeenNames(), std::vector<std::string>{"kept"});
}

} // namespace
