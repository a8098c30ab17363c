#include "platform/gl/Lightmap.h"
#include "support/HostileFiles.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using eh::desktop::LightmapLayout;
using eh::desktop::ParseLightmapLayout;

namespace
{

const char* kSixFaces = "[[0,0,0.1,0.1],[0.1,0,0.1,0.1],[0.2,0,0.1,0.1],"
                        "[0.3,0,0.1,0.1],[0.4,0,0.1,0.1],[0.5,0,0.1,0.1]]";

std::string Layout(const std::string& renderers, const std::string& lights = "[\"House/Lamp\"]",
                   const std::string& range = "4")
{
    return "{\"image\": \"L.png\", \"range\": " + range + ", \"lights\": " + lights +
           ", \"renderers\": " + renderers + "}";
}

TEST(LightmapLayoutTest, ReadsFacesAndBakedLights)
{
    LightmapLayout layout;
    std::string error;
    ASSERT_TRUE(ParseLightmapLayout(Layout(std::string("{\"House/Floor\": ") + kSixFaces + "}"),
                                    "L.json", layout, error))
        << error;
    EXPECT_EQ(layout.image, "L.png");
    EXPECT_FLOAT_EQ(layout.range, 4.0f);
    EXPECT_EQ(layout.lights.count("House/Lamp"), 1u);
    ASSERT_EQ(layout.renderers.count("House/Floor"), 1u);
    EXPECT_FLOAT_EQ(layout.renderers["House/Floor"][5].x, 0.5f);
}

TEST(LightmapLayoutTest, DamagedLayoutsNameTheFileAndEntry)
{
    const struct
    {
        const char* name;
        std::string text;
        const char* expected;
    } cases[] = {
        {"not json", "{", "L.json: needs an object"},
        {"no renderers", "{\"image\": \"L.png\", \"range\": 4, \"lights\": []}", "needs an object"},
        {"zero range", Layout("{}", "[]", "0"), "\"range\" must be above 0"},
        {"range beyond a float", Layout("{}", "[]", "1e39"), "\"range\" must be above 0"},
        {"light not a path", Layout("{}", "[3]"), "\"lights\" holds object paths"},
        {"five faces",
         Layout("{\"House/Wall\": [[0,0,0.1,0.1],[0,0,0.1,0.1],[0,0,0.1,0.1],"
                "[0,0,0.1,0.1],[0,0,0.1,0.1]]}"),
         "renderers: House/Wall: needs six rectangles"},
        {"outside the atlas",
         Layout("{\"House/Wall\": [[0.95,0,0.1,0.1],[0,0,0.1,0.1],[0,0,0.1,0.1],"
                "[0,0,0.1,0.1],[0,0,0.1,0.1],[0,0,0.1,0.1]]}"),
         "House/Wall"},
        {"a corner beyond a float",
         Layout("{\"House/Wall\": [[1e39,0,0.1,0.1],[0,0,0.1,0.1],[0,0,0.1,0.1],"
                "[0,0,0.1,0.1],[0,0,0.1,0.1],[0,0,0.1,0.1]]}"),
         "House/Wall"},
        {"empty rectangle",
         Layout("{\"House/Wall\": [[0,0,0,0.1],[0,0,0.1,0.1],[0,0,0.1,0.1],"
                "[0,0,0.1,0.1],[0,0,0.1,0.1],[0,0,0.1,0.1]]}"),
         "House/Wall"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LightmapLayout layout;
        std::string error;
        EXPECT_FALSE(ParseLightmapLayout(c.text, "L.json", layout, error));
        EXPECT_NE(error.find("L.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(LightmapTest, APipeOrADeviceInTheLayoutsPlaceIsRefusedNamingIt)
{
    const eh::test::ScratchFolder folder("lightmaps");
    folder.Fifo("Piped.json");
    folder.LinkTo("Endless.json", "/dev/zero");
    for (const std::string level : {"Piped", "Endless"})
    {
        SCOPED_TRACE(level);
        eh::desktop::Lightmap lightmap;
        std::string error;
        EXPECT_FALSE(lightmap.Load(folder.Path(), level, error));
        EXPECT_EQ(error.rfind((folder / (level + ".json")).string() + ": ", 0), 0u) << error;
        EXPECT_EQ(lightmap.Find("House/Floor"), nullptr) << "the level keeps dynamic light";
    }
    eh::desktop::Lightmap lightmap;
    std::string error;
    EXPECT_TRUE(lightmap.Load(folder.Path(), "Unbaked", error)) << "no layout: dynamic light";
}

/// The committed bakes read, and no two faces share texels: overlapping rectangles would spill
/// light from one face onto another. (art/build --check names a bake whose scene changed.)
TEST(LightmapLayoutTest, CommittedBakesReadWithoutOverlap)
{
    for (int level = 1; level <= 4; ++level)
    {
        const std::string name = "Level" + std::to_string(level);
        SCOPED_TRACE(name);
        std::ifstream in(std::string(EH_ASSETS_DIR) + "/lightmaps/" + name + ".json");
        ASSERT_TRUE(in);
        std::stringstream text;
        text << in.rdbuf();
        LightmapLayout layout;
        std::string error;
        ASSERT_TRUE(ParseLightmapLayout(text.str(), name + ".json", layout, error)) << error;
        ASSERT_GT(layout.renderers.size(), 20u) << "walls, floors and ceilings are baked";
        ASSERT_FALSE(layout.lights.empty());
        std::vector<glm::vec4> rects;
        for (const auto& [path, faces] : layout.renderers)
            rects.insert(rects.end(), faces.begin(), faces.end());
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
            {
                const glm::vec4 a = rects[i];
                const glm::vec4 b = rects[j];
                const bool apart = a.x + a.z <= b.x + 1e-6f || b.x + b.z <= a.x + 1e-6f ||
                                   a.y + a.w <= b.y + 1e-6f || b.y + b.w <= a.y + 1e-6f;
                ASSERT_TRUE(apart) << "rectangles " << i << " and " << j << " overlap";
            }
    }
}

} // namespace
