/*
 * Checks when the social library calls back and how it treats repeated, failed and abandoned
 * initialisations. The fixture's callbacks store the frame number of each completion and the value
 * of each shown or hidden notice, and the tests step the engine by whole frames to see when these
 * arrive. The library is a shared instance, so it is reset before each test.
 */
#include "platform/libs/SocialLibrary.h"

#include "support/EngineFixture.h"

using namespace eh;
using namespace eh::test;

namespace
{

class SocialLibraryTest : public EngineFixture
{
protected:
    SocialLibraryTest() { social.Reset(); }

    void Initialise()
    {
        social.Initialize([this] { completions.push_back(GetEngine().time.frameCount); },
                          [this](bool shown) { hides.push_back(shown); });
    }

    SocialLibrary& social = SocialLibrary::Get();
    std::vector<uint64_t> completions;
    std::vector<bool> hides;
};

TEST_F(SocialLibraryTest, InitialisationFinishesOnTheMainThreadAfterItsFrames)
{
    struct Case
    {
        bool succeeds;
        int frames;
    };
    // With 3 frames asked for at frame N, two steps must bring nothing and the third must complete
    // at N + 3. A failing initialisation completes on the same schedule.
    for (const Case c : {Case{true, 1}, Case{false, 1}, Case{true, 3}})
    {
        SCOPED_TRACE(std::to_string(c.succeeds) + " after " + std::to_string(c.frames));
        social.Reset();
        completions.clear();
        social.SetBehaviour(SocialBehaviour{c.succeeds, c.frames});
        const uint64_t asked = GetEngine().time.frameCount;
        Initialise();
        EXPECT_TRUE(completions.empty()) << "never inside the call";
        Step(c.frames - 1);
        EXPECT_TRUE(completions.empty());
        Step(1);
        EXPECT_EQ(completions, std::vector<uint64_t>{asked + c.frames});
        EXPECT_EQ(social.IsInitialized(), c.succeeds);
        // Further frames show that the callback is not repeated.
        Step(5);
        EXPECT_EQ(completions.size(), 1u);
    }
}

TEST_F(SocialLibraryTest, InitialiseAgainIsIgnoredUnlessTheFirstFailed)
{
    social.SetBehaviour(SocialBehaviour{false, 1});
    Initialise();
    Initialise();
    Step(2);
    EXPECT_EQ(completions.size(), 1u) << "the second call came while the first was under way";

    social.SetBehaviour(SocialBehaviour{true, 1});
    Initialise();
    Step(1);
    EXPECT_EQ(completions.size(), 2u) << "a failed initialisation may be tried again";
    EXPECT_TRUE(social.IsInitialized());
    Initialise();
    Step(2);
    EXPECT_EQ(completions.size(), 2u);
    // Ignored calls are counted too: two at first, one retry and one after success make 4, against
    // two completions.
    EXPECT_EQ(social.InitializeCount(), 4);
}

TEST_F(SocialLibraryTest, AccountWithoutApplicationIdFailsToInitialise)
{
    social.Configure(SocialAccount{"", "token"}, SocialBehaviour{});
    Initialise();
    Step(1);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_FALSE(social.IsInitialized());
}

TEST_F(SocialLibraryTest, ActivationCountsOnlyOnceInitialisedAndHideIsToldNextFrame)
{
    social.ActivateApp();
    Initialise();
    Step(1);
    social.ActivateApp();
    // The activation made before initialisation is dropped, not kept for later.
    EXPECT_EQ(social.ActivationCount(), 1);

    social.SetGameShown(false);
    social.SetGameShown(true);
    EXPECT_TRUE(hides.empty());
    Step(1);
    // Both changes were made within one frame, and both are told, in order, without being merged.
    EXPECT_EQ(hides, (std::vector<bool>{false, true}));
}

TEST_F(SocialLibraryTest, ResetDropsAnInitialisationUnderWay)
{
    Initialise();
    social.Reset();
    Step(3);
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(social.IsInitialized());
}

} // namespace
