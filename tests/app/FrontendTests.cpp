// The desktop front end under a display (xvfb-run in the test suite): the menu with its key art,
// the level cards and the settings panel; in the levels, the choice panel with the outline of the
// piece aimed at, the item bar, a hint after the rewarded advertisement and the win panel; and
// the choice panel on phone screens from 4:3 to 21:9 and portrait. The pictures stay in
// EH_SHOTS_DIR for a person to look at.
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
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{

const std::filesystem::path kScenes = EH_SCENES_DIR;
const std::filesystem::path kScripts = EH_FRONTEND_SCRIPTS;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::filesystem::path ShotPath(const std::string& name)
{
    return std::filesystem::path(EH_SHOTS_DIR) / name;
}

/// How one picture is taken: screen size, data folder (its store) and extra options.
struct Shot
{
    int width = kWidth;
    int height = kHeight;
    std::string data = "data";
    std::string extra;
};

std::filesystem::path DataFolder(const std::string& name)
{
    return std::filesystem::path(EH_SHOTS_DIR) / name;
}

/// Writes a store into data folder `name`, replacing what it held.
void WriteStore(const std::string& name, const std::string& json)
{
    std::filesystem::remove_all(DataFolder(name));
    std::filesystem::create_directories(DataFolder(name));
    std::ofstream(DataFolder(name) / "store.json") << json;
}

/// Renders `frames` frames with the real game binary and returns the saved picture.
eh::desktop::Picture Render(const std::string& name, int frames, const std::string& script = "",
                            const Shot& shot = {})
{
    std::filesystem::create_directories(EH_SHOTS_DIR);
    std::string command = std::string("'") + EH_GAME_BINARY + "' --screenshot '" +
                          ShotPath(name).string() + "' --frames " + std::to_string(frames) +
                          " --width " + std::to_string(shot.width) + " --height " +
                          std::to_string(shot.height) + " --data-dir '" +
                          DataFolder(shot.data).string() + "' " + shot.extra;
    if (!script.empty())
        command += " --script '" + (kScripts / script).string() + "'";
    command += " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    eh::desktop::Picture picture;
    std::string error;
    EXPECT_TRUE(eh::desktop::ReadPng(ShotPath(name).string(), picture, error)) << error;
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

/// Where an object of scene `scene` is drawn on a `screen`-sized window, and its image's colour.
Placed Place(int scene, const std::string& path, glm::vec2 screen = {kWidth, kHeight})
{
    RegisterAllTypes();
    eh::Engine engine;
    std::vector<eh::SceneProblem> problems;
    const auto catalog = eh::SceneCatalog::Read(kScenes, problems);
    EXPECT_TRUE(catalog.has_value());
    catalog->Attach(engine);
    engine.Input().SetScreenSize(screen);
    EXPECT_TRUE(engine.Scenes().LoadSceneNow(scene));
    eh::SceneObject* object = engine.Scenes().Active().Find(path);
    EXPECT_NE(object, nullptr) << path;
    const auto* rect = object->GetComponent<eh::UiRect>();
    const auto* image = object->GetComponent<eh::Image>();
    EXPECT_TRUE(rect) << path;
    return {rect->ScreenRect(screen), image ? glm::vec3(image->color) : glm::vec3(0.0f)};
}

Placed PlaceInLevel1(const std::string& path, glm::vec2 screen = {kWidth, kHeight})
{
    return Place(1, path, screen);
}

bool Near(glm::vec3 a, glm::vec3 b)
{
    return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(0.06f)));
}

/// How many pixels in `rect` lie near `colour`.
int CountNear(const eh::desktop::Picture& picture, glm::vec4 rect, glm::vec3 colour)
{
    int count = 0;
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.w); ++y)
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.z); ++x)
            if (x >= 0 && y >= 0 && x < picture.width && y < picture.height &&
                Near(PixelAt(picture, {x, y}), colour))
                ++count;
    return count;
}

glm::vec4 Around(glm::vec2 centre, float half)
{
    return {centre.x - half, centre.y - half, 2 * half, 2 * half};
}

// The warm outline of the piece aimed at.
const glm::vec3 kOutline(1.0f, 0.86f, 0.42f);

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

    // Just inside the panel's lower edge, past its rounded corner and clear of its children, its
    // own colour shows when it is up, and the room shows before.
    const glm::vec2 corner = glm::vec2(panel.rect.x, panel.rect.y) + glm::vec2(40.0f, 8.0f);
    EXPECT_TRUE(Near(PixelAt(choice, corner), panel.colour));
    EXPECT_FALSE(Near(PixelAt(walked, corner), panel.colour));
    const glm::vec2 middle = glm::vec2(answer.rect.x + 10.0f, answer.rect.y + 10.0f);
    EXPECT_TRUE(Near(PixelAt(choice, middle), answer.colour));

    // The piece aimed at is outlined; with nothing aimed at, nothing is.
    const glm::vec4 centre = Around({kWidth / 2.0f, kHeight / 2.0f}, 160.0f);
    EXPECT_GT(CountNear(choice, centre, kOutline), 40) << "an outline around the magazine";
    EXPECT_EQ(CountNear(walked, centre, kOutline), 0);
}

TEST(FrontendTest, TheLevelCardsShowLockedUnlockedAndWonLevels)
{
    WriteStore("cards", R"({"Level": 1, "BestTime1": 83000})");
    const eh::desktop::Picture cards =
        Render("menu-levels.png", 40, "menu_levels.json", {kWidth, kHeight, "cards", ""});
    const Placed won = Place(0, "Canvas/LevelSelectPanel/Level1Button/Unlocked/Won");
    const Placed open = Place(0, "Canvas/LevelSelectPanel/Level2Button");
    const Placed locked = Place(0, "Canvas/LevelSelectPanel/Level3Button");
    // The tick's green disc on the won card, a light card for the open level and a dim one with
    // a padlock for the locked level.
    const glm::vec2 tick(won.rect.x + won.rect.z * 0.5f, won.rect.y + won.rect.w * 0.82f);
    EXPECT_TRUE(Near(PixelAt(cards, tick), {0.22f, 0.72f, 0.36f}));
    const glm::vec2 openEdge(open.rect.x + 12, open.rect.y + open.rect.w * 0.35f);
    const glm::vec2 lockedEdge(locked.rect.x + 12, locked.rect.y + locked.rect.w * 0.35f);
    EXPECT_GT(PixelAt(cards, openEdge).r, 0.8f);
    EXPECT_LT(PixelAt(cards, lockedEdge).r, 0.5f);
    int bright = 0;
    for (float y = locked.rect.y; y < locked.rect.y + locked.rect.w; ++y)
        for (float x = locked.rect.x; x < locked.rect.x + locked.rect.z; ++x)
            bright += PixelAt(cards, {x, y}).r > 0.5f ? 1 : 0;
    EXPECT_GT(bright, 1000) << "a light padlock on the dim card";
}

TEST(FrontendTest, AChangedSettingSurvivesARestart)
{
    // One run changes the settings through the panel; the next shows the panel untouched.
    const std::filesystem::path file = DataFolder("settings") / "settings.json";
    std::filesystem::remove_all(DataFolder("settings"));
    std::filesystem::create_directories(DataFolder("settings"));
    std::ofstream(file) << "{}";
    const Shot shot{kWidth, kHeight, "settings", "--settings '" + file.string() + "'"};
    const eh::desktop::Picture changed = Render("settings.png", 60, "menu_settings.json", shot);
    const eh::desktop::Picture restarted =
        Render("settings-restarted.png", 60, "menu_settings_open.json", shot);
    std::ofstream(file) << "{}";
    const eh::desktop::Picture fresh =
        Render("settings-default.png", 60, "menu_settings_open.json", shot);

    const Placed value = Place(0, "Canvas/SettingsPanel/Card/LookSensitivity/Value");
    const auto Region = [&](const eh::desktop::Picture& picture)
    {
        std::vector<glm::vec3> pixels;
        for (float y = value.rect.y; y < value.rect.y + value.rect.w; y += 2)
            for (float x = value.rect.x; x < value.rect.x + value.rect.z; x += 2)
                pixels.push_back(PixelAt(picture, {x, y}));
        return pixels;
    };
    EXPECT_EQ(Region(restarted), Region(changed)) << "1.2x again after the restart";
    EXPECT_NE(Region(fresh), Region(changed)) << "and not the default 1.0x";
}

TEST(FrontendTest, TheWinPanelShowsTheRun)
{
    std::filesystem::remove_all(DataFolder("win"));
    const eh::desktop::Picture win =
        Render("level1-win.png", 330, "level1_win.json", {kWidth, kHeight, "win", ""});
    const Placed summary = PlaceInLevel1("Canvas/LevelWinPannel/Summary");
    // The time and the best time in white and gold over the summary card.
    EXPECT_GT(CountNear(win, summary.rect, {1, 1, 1}), 100);
    EXPECT_GT(CountNear(win, summary.rect, {1.0f, 0.86f, 0.42f}), 100);
    std::ifstream store(DataFolder("win") / "store.json");
    const std::string kept((std::istreambuf_iterator<char>(store)), {});
    EXPECT_NE(kept.find("\"BestTime1\""), std::string::npos) << kept;
}

TEST(FrontendTest, AHintShowsAfterTheRewardedAdvertisement)
{
    const eh::desktop::Picture during = Render("level1-ad.png", 240, "level1_hint.json");
    const eh::desktop::Picture after = Render("level1-hint.png", 560, "level1_hint.json");
    const Placed card = PlaceInLevel1("Canvas/Hints/Card");
    const glm::vec2 inside(card.rect.x + card.rect.z * 0.5f, card.rect.y + 6);
    EXPECT_TRUE(Near(PixelAt(after, inside), card.colour));
    // The advertisement's screen is one opaque colour: nothing of the level shows through.
    EXPECT_TRUE(Near(PixelAt(during, {10, 10}), PixelAt(during, {kWidth - 10, kHeight / 2})));
    EXPECT_FALSE(Near(PixelAt(during, inside), card.colour));
}

TEST(FrontendTest, TheBarShowsTwoItemsAndMarksTheOneInHand)
{
    WriteStore("items", R"({"Level": 2})");
    const eh::desktop::Picture bar =
        Render("level3-items.png", 690, "level3_items.json", {kWidth, kHeight, "items", ""});
    const Placed first = Place(3, "Canvas/GameplayPanel/InventoryBar/Slot0");
    const Placed second = Place(3, "Canvas/GameplayPanel/InventoryBar/Slot1");
    const glm::vec4 frame0(first.rect.x, first.rect.y, 6, first.rect.w);
    const glm::vec4 frame1(second.rect.x, second.rect.y, 6, second.rect.w);
    EXPECT_GT(CountNear(bar, frame1, kOutline), 20) << "the selected slot's accent frame";
    EXPECT_EQ(CountNear(bar, frame0, kOutline), 0);
}

/// A phone screen shape and the choice panel laid out on it.
struct ScreenCase
{
    const char* name;
    int width, height;
};

class ScreenShapeTest : public ::testing::TestWithParam<ScreenCase>
{
};

TEST_P(ScreenShapeTest, ThePanelsFitTheScreenWithoutOverlapping)
{
    const ScreenCase& c = GetParam();
    const glm::vec2 screen(c.width, c.height);
    const Shot shot{c.width, c.height, "data", ""};
    const eh::desktop::Picture choice =
        Render(std::string("level1-choice-") + c.name + ".png", 220, "level1_choice.json", shot);
    ASSERT_EQ(choice.width, c.width);
    const auto inside = [&](glm::vec4 r)
    { return r.x >= 0 && r.y >= 0 && r.x + r.z <= screen.x && r.y + r.w <= screen.y; };
    const auto apart = [](glm::vec4 a, glm::vec4 b)
    { return a.x + a.z <= b.x || b.x + b.z <= a.x || a.y + a.w <= b.y || b.y + b.w <= a.y; };
    std::vector<glm::vec4> rects;
    for (const char* path : {"Canvas/OptionsPanel", "Canvas/GameplayPanel/InventoryBar",
                             "Canvas/GameplayPanel/PauseButton", "Canvas/GameplayPanel/HintButton",
                             "Canvas/Hints/Card", "Canvas/TutorialPanel/JoystickTut",
                             "Canvas/TutorialPanel/CameraTut"})
    {
        rects.push_back(PlaceInLevel1(path, screen).rect);
        EXPECT_TRUE(inside(rects.back())) << path;
    }
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_TRUE(apart(rects[i], rects[j])) << i << " and " << j;
    const Placed panel = PlaceInLevel1("Canvas/OptionsPanel", screen);
    const glm::vec2 edge = glm::vec2(panel.rect.x, panel.rect.y) + glm::vec2(40.0f, 8.0f);
    EXPECT_TRUE(Near(PixelAt(choice, edge), panel.colour));
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenShapeTest,
                         ::testing::Values(ScreenCase{"16x9", 1280, 720},
                                           ScreenCase{"20x9", 2400, 1080},
                                           ScreenCase{"4x3", 1024, 768},
                                           ScreenCase{"21x9", 2520, 1080},
                                           ScreenCase{"portrait", 1080, 2400}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
