// What a player sees of the house, under a display (xvfb-run in the test suite): each level's
// first view and each object the player can study, seen from where the player stands for it,
// each on the OpenGL 3.3 context and on the OpenGL ES 3.0 one, which must agree. Every picture
// must show a lit room, not one flat colour and not a surface burnt out to white. The pictures
// stay in the build folder's shots/art (docs/screenshots holds a copy, see the README).
#include "GameTypes.h"
#include "platform/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/gl/Png.h"
#include "platform/scene/SceneCatalog.h"
#include "platform/scene/SceneManager.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace
{

const std::filesystem::path kShots = std::filesystem::path(EH_SHOTS_DIR) / "art";

struct Shot
{
    std::string name;
    std::string arguments; ///< given to the game after the screenshot options
};

/// Runs the game for one picture; returns it (empty when the game failed).
eh::desktop::Picture Take(const Shot& shot)
{
    const std::filesystem::path file = kShots / (shot.name + ".png");
    const std::string command = std::string("'") + EH_GAME_BINARY + "' --screenshot '" +
                                file.string() + "' --data-dir '" + (kShots / "data").string() +
                                "' " + shot.arguments + " > /dev/null 2>&1";
    eh::desktop::Picture picture;
    std::string error;
    if (std::system(command.c_str()) != 0 || !eh::desktop::ReadPng(file.string(), picture, error))
        return {};
    return picture;
}

/// Takes the pictures four at a time (one game process each).
std::vector<eh::desktop::Picture> TakeAll(const std::vector<Shot>& shots)
{
    std::filesystem::create_directories(kShots);
    std::vector<eh::desktop::Picture> pictures(shots.size());
    for (size_t first = 0; first < shots.size(); first += 4)
    {
        std::vector<std::future<eh::desktop::Picture>> running;
        for (size_t i = first; i < std::min(first + 4, shots.size()); ++i)
            running.push_back(std::async(std::launch::async, Take, shots[i]));
        for (size_t i = 0; i < running.size(); ++i)
            pictures[first + i] = running[i].get();
    }
    return pictures;
}

float Luminance(const eh::desktop::Picture& p, size_t pixel)
{
    const unsigned char* c = &p.rgba[pixel * 4];
    return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
}

/// Checks that a picture shows a lit scene: many colours, some light, nothing burnt out.
void ExpectAPlayerCanSeeTheRoom(const eh::desktop::Picture& picture, const std::string& name)
{
    SCOPED_TRACE(name);
    ASSERT_EQ(picture.width * picture.height * 4, static_cast<int>(picture.rgba.size()));
    ASSERT_GT(picture.width, 0) << "the game did not save the picture";
    const size_t pixels = picture.rgba.size() / 4;
    std::set<uint32_t> colours;
    size_t white = 0;
    double sum = 0.0;
    // The choice panel's pale buttons fill the lower half when the player studies an object:
    // burnt-out surfaces are counted above it.
    const size_t upper = pixels / 2;
    for (size_t i = 0; i < pixels; ++i)
    {
        const float y = Luminance(picture, i);
        sum += y;
        white += i < upper && y > 200.0f;
        if (i % 7 == 0)
            colours.insert(static_cast<uint32_t>(picture.rgba[i * 4]) << 16 |
                           picture.rgba[i * 4 + 1] << 8 | picture.rgba[i * 4 + 2]);
    }
    // Textured, lit surfaces have many shades: about one sampled pixel in 60 has its own.
    EXPECT_GT(colours.size(), pixels / 7 / 65) << "textured, lit surfaces have many shades";
    EXPECT_GT(sum / pixels, 12.0) << "too dark to see anything";
    // A lamp's glow is small; a wall lit to white is not.
    EXPECT_LT(static_cast<double>(white) / upper, 0.06) << "burnt out to white";
}

/// The mean difference of two pictures per channel, in levels of 255.
double MeanDifference(const eh::desktop::Picture& a, const eh::desktop::Picture& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    return sum / static_cast<double>(a.rgba.size());
}

/// The first part of `object` on a physics layer (the interaction layer: what the player points
/// at), else the object itself.
const eh::SceneObject& PointedPart(const eh::SceneObject& object)
{
    for (const auto& child : object.Children())
    {
        if (child->layer != 0)
            return *child;
        if (const eh::SceneObject& found = PointedPart(*child); &found != child.get())
            return found;
    }
    return object;
}

struct Studied
{
    std::string object; ///< its path; the player stands at its "Stand" child
    std::string part;   ///< what the player looks at
};

/// The objects of a level a player studies from a stand: each with a "Stand" child, and shown
/// when the level starts (what is hidden until found is studied once found).
std::vector<Studied> StudiedObjects(int level)
{
    RegisterAllTypes();
    eh::Engine engine;
    std::vector<eh::SceneProblem> problems;
    const auto catalog = eh::SceneCatalog::Read(EH_SCENES_DIR, problems);
    EXPECT_TRUE(catalog.has_value());
    catalog->Attach(engine);
    EXPECT_TRUE(engine.Scenes().LoadSceneNow(level));
    std::vector<Studied> studied;
    engine.Scenes().ForEachObject(
        [&](eh::SceneObject& object)
        {
            if (object.name == "Stand" && object.Parent() && object.ActiveInHierarchy())
                studied.push_back({object.Parent()->Path(), PointedPart(*object.Parent()).Path()});
        });
    return studied;
}

std::string ScriptLookingAt(const std::string& name, const Studied& target)
{
    const std::filesystem::path file = kShots / (name + ".json");
    std::ofstream(file) << R"({"steps": [
  {"frame": 20, "do": "placePlayer", "path": ")"
                        << target.object << R"(/Stand"},
  {"frame": 21, "do": "aimCamera", "path": ")"
                        << target.part << R"("}
]})";
    return file.string();
}

/// Each shot on the OpenGL 3.3 context followed by the same on the OpenGL ES 3.0 one.
std::vector<Shot> OnBothContexts(const std::vector<Shot>& shots)
{
    std::vector<Shot> both;
    for (const Shot& shot : shots)
    {
        both.push_back(shot);
        both.push_back({shot.name + "-gles", shot.arguments + " --gles"});
    }
    return both;
}

/// Takes each shot on both contexts: every picture shows the room, and the two agree.
void ExpectLitAndTheSameOnBothContexts(const std::vector<Shot>& shots)
{
    const std::vector<Shot> both = OnBothContexts(shots);
    const auto pictures = TakeAll(both);
    for (size_t i = 0; i < both.size(); i += 2)
    {
        ExpectAPlayerCanSeeTheRoom(pictures[i], both[i].name);
        ASSERT_EQ(pictures[i].rgba.size(), pictures[i + 1].rgba.size()) << both[i + 1].name;
        // The same shaders on both: only rounding in the driver may differ.
        EXPECT_LT(MeanDifference(pictures[i], pictures[i + 1]), 1.5) << both[i + 1].name;
    }
}

TEST(FrontendArtTest, EveryLevelOpensOnTheRoomAndBothContextsAgree)
{
    std::vector<Shot> shots;
    for (int level = 1; level <= 4; ++level)
        for (const std::string tier : {"", "low", "medium"})
            shots.push_back({"level" + std::to_string(level) + (tier.empty() ? "" : "-" + tier),
                             "--start " + std::to_string(level) + " --frames 45" +
                                 (tier.empty() ? "" : " --graphics " + tier)});
    ExpectLitAndTheSameOnBothContexts(shots);
}

TEST(FrontendArtTest, TheLowTiersFewerPixelsLeaveTheInterfaceSharp)
{
    // The low tier shades a smaller picture and stretches it over the window; the interface is
    // drawn over it at the window's resolution, so the pause button is the one every tier draws.
    const auto pictures = TakeAll({{"level1-ui-low", "--start 1 --frames 45 --graphics low"},
                                   {"level1-ui-high", "--start 1 --frames 45 --graphics high"}});
    ASSERT_EQ(pictures[0].width, 1280);
    ASSERT_EQ(pictures[1].width, 1280);
    double sum = 0.0;
    int samples = 0;
    for (int y = 32; y < 72; ++y)
        for (int x = 1207; x < 1247; ++x)
            for (int channel = 0; channel < 3; ++channel)
            {
                const size_t at = (static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4;
                sum += std::abs(pictures[0].rgba[at + channel] - pictures[1].rgba[at + channel]);
                ++samples;
            }
    // Stretched from the smaller picture, its bars' edges would differ by about 4 levels.
    EXPECT_LT(sum / samples, 2.0);
}

TEST(FrontendArtTest, EachStudiedObjectIsSeenFromItsStandOnBothContexts)
{
    std::vector<Shot> shots;
    for (int level = 1; level <= 4; ++level)
        for (const Studied& studied : StudiedObjects(level))
        {
            const std::string& path = studied.object;
            std::string name =
                "level" + std::to_string(level) + "-" + path.substr(path.find_last_of('/') + 1);
            shots.push_back({name, "--start " + std::to_string(level) +
                                       " --frames 45 --width 960 --height 540 --script '" +
                                       ScriptLookingAt(name, studied) + "'"});
        }
    ASSERT_GT(shots.size(), 12u) << "each level has its objects to study";
    ExpectLitAndTheSameOnBothContexts(shots);
}

} // namespace
