// The desktop front end under a display (xvfb-run in the test suite): scene 0, a tap on level 1,
// a walk with the stick toward the coffee table, and the choice panel once the player looks at it.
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
#include <gtest/gtest.h>
#include <set>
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

/// Renders `frames` frames with the real game binary and returns the saved picture.
eh::desktop::Picture Render(const std::string& name, int frames, const std::string& script = "")
{
    std::filesystem::create_directories(EH_SHOTS_DIR);
    std::string command = std::string("'") + EH_GAME_BINARY + "' --screenshot '" +
                          Shot(name).string() + "' --frames " + std::to_string(frames) +
                          " --data-dir '" +
                          (std::filesystem::path(EH_SHOTS_DIR) / "data").string() + "'";
    if (!script.empty())
        command += " --script '" + (kScripts / script).string() + "'";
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
    engine.Input().SetScreenSize({kWidth, kHeight});
    EXPECT_TRUE(engine.Scenes().LoadSceneNow(1));
    eh::SceneObject* object = engine.Scenes().Active().Find(path);
    EXPECT_NE(object, nullptr) << path;
    const auto* rect = object->GetComponent<eh::UiRect>();
    const auto* image = object->GetComponent<eh::Image>();
    EXPECT_TRUE(rect && image) << path;
    return {rect->ScreenRect({kWidth, kHeight}), glm::vec3(image->color)};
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

} // namespace
