// The desktop front end under a display (xvfb-run in the test suite): scene 0, a tap on level 1,
// a walk with the stick toward the coffee table, and the choice panel once the player looks at it;
// the creature, the capture, the fire, a close-up and a glow behind a wall.
#include "GameTypes.h"
#include "platform/Engine.h"
#include "platform/desktop/Png.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneCatalog.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace
{

const std::filesystem::path kScenes = EH_SCENES_DIR;
const std::filesystem::path kScripts = EH_FRONTEND_SCRIPTS;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::filesystem::path Shot(const std::string& name)
{
    return std::filesystem::path(EH_SHOTS_DIR) / name;
}

/// Renders `frames` frames with the real game binary and returns the saved picture. `script` is
/// a file of tests/app/frontend or a path.
eh::desktop::Picture Render(const std::string& name, int frames, const std::string& script = "",
                            int start = 0)
{
    std::filesystem::create_directories(EH_SHOTS_DIR);
    std::string command = std::string("'") + EH_GAME_BINARY + "' --screenshot '" +
                          Shot(name).string() + "' --frames " + std::to_string(frames) +
                          " --data-dir '" +
                          (std::filesystem::path(EH_SHOTS_DIR) / "data").string() + "'";
    if (!script.empty())
        command += " --script '" + (kScripts / script).string() + "'";
    if (start > 0)
        command += " --start " + std::to_string(start);
    command += " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    eh::desktop::Picture picture;
    std::string error;
    EXPECT_TRUE(eh::desktop::ReadPng(Shot(name).string(), picture, error)) << error;
    return picture;
}

glm::vec3 PixelAt(const eh::desktop::Picture& picture, glm::vec2 point)
{
    // Screen points count from the bottom; picture rows from the top.
    const int x = static_cast<int>(point.x);
    const int y = picture.height - 1 - static_cast<int>(point.y);
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
    return glm::vec3(picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]) / 255.0f;
}

size_t DistinctColours(const eh::desktop::Picture& picture)
{
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4 * 7)
        colours.insert(static_cast<uint32_t>(picture.rgba[i]) << 16 | picture.rgba[i + 1] << 8 |
                       picture.rgba[i + 2]);
    return colours.size();
}

/// A copy of script `base` with one more step, written beside the pictures; returns its path.
std::string WithStep(const std::string& base, const std::string& name, const std::string& step)
{
    std::ifstream in(kScripts / base);
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    script.insert(script.rfind(']'), ",\n  " + step + "\n");
    const std::filesystem::path path = std::filesystem::path(EH_SHOTS_DIR) / name;
    std::ofstream(path) << script;
    return path.string();
}

/// The pixels at which two pictures of one size differ, as screen points (origin bottom left).
std::vector<glm::ivec2> Differences(const eh::desktop::Picture& a, const eh::desktop::Picture& b)
{
    std::vector<glm::ivec2> points;
    if (a.rgba.size() != b.rgba.size())
        return points;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
    {
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
            a.rgba[i + 2] != b.rgba[i + 2])
        {
            const int pixel = static_cast<int>(i / 4);
            points.emplace_back(pixel % a.width, a.height - 1 - pixel / a.width);
        }
    }
    return points;
}

/// Where an object of level 1 is drawn on a 1280x720 screen, and its image's colour.
struct Placed
{
    glm::vec4 rect;
    glm::vec3 colour;
};

Placed PlaceInLevel1(const std::string& path)
{
    RegisterAllTypes();
    eh::Engine engine;
    std::vector<eh::SceneProblem> problems;
    const auto catalog = eh::SceneCatalog::Read(kScenes, problems);
    EXPECT_TRUE(catalog.has_value());
    catalog->Attach(engine);
    engine.GetInput().SetScreenSize({kWidth, kHeight});
    EXPECT_TRUE(engine.Scenes().LoadSceneNow(1));
    eh::SceneObject* object = engine.Scenes().Active().Find(path);
    EXPECT_NE(object, nullptr) << path;
    const auto* rect = object->GetComponent<eh::UiRect>();
    const auto* image = object->GetComponent<eh::Image>();
    EXPECT_TRUE(rect && image) << path;
    return {rect->ScreenRect({kWidth, kHeight}), glm::vec3(image->color)};
}

/// World positions of objects of a level, read from its scene.
std::vector<glm::vec3> PositionsInLevel(int level, const std::vector<std::string>& paths)
{
    RegisterAllTypes();
    eh::Engine engine;
    std::vector<eh::SceneProblem> problems;
    const auto catalog = eh::SceneCatalog::Read(kScenes, problems);
    EXPECT_TRUE(catalog.has_value());
    catalog->Attach(engine);
    EXPECT_TRUE(engine.Scenes().LoadSceneNow(level));
    std::vector<glm::vec3> positions;
    for (const std::string& path : paths)
    {
        eh::SceneObject* object = engine.Scenes().Active().Find(path);
        EXPECT_NE(object, nullptr) << path;
        positions.push_back(object ? object->GetTransform().Position() : glm::vec3(0.0f));
    }
    return positions;
}

bool Near(glm::vec3 a, glm::vec3 b)
{
    return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(0.06f)));
}

TEST(FrontendTest, TheMenuIsDrawn)
{
    const eh::desktop::Picture menu = Render("menu.png", 30);
    ASSERT_EQ(menu.width, kWidth);
    ASSERT_EQ(menu.height, kHeight);
    EXPECT_GT(DistinctColours(menu), 50u) << "not one colour: text, button and the room behind";
}

TEST(FrontendTest, LookingAtTheCoffeeTableShowsTheChoicePanel)
{
    const Placed panel = PlaceInLevel1("Canvas/OptionsPanel");
    const Placed answer = PlaceInLevel1("Canvas/OptionsPanel/FirstButton");
    const eh::desktop::Picture walked = Render("level1-walk.png", 150, "level1_walk.json");
    const eh::desktop::Picture choice = Render("level1-choice.png", 220, "level1_choice.json");
    EXPECT_GT(DistinctColours(walked), 200u);
    EXPECT_GT(DistinctColours(choice), 200u);

    // Just inside the panel's lower left corner, clear of its children, its own colour shows
    // when it is up, and the room shows before.
    const glm::vec2 corner = glm::vec2(panel.rect.x, panel.rect.y) + glm::vec2(4.0f);
    EXPECT_TRUE(Near(PixelAt(choice, corner), panel.colour));
    EXPECT_FALSE(Near(PixelAt(walked, corner), panel.colour));
    const glm::vec2 middle = glm::vec2(answer.rect.x + 10.0f, answer.rect.y + 10.0f);
    EXPECT_TRUE(Near(PixelAt(choice, middle), answer.colour));
}

constexpr int kCaptureWalking = 300; ///< frames: the creature comes through the hall door
constexpr int kCaptureHeight = 394;  ///< it rears up over the player, just before the blow

TEST(FrontendTest, TheCreatureWalksInAndTheCaptureMeetsItsFace)
{
    // The player looks down at the hearth when caught. Each picture is compared with the same
    // frame without the creature, so what differs is the creature alone.
    const std::string hide =
        R"step({"frame": FRAME, "do": "deactivate", "path": "Enemy(Clone)"})step";
    const auto without = [&](int frame)
    {
        std::string step = hide;
        step.replace(step.find("FRAME"), 5, std::to_string(frame));
        return WithStep("level1_capture.json", "capture_" + std::to_string(frame) + ".json", step);
    };
    const auto walking = Render("creature-walking.png", kCaptureWalking, "level1_capture.json", 1);
    const auto walkingAlone =
        Render("creature-walking-unseen.png", kCaptureWalking, without(kCaptureWalking), 1);
    EXPECT_GT(Differences(walking, walkingAlone).size(), 3000u) << "the creature is in view";

    const auto height = Render("capture.png", kCaptureHeight, "level1_capture.json", 1);
    const auto heightAlone =
        Render("capture-unseen.png", kCaptureHeight, without(kCaptureHeight), 1);
    const std::vector<glm::ivec2> creature = Differences(height, heightAlone);
    EXPECT_GT(creature.size(), static_cast<size_t>(kWidth * kHeight / 12)) << "close and large";
    // Around the middle of the screen (the aiming dot aside) the creature fills the view.
    const auto nearMiddle = std::count_if(creature.begin(), creature.end(),
                                          [](glm::ivec2 p) {
                                              return std::abs(p.x - kWidth / 2) < 40 &&
                                                     std::abs(p.y - kHeight / 2) < 40;
                                          });
    EXPECT_GT(nearMiddle, 80 * 80 / 2) << "the view meets the creature, not the floor it looked at";
}

TEST(FrontendTest, NoFlameFallsBelowTheHearth)
{
    // The camera at the armchair looks at the flames from the side, as the script aims it.
    const auto at = PositionsInLevel(
        1, {"House/LivingRoom/Armchair/Stand", "House/LivingRoom/Fireplace/Flames"});
    const glm::vec3 eye = at[0] + glm::vec3(0.0f, 1.6f, 0.0f);
    const glm::mat4 view = glm::lookAt(eye, at[1], glm::vec3(0, 1, 0));
    const glm::mat4 projection =
        glm::perspective(glm::radians(65.0f), float(kWidth) / float(kHeight), 0.05f, 60.0f);
    // The front edge of the hearth stone, which lies 0.08 m below the flames' origin and 0.575 m
    // nearer the room: a particle that fell through the floor would show below it (the old
    // fall took the particles 1.6 m down within a second); one behind it is hidden by the floor.
    const glm::vec3 hearth = at[1] + glm::vec3(0.0f, -0.08f, 0.575f);
    const auto screen = [&](glm::vec3 world)
    {
        const glm::vec4 clip = projection * view * glm::vec4(world, 1.0f);
        return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(kWidth, kHeight);
    };
    const float lowest = screen(hearth).y;
    // Only under the fireplace, between the ends of the hearth (1.8 m long).
    const float left = screen(hearth - glm::vec3(0.9f, 0, 0)).x;
    const float right = screen(hearth + glm::vec3(0.9f, 0, 0)).x;

    const auto burning = Render("fire.png", 60, "level1_fire.json", 1);
    std::string steps;
    for (const char* effect : {"Flames", "Flames/Sparks"})
        steps += std::string(steps.empty() ? "" : ",\n  ") +
                 R"({"frame": 60, "do": "call", "path": "House/LivingRoom/Fireplace/)" + effect +
                 R"(", "component": "ParticleEffect", "operation": "Stop"})";
    const auto out =
        Render("fire-stopped.png", 60, WithStep("level1_fire.json", "fire_stopped.json", steps), 1);
    const std::vector<glm::ivec2> particles = Differences(burning, out);
    ASSERT_GT(particles.size(), 500u) << "the flames are drawn";
    for (const glm::ivec2& p : particles)
    {
        if (p.x > left && p.x < right)
        {
            ASSERT_GE(static_cast<float>(p.y), lowest) << "a particle at " << p.x << ", " << p.y;
        }
    }
}

TEST(FrontendTest, ACloseUpShowsItsObjectWithoutTheHud)
{
    // Across the pause button's left edge the playing view steps from the room to the button;
    // in the close-up the room runs on across where the button was.
    const Placed pause = PlaceInLevel1("Canvas/GameplayPanel/PauseButton");
    const glm::vec2 inside = glm::vec2(pause.rect.x, pause.rect.y) + glm::vec2(6.0f, 20.0f);
    const glm::vec2 outside = inside - glm::vec2(12.0f, 0.0f);
    const auto step = [&](const eh::desktop::Picture& picture)
    { return glm::length(PixelAt(picture, inside) - PixelAt(picture, outside)); };
    const auto playing = Render("level1-hud.png", 60, "", 1);
    const auto closeUp = Render("closeup.png", 60, "level1_closeup.json", 1);
    EXPECT_GT(step(playing), 0.2f);
    EXPECT_LT(step(closeUp), 0.05f) << "the pause button is still drawn";
    EXPECT_GT(Differences(playing, closeUp).size(), static_cast<size_t>(kWidth * kHeight / 2))
        << "the close-up has the screen";
}

TEST(FrontendTest, AGlowBehindAWallChangesNoPixel)
{
    // From the pantry, the kitchen stove's glow lies behind the wall.
    const auto glowing = Render("stove.png", 60, "level2_stove.json", 2);
    const auto off =
        Render("stove-off.png", 60,
               WithStep("level2_stove.json", "stove_off.json",
                        R"({"frame": 12, "do": "deactivate", "path": "House/Kitchen/Stove/Glow"})"),
               2);
    EXPECT_EQ(Differences(glowing, off).size(), 0u);
}

} // namespace
