#include "GameTypes.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/EngineFixture.h"

#include <glm/gtc/quaternion.hpp>

using namespace eh;
using namespace eh::test;

namespace
{

void ExpectNear(glm::vec3 got, glm::vec3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

/// Counts visibility callbacks.
class VisibilityProbe : public Component
{
public:
    // The order of the calls is kept as well as their number: true for becoming visible, false for
    // becoming invisible.
    void OnBecameVisible() override { events.push_back(true); }
    void OnBecameInvisible() override { events.push_back(false); }
    std::vector<bool> events;
};

class RenderTest : public EngineFixture
{
protected:
    RenderTest() { RegisterAllTypes(); }

    /// The main camera at `position`, turned `yaw` degrees about the vertical.
    Camera& MainCamera(glm::vec3 position, float yaw = 0.0f)
    {
        SceneObject& object = Spawn("Camera");
        // The tag is what makes this the main camera; the visibility test takes it away again to
        // leave the scene without one.
        object.tag = "MainCamera";
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetRotation(math::Euler({0, yaw, 0}));
        return object.AddComponent<Camera>();
    }
};

TEST_F(RenderTest, CameraMapsViewportAndWorldBothWays)
{
    Camera& camera = MainCamera({1, 2, 3}, 90.0f);
    // The third viewport coordinate is the distance along the forward direction, so 0 gives the
    // camera's own position whatever the first two are.
    ExpectNear(camera.ViewportPointToWorld({0.5f, 0.5f, 0.0f}), {1, 2, 3});
    ExpectNear(camera.ViewportPointToWorld({0.5f, 0.5f, 4.0f}),
               glm::vec3(1, 2, 3) + camera.Forward() * 4.0f);
    // An unturned camera looks along -Z, and a yaw of 90 degrees about +Y turns that to -X.
    ExpectNear(camera.Forward(), {-1, 0, 0});
    for (const glm::vec3 viewport :
         {glm::vec3(0, 0, 1), glm::vec3(1, 1, 5), glm::vec3(0.2f, 0.9f, 2)})
    {
        ExpectNear(camera.WorldToViewport(camera.ViewportPointToWorld(viewport)), viewport);
    }
    // The top edge of the view is half the vertical field of view above forward.
    const glm::vec3 top = camera.ViewportPointToWorld({0.5f, 1.0f, 1.0f}) - glm::vec3(1, 2, 3);
    EXPECT_NEAR(math::Angle(top, camera.Forward()), 30.0f, 1e-3f);
}

TEST(CameraTest, APortraitScreenOpensTheViewUpToALimit)
{
    struct Case
    {
        // Width divided by height, so values under 1 are upright screens. Zero must give the plain
        // 60 degrees rather than a division by zero.
        float aspect;
        // For 0.45, tan 30 / 0.45 is about 1.283, which is a full angle of about 104 degrees, so
        // the limit of 100 applies.
        float expected;
    };
    // 60 degrees high on landscape screens and a square one; upright, as wide as the square
    // screen shows (tan 30 / 0.8 gives 71.7), and never beyond 100 on a tall phone.
    for (const Case c : {Case{16.0f / 9.0f, 60.0f}, Case{1.0f, 60.0f}, Case{0.8f, 71.7f},
                         Case{0.45f, 100.0f}, Case{0.0f, 60.0f}})
        EXPECT_NEAR(Camera::VerticalFieldOfViewFor(60.0f, c.aspect), c.expected, 0.1f) << c.aspect;
}

TEST_F(RenderTest, APortraitScreenWidensTheDrawnView)
{
    Camera& camera = MainCamera({0, 0, 0});
    // 1080 / 2400 is 0.45. The size is set after the camera is made, so the camera must follow the
    // current screen and not the one it started with.
    GetEngine().Input().SetScreenSize({1080, 2400});
    // The middle of the right edge, one unit ahead: tan 50 * 0.45 is about 0.536, an angle of
    // about 28.2 degrees from forward.
    const glm::vec3 side = camera.ViewportPointToWorld({1.0f, 0.5f, 1.0f});
    // Half the width seen: 28 degrees at 100 high on a 0.45 screen, not the 15 of a keyhole.
    EXPECT_NEAR(math::Angle(side, camera.Forward()), 28.0f, 0.5f);
    // The way back must use the same widened angle, or the round trip would land on another
    // viewport point.
    const glm::vec3 corner = camera.ViewportPointToWorld({0.9f, 0.2f, 3.0f});
    ExpectNear(camera.WorldToViewport(corner), {0.9f, 0.2f, 3.0f});
}

TEST_F(RenderTest, FrustumTestSeesBoxesInFrontOnly)
{
    struct Case
    {
        const char* name;
        glm::vec3 centre, half;
        bool seen;
    };
    const Case cases[] = {
        {"in front", {0, 0, -5}, {0.5f, 0.5f, 0.5f}, true},
        {"behind", {0, 0, 5}, {0.5f, 0.5f, 0.5f}, false},
        {"far to the right", {30, 0, -5}, {0.5f, 0.5f, 0.5f}, false},
        {"wide enough to reach into view", {30, 0, -5}, {26.0f, 0.5f, 0.5f}, true},
        {"past the far plane", {0, 0, -500}, {1, 1, 1}, false},
        {"around the camera", {0, 0, 0.5f}, {0.6f, 0.6f, 0.6f}, true},
    };
    Camera& camera = MainCamera({0, 0, 0});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(camera.SeesBox(c.centre, c.half), c.seen) << c.centre.x << " " << c.centre.z;
    }
}

TEST_F(RenderTest, BoundsFollowScaleAndRotation)
{
    SceneObject& object = Spawn("Table");
    object.GetTransform().SetPosition({1, 0, 0});
    object.GetTransform().SetLocalScale({2, 1, 1});
    object.GetTransform().SetRotation(math::Euler({0, 90, 0}));
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.offset = {0, 1, 0};
    glm::vec3 centre;
    glm::vec3 half;
    renderer.Bounds(centre, half);
    ExpectNear(centre, {1, 1, 0});
    // A unit box scaled by 2 along x has half extents (1, 0.5, 0.5); the quarter turn about y
    // swaps x and z.
    ExpectNear(half, {0.5f, 0.5f, 1.0f});
}

// The box is asked for every frame and kept between; every change must still reach it.
TEST_F(RenderTest, BoundsFollowEveryChangeAfterTheFirstAsk)
{
    SceneObject& parent = Spawn("Shelf");
    SceneObject& object = Spawn("Book");
    object.SetParent(&parent);
    auto& renderer = object.AddComponent<MeshRenderer>();
    const auto bounds = [&]
    {
        glm::vec3 centre;
        glm::vec3 half;
        renderer.Bounds(centre, half);
        return std::pair{centre, half};
    };
    // The first ask matters: it gives the renderer a box to keep, which the changes below must
    // each replace.
    ExpectNear(bounds().first, {0, 0, 0});
    object.GetTransform().SetPosition({1, 0, 0});
    ExpectNear(bounds().first, {1, 0, 0});
    // The renderer's own object is not touched here, so a parent's move must reach the kept box of
    // its child.
    parent.GetTransform().SetPosition({0, 2, 0});
    ExpectNear(bounds().first, {1, 2, 0});
    renderer.offset = {0, 0, 3};
    ExpectNear(bounds().first, {1, 2, 3});
    renderer.size = {4, 2, 2};
    ExpectNear(bounds().second, {2, 1, 1});
    // With the Mesh shape the box comes from the vertices: x runs from 0 to 2, so the centre is 1,
    // plus 1 for the object's position. The size set above does not stretch it.
    renderer.shape = PrimitiveShape::Mesh;
    renderer.vertices = {{0, 0, 0}, {2, 0, 0}};
    ExpectNear(bounds().first, {2, 2, 3});
    // Written in place, so the vertex count stays the same and only the contents tell that
    // something changed. The centre moves to 4 / 2 + 1 = 3.
    renderer.vertices[1] = {4, 0, 0};
    ExpectNear(bounds().first, {3, 2, 3});
    renderer.shape = PrimitiveShape::Box;
    ExpectNear(bounds().first, {1, 2, 3});
}

TEST_F(RenderTest, VisibilityCallbacksFireOnChangeOnly)
{
    MainCamera({0, 0, 0});
    SceneObject& seen = Spawn("SpawnPoint");
    seen.GetTransform().SetPosition({0, 0, -5});
    seen.AddComponent<MeshRenderer>();
    auto& probe = seen.AddComponent<VisibilityProbe>();
    SceneObject& hidden = Spawn("Behind");
    hidden.GetTransform().SetPosition({0, 0, 5});
    hidden.AddComponent<MeshRenderer>();
    auto& hiddenProbe = hidden.AddComponent<VisibilityProbe>();

    // Several steps with nothing moving must still give one callback, not one per frame.
    Step(3);
    EXPECT_EQ(probe.events, std::vector<bool>({true}));
    EXPECT_TRUE(hiddenProbe.events.empty()); // a first test reports only a visible renderer

    seen.GetTransform().SetPosition({0, 0, 5});
    Step(2);
    seen.GetTransform().SetPosition({0, 0, -5});
    Step(2);
    EXPECT_EQ(probe.events, std::vector<bool>({true, false, true}));

    // Without a main camera nothing is visible.
    GetEngine().Scenes().FindWithTag("MainCamera")->tag = "Untagged";
    // Losing the camera counts as a change for the object that was seen, but not for the one that
    // never was.
    Step(2);
    EXPECT_EQ(probe.events, std::vector<bool>({true, false, true, false}));
    EXPECT_TRUE(hiddenProbe.events.empty());
}

TEST_F(RenderTest, ParticleEffectPlaysOnEnableAndStopsAfterItsDuration)
{
    SceneObject& object = Spawn("FeedingEffect");
    // Inactive before the component is added, so that playback starts with the later activation
    // and not with AddComponent.
    object.SetActive(false);
    auto& effect = object.AddComponent<ParticleEffect>();
    effect.duration = 0.5f;
    EXPECT_FALSE(effect.IsPlaying());
    object.SetActive(true);
    EXPECT_TRUE(effect.IsPlaying());
    StepSeconds(0.4f);
    EXPECT_TRUE(effect.IsPlaying());
    // 0.4 + 0.2 = 0.6 s in total, past the duration of 0.5 s.
    StepSeconds(0.2f);
    EXPECT_FALSE(effect.IsPlaying());

    effect.loop = true;
    effect.Play();
    StepSeconds(2.0f);
    EXPECT_TRUE(effect.IsPlaying());
    // After 2 s of looping the elapsed time must have started over, staying below one duration.
    EXPECT_LT(effect.Elapsed(), 0.5f);
    object.SetActive(false);
    EXPECT_FALSE(effect.IsPlaying());
}

} // namespace
