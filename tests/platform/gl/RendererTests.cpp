// The renderer under a display (xvfb-run in the test suite): what it draws again and what it
// keeps from frame to frame, told by its draw counts.
#include "platform/desktop/Window.h"
#include "platform/gl/Renderer.h"
#include "platform/render/Camera.h"
#include "platform/render/FrozenFrame.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace
{

constexpr glm::ivec2 kSize{320, 180};

/// A room's worth of the world: a camera looking at a box on a floor, under a lamp.
class RendererTest : public eh::test::EngineFixture
{
protected:
    void SetUp() override
    {
        eh::desktop::WindowDesc desc;
        desc.width = kSize.x;
        desc.height = kSize.y;
        desc.hidden = true;
        desc.vsync = false;
        std::string error;
        ASSERT_TRUE(window.Open(desc, error)) << "no display (run under xvfb-run): " << error;
        eh::desktop::RenderSettings settings;
        settings.assets = EH_ASSETS_DIR;
        settings.tier = eh::GraphicsTier::Medium;
        ASSERT_TRUE(renderer.Init(settings, error)) << error;
        eh::SceneObject& camera = Spawn("Camera");
        camera.tag = "MainCamera";
        camera.AddComponent<eh::Camera>();
        camera.GetTransform().SetPosition({0, 1.6f, 3});
        camera.GetTransform().LookAt({0, 0.5f, 0});
        Spawn("Lamp").AddComponent<eh::Light>().range = 8.0f;
        World().Find("Lamp")->GetTransform().SetPosition({1, 2.4f, 1});
        box = &Spawn("Box");
        box->AddComponent<eh::MeshRenderer>();
        box->GetTransform().SetPosition({0, 0.5f, 0});
        eh::SceneObject& floor = Spawn("Floor");
        floor.AddComponent<eh::MeshRenderer>();
        floor.GetTransform().SetLocalScale({6, 0.1f, 6});
    }

    int Draws()
    {
        renderer.DrawFrame(GetEngine().Scenes(), kSize, eh::desktop::Overlay{});
        return renderer.Stats().drawCalls;
    }

    eh::desktop::Window window;
    eh::desktop::Renderer renderer;
    eh::SceneObject* box = nullptr;
};

TEST_F(RendererTest, TheShadowMapIsDrawnAgainOnlyWhenWhatCastsInItChanges)
{
    const int first = Draws();
    const int still = Draws();
    EXPECT_EQ(still, 2) << "the box and the floor, the shadow map kept";
    EXPECT_EQ(first, still + 2) << "the box and the floor cast in the first map";
    box->GetTransform().SetPosition({0.2f, 0.5f, 0});
    EXPECT_EQ(Draws(), first) << "a caster moved";
    EXPECT_EQ(Draws(), still);
    World().Find("Lamp")->GetTransform().SetPosition({1, 2.4f, 0.8f});
    EXPECT_EQ(Draws(), first) << "the light moved";
    box->SetActive(false);
    EXPECT_EQ(Draws(), 1 + 1) << "a caster left: the floor, and the floor again in the map";
}

TEST_F(RendererTest, AFrozenFrameStopsTheWorldUntilItGoes)
{
    Draws();
    eh::SceneObject& panel = Spawn("Panel");
    panel.AddComponent<eh::FrozenFrame>();
    EXPECT_GT(Draws(), 0) << "the frame it keeps is drawn once more";
    EXPECT_EQ(Draws(), 0);
    box->GetTransform().SetPosition({0.2f, 0.5f, 0});
    EXPECT_EQ(Draws(), 0) << "nothing of the world is drawn under it";
    panel.SetActive(false);
    EXPECT_GT(Draws(), 0);
}

} // namespace
