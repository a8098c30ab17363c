/*
 * Checks that the advertising, analytics and social services start once, outlive the scene that
 * created them and pass their calls on. The fixture's scene 0 creates all three, so loading it
 * again offers a second copy of each, which must give way to the registered one. Counters in the
 * libraries show whether anything was initialised twice, while the journal shows what was logged
 * or sent.
 */
#include "services/GAManager.h"

#include "services/FacebookManager.h"
#include "services/ServicesFixture.h"

#include <memory>
#include <string>
#include <vector>

using namespace eh;
using namespace eh::test;

namespace
{

TEST_F(ServicesTest, LoadingSceneZeroAgainKeepsTheFirstServices)
{
    StartReady();
    AdsManager* ads = AdsManager::Instance.Get();
    GAManager* analytics = GAManager::Instance.Get();
    FacebookManager* social = FacebookManager::instance.Get();
    // Holding a share keeps this ad alive, so an equal pointer later means the same ad and not a
    // new one at a reused address.
    const std::shared_ptr<FullScreenAd> interstitial = ads->interstitial;

    GetEngine().Scenes().LoadSceneNow(1);
    Frame();
    GetEngine().Scenes().LoadSceneNow(0);
    Frame(2);

    EXPECT_EQ(AdsManager::Instance.Get(), ads);
    EXPECT_EQ(GAManager::Instance.Get(), analytics);
    EXPECT_EQ(FacebookManager::instance.Get(), social);
    EXPECT_EQ(ads->interstitial, interstitial);
    EXPECT_EQ(AdsLibrary::Get().InitializeCount(), 1);
    // One full-screen and one rewarded ad; a second manager that got as far as creating its own
    // would raise this.
    EXPECT_EQ(AdsLibrary::Get().CreatedAdCount(), 2);
    EXPECT_EQ(AnalyticsLibrary::Get().InitializeCount(), 1);
    EXPECT_EQ(SocialLibrary::Get().InitializeCount(), 1);
    // StartReady cleared the journal after the first start, so any entry here would come from a
    // copy.
    EXPECT_EQ(Count("ZQ >> Init Ads Manager"), 0);

    int copies = 0;
    GetEngine().Scenes().ForEachObject(
        [&](SceneObject& object)
        {
            // Adds 1 for each object that carries at least one service. Copies left in place would
            // bring the total to 6.
            copies += object.GetComponent<AdsManager>() || object.GetComponent<GAManager>() ||
                      object.GetComponent<FacebookManager>();
        });
    EXPECT_EQ(copies, 3) << "the new copies removed their own scene objects";

    ClearJournal();
    ads->showInstertitial();
    // The request is the telling entry: before initialisation, a show writes only "iAd:Show".
    EXPECT_EQ(Journal(), (std::vector<std::string>{"iAd:Show", "iAd:Request"}))
        << "the registered service is still ready";
}

TEST_F(ServicesTest, ServicesSurviveALevelLoad)
{
    StartReady();
    GetEngine().Scenes().LoadSceneNow(1);
    Frame();

    ASSERT_TRUE(AdsManager::Instance);
    ASSERT_TRUE(GAManager::Instance);
    ASSERT_TRUE(FacebookManager::instance);
    GAManager::Instance->NewDesignEvent("Level1started");
    EXPECT_TRUE(Contains("Level1started"));
}

TEST_F(ServicesTest, DesignEventNamesPassThroughUnchanged)
{
    StartGame();
    Frame();
    ClearJournal();

    // The spaces at either end and the digits would reveal any trimming or rewriting of names.
    for (const char* name : {"Level10started", " Level Win 3 ", "Level Lose0"})
    {
        GAManager::Instance->NewDesignEvent(name);
    }

    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"Level10started", " Level Win 3 ", "Level Lose0"}));
}

TEST_F(ServicesTest, SocialLibraryInitialisesOnceAndSignalsActivation)
{
    StartGame();
    Frame(3);

    EXPECT_EQ(Count("Facebook Sdk initialized"), 1);
    EXPECT_EQ(SocialLibrary::Get().InitializeCount(), 1);
    EXPECT_EQ(SocialLibrary::Get().ActivationCount(), 1);
}

TEST_F(ServicesTest, SocialLibraryFailureIsOnlyLogged)
{
    // Has to be set before StartGame, which hands these settings to the library.
    social.initSucceeds = false;
    StartGame();
    Frame(3);

    EXPECT_EQ(Count("Failed to Initialize the Facebook SDK"), 1);
    EXPECT_FALSE(Contains("Facebook Sdk initialized"));
    EXPECT_EQ(SocialLibrary::Get().ActivationCount(), 0);
}

TEST_F(ServicesTest, AlreadyInitialisedSocialLibraryIsActivatedOnceAtWake)
{
    SocialLibrary::Get().Configure(SocialAccount{}, social);
    SocialLibrary::Get().Initialize([] {}, [](bool) {});
    // Lets initialisation finish before the manager exists, so the manager wakes to a library that
    // is already up.
    Step(3);
    ASSERT_TRUE(SocialLibrary::Get().IsInitialized());

    Spawn("FacebookManager").AddComponent<FacebookManager>();
    Step(3);

    EXPECT_EQ(SocialLibrary::Get().InitializeCount(), 1);
    EXPECT_EQ(SocialLibrary::Get().ActivationCount(), 1);
    // StartGame was not called, so the journal has no sink; the engine fixture's own log is
    // searched instead.
    EXPECT_EQ(CountLines("Facebook Sdk initialized"), 0);
}

} // namespace
