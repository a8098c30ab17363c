#include "level/ViewController.h"
#include "support/CaseNames.h"
#include "support/EngineFixture.h"

namespace
{

struct SwitchCase
{
    bool followActive;
    bool topDownActive;
    bool followAfter;
    bool topDownAfter;
};

class ViewControllerTest : public eh::test::EngineFixture,
                           public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(ViewControllerTest, SwitchCameraTogglesOnTheFollowViewsOwnFlag)
{
    const SwitchCase& c = GetParam();
    eh::SceneObject& follow = Spawn("Follow");
    eh::SceneObject& topDown = Spawn("TopDown");
    follow.SetActive(c.followActive);
    topDown.SetActive(c.topDownActive);
    ViewController& views = Spawn("Views").AddComponent<ViewController>();
    views.followView = follow;
    views.topDownView = topDown;

    views.switchCamera();

    EXPECT_EQ(follow.ActiveSelf(), c.followAfter);
    EXPECT_EQ(topDown.ActiveSelf(), c.topDownAfter);
}

INSTANTIATE_TEST_SUITE_P(FourStates, ViewControllerTest,
                         ::testing::Values(SwitchCase{true, false, false, true},
                                           SwitchCase{false, true, true, false},
                                           SwitchCase{false, false, true, false},
                                           SwitchCase{true, true, false, true}),
                         [](const auto& info)
                         {
                             return std::string(info.param.followActive ? "Follow" : "NoFollow") +
                                    (info.param.topDownActive ? "TopDown" : "NoTopDown");
                         });

} // namespace
