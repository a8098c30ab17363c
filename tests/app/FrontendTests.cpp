// The desktop front end under a display (xvfb-run in the test suite): the menu with its key art,
// the level cards and the settings panel; in the levels, the choice panel with the outline of the
// piece aimed at, the item bar, a hint after the rewarded advertisement and the win panel; and
// the choice panel on phone screens from 4:3 to 21:9 and portrait. The pictures stay in
// EH_SHOTS_DIR for a person to look at. The creature, the capture, the fire, a close-up and a
// glow behind a wall too.
#include "GameTypes.h"
#include "platform/Engine.h"
#include "platform/gl/Png.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneCatalog.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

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
    std::string extra{};
    int start = 0; ///< a level to start in, as `--start` does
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

// Script steps that the pictures below and the tests that look at them share.
std::string HideCreatureAt(int frame)
{
    return R"step({"frame": )step" + std::to_string(frame) +
           R"step(, "do": "deactivate", "path": "Enemy(Clone)"})step";
}
std::string StopTheFire()
{
    std::string steps;
    for (const char* effect : {"Flames", "Flames/Sparks"})
        steps += std::string(steps.empty() ? "" : ",\n  ") +
                 R"({"frame": 60, "do": "call", "path": "House/LivingRoom/Fireplace/)" + effect +
                 R"(", "component": "ParticleEffect", "operation": "Stop"})";
    return steps;
}
const char* const kHideVent =
    R"({"frame": 31, "do": "deactivate", "path": "House/Kitchen/DrawerUnit/Vent"})";
const char* const kStoveOff =
    R"({"frame": 12, "do": "deactivate", "path": "House/Kitchen/Stove/Glow"})";

constexpr int kCaptureWalking = 300; ///< frames: the creature comes through the hall door
constexpr int kCaptureHeight = 394;  ///< it rears up over the player, just before the blow

struct ScreenCase
{
    const char* name;
    int width, height;
};
const ScreenCase kPhoneShapes[] = {{"16x9", 1280, 720},
                                   {"20x9", 2400, 1080},
                                   {"4x3", 1024, 768},
                                   {"21x9", 2520, 1080},
                                   {"portrait", 1080, 2400}};

/// A picture the tests look at, taken before any test runs: pictures of one script, screen,
/// data folder and options come from one game run (`--screenshots`), and the runs go several
/// at a time. A test that asks `Render` for a picture of this list gets it at once.
struct Planned
{
    std::string name;
    int frames;
    std::string script = ""; ///< in EH_FRONTEND_SCRIPTS; "" for none
    Shot shot = {};
    /// One more step for `script`: the run plays the copy `stepFile` that WithStep makes.
    std::string stepFile = "";
    std::string step = "";
    /// For a named data folder: the store it starts with ("" for none); it starts empty anyway.
    std::string store = "";
};

/// Adding a picture is one line here (then `Render` it in the test with the same name and frames).
std::vector<Planned> PlannedPictures()
{
    std::vector<Planned> pictures = {
        {"menu.png", 30},
        {"level1-walk.png", 150, "level1_walk.json"},
        {"level1-choice.png", 220, "level1_choice.json"},
        {"menu-levels.png",
         40,
         "menu_levels.json",
         {.data = "cards"},
         "",
         "",
         R"({"Level": 1, "BestTime1": 83000})"},
        {"level1-win.png", 372, "level1_win.json", {.data = "win"}},
        {"level1-ad.png", 240, "level1_hint.json"},
        {"level1-hint.png", 560, "level1_hint.json"},
        {"level3-items.png",
         690,
         "level3_items.json",
         {.data = "items"},
         "",
         "",
         R"({"Level": 2})"},
        {"level1-item-flight.png", 214, "level1_items.json", {.data = "flight"}},
        {"level1-item-landed.png", 300, "level1_items.json", {.data = "flight"}},
        {"creature-walking.png", kCaptureWalking, "level1_capture.json", {.start = 1}},
        {"capture.png", kCaptureHeight, "level1_capture.json", {.start = 1}},
        {"capture-held.png", 420, "level1_capture.json", {.start = 1}},
        {"capture-held-later.png", 440, "level1_capture.json", {.start = 1}},
        {"capture-card.png", 520, "level1_capture.json", {.start = 1}},
        {"creature-walking-unseen.png",
         kCaptureWalking,
         "level1_capture.json",
         {.start = 1},
         "capture_300.json",
         HideCreatureAt(kCaptureWalking)},
        {"capture-unseen.png",
         kCaptureHeight,
         "level1_capture.json",
         {.start = 1},
         "capture_394.json",
         HideCreatureAt(kCaptureHeight)},
        {"fire.png", 60, "level1_fire.json", {.extra = "--graphics medium", .start = 1}},
        {"fire-stopped.png",
         60,
         "level1_fire.json",
         {.extra = "--graphics medium", .start = 1},
         "fire_stopped.json",
         StopTheFire()},
        {"level1-hud.png", 60, "", {.start = 1}},
        {"closeup.png", 60, "level1_closeup.json", {.start = 1}},
        {"vent.png", 116, "level2_vent.json", {.start = 2}},
        {"vent-hidden.png", 116, "level2_vent.json", {.start = 2}, "vent_hidden.json", kHideVent},
        {"stove.png", 60, "level2_stove.json", {.start = 2}},
        {"stove-off.png", 60, "level2_stove.json", {.start = 2}, "stove_off.json", kStoveOff},
    };
    for (const ScreenCase& c : kPhoneShapes)
        pictures.push_back({std::string("level1-choice-") + c.name + ".png",
                            220,
                            "level1_choice.json",
                            {c.width, c.height}});
    return pictures;
}

/// What one planned picture came to.
struct Taken
{
    int frames = 0;
    eh::desktop::Picture picture;
    std::string failure; ///< why there is no picture, with the command
};

std::string ScriptPath(const Planned& planned)
{
    if (!planned.step.empty())
        return WithStep(planned.script, planned.stepFile, planned.step);
    return planned.script.empty() ? "" : (kScripts / planned.script).string();
}

/// The game's command line for `shot` with `script`, without the screenshot options.
std::string GameOptions(const Shot& shot, const std::string& data, const std::string& script)
{
    std::string options = " --width " + std::to_string(shot.width) + " --height " +
                          std::to_string(shot.height) + " --data-dir '" +
                          DataFolder(data).string() + "' " + shot.extra;
    if (!script.empty())
        options += " --script '" + script + "'";
    if (shot.start > 0)
        options += " --start " + std::to_string(shot.start);
    return options;
}

/// Runs the game once for `group` (pictures of one script and shot, by frames), reading each.
void TakeGroup(const std::vector<const Planned*>& group, const std::string& data,
               std::map<std::string, Taken>& taken)
{
    const Planned& last = *group.back();
    std::string command = std::string("'") + EH_GAME_BINARY + "' --screenshot '" +
                          ShotPath(last.name).string() + "' --frames " +
                          std::to_string(last.frames);
    // One picture a frame; another planned at the same frame is a copy of it.
    std::map<int, std::filesystem::path> byFrame{{last.frames, ShotPath(last.name)}};
    std::string more;
    for (const Planned* planned : group)
        if (byFrame.emplace(planned->frames, ShotPath(planned->name)).second)
            more += (more.empty() ? "" : ",") + std::to_string(planned->frames) + ":" +
                    ShotPath(planned->name).string();
    if (!more.empty())
        command += " --screenshots '" + more + "'";
    command += GameOptions(last.shot, data, ScriptPath(last)) + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    for (const Planned* planned : group)
    {
        std::error_code copied;
        if (status == 0 && byFrame.at(planned->frames) != ShotPath(planned->name))
            std::filesystem::copy_file(byFrame.at(planned->frames), ShotPath(planned->name),
                                       std::filesystem::copy_options::overwrite_existing, copied);
        Taken& result = taken[planned->name];
        result.frames = planned->frames;
        std::string error;
        if (status != 0)
            result.failure = "exit status " + std::to_string(status) + " of " + command;
        else if (!eh::desktop::ReadPng(ShotPath(planned->name).string(), result.picture, error))
            result.failure = error + " from " + command;
    }
}

/// Takes every planned picture, several game runs at a time.
std::map<std::string, Taken> TakePlanned()
{
    std::filesystem::create_directories(EH_SHOTS_DIR);
    std::map<std::string, std::vector<const Planned*>> groups;
    static const std::vector<Planned> planned = PlannedPictures();
    for (const Planned& picture : planned)
    {
        const Shot& shot = picture.shot;
        const std::string key = ScriptPath(picture) + "|" + std::to_string(shot.width) + "x" +
                                std::to_string(shot.height) + "|" + shot.data + "|" + shot.extra +
                                "|" + std::to_string(shot.start);
        groups[key].push_back(&picture);
    }
    struct Run
    {
        std::vector<const Planned*> pictures;
        std::string data;
    };
    std::vector<Run> runs;
    for (auto& [key, pictures] : groups)
    {
        std::sort(pictures.begin(), pictures.end(),
                  [](const Planned* a, const Planned* b) { return a->frames < b->frames; });
        // The shared default folder becomes one of each run's own, so that runs at once never
        // share a store.
        const std::string& named = pictures.front()->shot.data;
        const std::string data =
            named == Shot{}.data ? named + "-" + std::to_string(runs.size()) : named;
        std::filesystem::remove_all(DataFolder(data));
        if (const std::string& store = pictures.front()->store; !store.empty())
            WriteStore(data, store);
        runs.push_back({pictures, data});
    }
    // The longest runs first, so that the last to finish are short.
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b)
              { return a.pictures.back()->frames > b.pictures.back()->frames; });
    std::map<std::string, Taken> taken;
    std::mutex mutex;
    std::atomic<size_t> next{0};
    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 3, 2u, 6u);
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back(
            [&]
            {
                for (size_t i = next++; i < runs.size(); i = next++)
                {
                    std::map<std::string, Taken> one;
                    TakeGroup(runs[i].pictures, runs[i].data, one);
                    std::lock_guard lock(mutex);
                    taken.merge(one);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    return taken;
}

/// The planned pictures, taken on first use (all of them at once).
const std::map<std::string, Taken>& PlannedTaken()
{
    static const std::map<std::string, Taken> taken = TakePlanned();
    return taken;
}

/// Renders `frames` frames with the real game binary and returns the saved picture; a planned
/// picture of that name comes from the runs that took them all.
eh::desktop::Picture Render(const std::string& name, int frames, const std::string& script = "",
                            const Shot& shot = {})
{
    if (const auto found = PlannedTaken().find(name); found != PlannedTaken().end())
    {
        EXPECT_EQ(found->second.frames, frames) << name << ": planned with other frames";
        EXPECT_TRUE(found->second.failure.empty()) << found->second.failure;
        return found->second.picture;
    }
    std::filesystem::create_directories(EH_SHOTS_DIR);
    std::string command =
        std::string("'") + EH_GAME_BINARY + "' --screenshot '" + ShotPath(name).string() +
        "' --frames " + std::to_string(frames) +
        GameOptions(shot, shot.data, script.empty() ? "" : (kScripts / script).string()) +
        " > /dev/null 2>&1";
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

/// The share of pixels in `rect` far from the region's middle colour: near nothing for a plain
/// slot, a good part of it for a slot with a picture in it.
float Unlike(const eh::desktop::Picture& picture, glm::vec4 rect)
{
    std::vector<glm::vec3> pixels;
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.w); ++y)
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.z); ++x)
            pixels.push_back(PixelAt(picture, {x, y}));
    if (pixels.empty())
        return 0.0f;
    glm::vec3 middle;
    for (int channel = 0; channel < 3; ++channel)
    {
        std::vector<float> values;
        for (const glm::vec3& p : pixels)
            values.push_back(p[channel]);
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        middle[channel] = values[values.size() / 2];
    }
    const auto far =
        std::count_if(pixels.begin(), pixels.end(),
                      [&](const glm::vec3& p) { return glm::length(p - middle) > 0.2f; });
    return static_cast<float>(far) / static_cast<float>(pixels.size());
}

/// A slot's inside, clear of its frame and rounded corners.
glm::vec4 Inner(glm::vec4 rect)
{
    return {rect.x + rect.z * 0.15f, rect.y + rect.w * 0.15f, rect.z * 0.7f, rect.w * 0.7f};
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

    // The values shown: 1.2x, 80 % and Medium again after the restart, not the defaults.
    for (const char* row : {"LookSensitivity", "MusicVolume", "Graphics"})
    {
        const Placed value = Place(0, std::string("Canvas/SettingsPanel/Card/") + row + "/Value");
        const auto Region = [&](const eh::desktop::Picture& picture)
        {
            std::vector<glm::vec3> pixels;
            for (float y = value.rect.y; y < value.rect.y + value.rect.w; y += 2)
                for (float x = value.rect.x; x < value.rect.x + value.rect.z; x += 2)
                    pixels.push_back(PixelAt(picture, {x, y}));
            return pixels;
        };
        EXPECT_EQ(Region(restarted), Region(changed)) << row;
        EXPECT_NE(Region(fresh), Region(changed)) << row;
    }
    // The whole card is on screen with its eight rows, held upright too.
    const glm::vec2 portrait(1080, 2400);
    for (const glm::vec2 screen : {glm::vec2(kWidth, kHeight), portrait})
    {
        const glm::vec4 card = Place(0, "Canvas/SettingsPanel/Card", screen).rect;
        const glm::vec4 title = Place(0, "Canvas/SettingsPanel/Title", screen).rect;
        const glm::vec4 back = Place(0, "Canvas/SettingsPanel/BackButton", screen).rect;
        EXPECT_TRUE(card.x >= 0 && card.x + card.z <= screen.x) << screen.x;
        EXPECT_LE(card.y + card.w, title.y) << screen.x;
        EXPECT_GE(card.y, back.y + back.w) << screen.x;
    }
}

TEST(FrontendTest, AnOptionOverridesASettingForOneRunOnly)
{
    // Muted music and low graphics from the command line; the player turns the effects down.
    const std::filesystem::path file = DataFolder("override") / "settings.json";
    std::filesystem::remove_all(DataFolder("override"));
    std::filesystem::create_directories(DataFolder("override"));
    std::ofstream(file) << R"({"audio": {"musicVolume": 0.7}})";
    const std::string script = WithStep(
        "menu_settings_open.json", "override.json",
        R"({"time": 0.6, "do": "tap", "path": "Canvas/SettingsPanel/Card/EffectsVolume/Quieter"})");
    const eh::desktop::Picture low = Render("settings-override.png", 60, "",
                                            {kWidth, kHeight, "override",
                                             "--settings '" + file.string() +
                                                 "' --music-volume 0 --graphics low "
                                                 "--look-sensitivity 2.5 --script '" +
                                                 script + "'"});
    // The low tier draws the interface's text as the others do (white, not smudges).
    const Placed title = Place(0, "Canvas/SettingsPanel/Title");
    EXPECT_GT(CountNear(low, title.rect, {1, 1, 1}), 300);
    std::ifstream in(file);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(saved.find("\"musicVolume\": 0.7"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"effectsVolume\": 0.9"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"graphics\": \"high\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"lookSensitivity\": 1.0"), std::string::npos) << saved;
}

TEST(FrontendTest, TheWinPanelShowsTheRun)
{
    // The panel shows at frame 300; its card has come in over the still 1.2 s later.
    const eh::desktop::Picture win =
        Render("level1-win.png", 372, "level1_win.json", {kWidth, kHeight, "win", ""});
    const Placed summary = PlaceInLevel1("Canvas/LevelWinPannel/Summary");
    // The time and the best time in white and gold over the summary card.
    EXPECT_GT(CountNear(win, summary.rect, {1, 1, 1}), 100);
    EXPECT_GT(CountNear(win, summary.rect, {1.0f, 0.86f, 0.42f}), 100);
    // The room stands still behind the card, not a flat screen: its top rows keep many shades.
    eh::desktop::Picture top = win;
    top.height = kHeight / 8;
    top.rgba.resize(static_cast<size_t>(kWidth) * top.height * 4);
    EXPECT_GT(DistinctColours(top), 200u);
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
    const eh::desktop::Picture bar =
        Render("level3-items.png", 690, "level3_items.json", {kWidth, kHeight, "items", ""});
    const Placed first = Place(3, "Canvas/GameplayPanel/InventoryBar/Slot0");
    const Placed second = Place(3, "Canvas/GameplayPanel/InventoryBar/Slot1");
    const glm::vec4 frame0(first.rect.x, first.rect.y, 6, first.rect.w);
    const glm::vec4 frame1(second.rect.x, second.rect.y, 6, second.rect.w);
    EXPECT_GT(CountNear(bar, frame1, kOutline), 20) << "the selected slot's accent frame";
    EXPECT_EQ(CountNear(bar, frame0, kOutline), 0);
    // Each filled slot shows a picture of its item; the empty one shows its plain colour.
    const Placed empty = Place(3, "Canvas/GameplayPanel/InventoryBar/Slot2");
    EXPECT_GT(Unlike(bar, Inner(first.rect)), 0.12f);
    EXPECT_GT(Unlike(bar, Inner(second.rect)), 0.12f);
    EXPECT_LT(Unlike(bar, Inner(empty.rect)), 0.02f);
}

TEST(FrontendTest, AnItemHandedOverFliesFromTheObjectToItsSlot)
{
    // The magazine taken from the coffee table: on its way over the room, then in the bar.
    const Shot shot{kWidth, kHeight, "flight", ""};
    const eh::desktop::Picture flying =
        Render("level1-item-flight.png", 214, "level1_items.json", shot);
    const eh::desktop::Picture landed =
        Render("level1-item-landed.png", 300, "level1_items.json", shot);
    const Placed slot = PlaceInLevel1("Canvas/GameplayPanel/InventoryBar/Slot0");
    // The magazine's red cover (the fire behind the glassy bar is orange and yellow).
    const auto cover = [&](const eh::desktop::Picture& picture)
    {
        int count = 0;
        const glm::vec4 inside = Inner(slot.rect);
        for (float y = inside.y; y < inside.y + inside.w; ++y)
            for (float x = inside.x; x < inside.x + inside.z; ++x)
            {
                const glm::vec3 p = PixelAt(picture, {x, y});
                count += p.r > 0.55f && p.g < 0.3f && p.b < 0.3f ? 1 : 0;
            }
        return count;
    };
    EXPECT_LT(cover(flying), 5) << "not in its slot yet";
    EXPECT_GT(cover(landed), 40) << "landed";
    // On its way it crosses the room below the bar, which otherwise stands still.
    const glm::vec4 path(slot.rect.x - 200, slot.rect.y - 250, 600, 230);
    int moved = 0;
    for (const glm::ivec2 point : Differences(flying, landed))
        moved += point.x >= path.x && point.x < path.x + path.z && point.y >= path.y &&
                         point.y < path.y + path.w
                     ? 1
                     : 0;
    EXPECT_GT(moved, 400);
}

/// A phone screen shape and the choice panel laid out on it.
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

INSTANTIATE_TEST_SUITE_P(Phones, ScreenShapeTest, ::testing::ValuesIn(kPhoneShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrontendTest, TheCreatureWalksInAndTheCaptureMeetsItsFace)
{
    // The player looks down at the hearth when caught. Each picture is compared with the same
    // frame without the creature, so what differs is the creature alone.
    const auto without = [](int frame)
    {
        return WithStep("level1_capture.json", "capture_" + std::to_string(frame) + ".json",
                        HideCreatureAt(frame));
    };
    const auto walking =
        Render("creature-walking.png", kCaptureWalking, "level1_capture.json", Shot{.start = 1});
    const auto walkingAlone = Render("creature-walking-unseen.png", kCaptureWalking,
                                     without(kCaptureWalking), Shot{.start = 1});
    EXPECT_GT(Differences(walking, walkingAlone).size(), 3000u) << "the creature is in view";

    const auto height =
        Render("capture.png", kCaptureHeight, "level1_capture.json", Shot{.start = 1});
    const auto heightAlone =
        Render("capture-unseen.png", kCaptureHeight, without(kCaptureHeight), Shot{.start = 1});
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

/// The share of a picture's pixels whose red is well above their green and blue.
double RedShare(const eh::desktop::Picture& picture, glm::vec4 rect)
{
    int red = 0;
    int all = 0;
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.w); ++y)
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.z); ++x)
        {
            const glm::vec3 c = PixelAt(picture, {x, y});
            red += c.r > 0.15f && c.r > 2.0f * std::max(c.g, c.b) ? 1 : 0;
            ++all;
        }
    return all ? static_cast<double>(red) / all : 0.0;
}

TEST(FrontendTest, TheCaptureHoldsTheFaceThenTheLoseCardComesOverTheStill)
{
    // The blow lands a little before frame 420 and the lose panel is active from then on. The
    // creature's face stands still and clear for 0.6 s, with none of the play's controls over
    // it; then it darkens and blurs behind a red vignette, and the card comes in over it.
    const Shot shot{.start = 1};
    const auto held = Render("capture-held.png", 420, "level1_capture.json", shot);
    const auto stillHeld = Render("capture-held-later.png", 440, "level1_capture.json", shot);
    const auto card = Render("capture-card.png", 520, "level1_capture.json", shot);
    // Still, but for the first trace of the darkening that follows.
    size_t moved = 0;
    for (size_t i = 0; i < held.rgba.size() && held.rgba.size() == stillHeld.rgba.size(); ++i)
        moved += std::abs(int(held.rgba[i]) - int(stillHeld.rgba[i])) > 6 ? 1 : 0;
    EXPECT_LT(moved, static_cast<size_t>(kWidth * kHeight / 100)) << "the moment stands still";
    const Placed pause = PlaceInLevel1("Canvas/GameplayPanel/PauseButton");
    EXPECT_EQ(CountNear(held, pause.rect, pause.colour), 0) << "the controls are gone";
    const Placed title = PlaceInLevel1("Canvas/LevelLoosePannel/Title");
    // The face's own highlights may be white; the card's title is a great deal more.
    EXPECT_LT(CountNear(held, title.rect, {1, 1, 1}), 150) << "no card over the face yet";
    EXPECT_GT(CountNear(card, title.rect, {1, 1, 1}), 600) << "the card's title";
    const glm::vec4 corner(0, 0, kWidth / 20, kHeight / 15);
    EXPECT_GT(RedShare(card, corner), 0.8) << "a red vignette about the edges";
    EXPECT_LT(RedShare(held, corner), 0.2);
    // A still of the room, blurred, not a flat colour: its top third keeps many shades.
    eh::desktop::Picture top = card;
    top.height = kHeight / 3;
    top.rgba.resize(static_cast<size_t>(kWidth) * top.height * 4);
    EXPECT_GT(DistinctColours(top), 400u);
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

    // Without bloom: its glow around the flames is light, not a particle below the hearth.
    const Shot shot{.extra = "--graphics medium", .start = 1};
    const auto burning = Render("fire.png", 60, "level1_fire.json", shot);
    const auto out = Render("fire-stopped.png", 60,
                            WithStep("level1_fire.json", "fire_stopped.json", StopTheFire()), shot);
    const std::vector<glm::ivec2> particles = Differences(burning, out);
    ASSERT_GT(particles.size(), 500u) << "the flames are drawn";
    for (const glm::ivec2& p : particles)
    {
        if (p.x > left && p.x < right)
        {
            // The row of pixels the edge runs through counts as on it.
            ASSERT_GE(static_cast<float>(p.y) + 1.0f, lowest)
                << "a particle at " << p.x << ", " << p.y;
        }
    }
}

TEST(FrontendTest, ACloseUpShowsItsObjectWithOnlyThePauseButton)
{
    // Across the hint button's right edge the playing view steps from the button to the room; in
    // the close-up the room runs on across where the button was. The pause button stays.
    const Placed hint = PlaceInLevel1("Canvas/GameplayPanel/HintButton");
    const Placed pause = PlaceInLevel1("Canvas/GameplayPanel/PauseButton");
    const glm::vec2 inside = glm::vec2(hint.rect.x + hint.rect.z, hint.rect.y) - glm::vec2(6, -20);
    const glm::vec2 outside = inside + glm::vec2(12.0f, 0.0f);
    const auto step = [&](const eh::desktop::Picture& picture)
    { return glm::length(PixelAt(picture, inside) - PixelAt(picture, outside)); };
    const auto playing = Render("level1-hud.png", 60, "", Shot{.start = 1});
    const auto closeUp = Render("closeup.png", 60, "level1_closeup.json", Shot{.start = 1});
    EXPECT_GT(step(playing), 0.2f);
    EXPECT_LT(step(closeUp), 0.05f) << "the hint button is still drawn";
    // Across the pause button's left edge, at its middle height, the close-up steps onto it.
    const glm::vec2 onPause(pause.rect.x + 10.0f, pause.rect.y + pause.rect.w * 0.5f);
    EXPECT_GT(glm::length(PixelAt(closeUp, onPause) - PixelAt(closeUp, onPause - glm::vec2(16, 0))),
              0.15f)
        << "the pause button is not drawn";
    EXPECT_GT(Differences(playing, closeUp).size(), static_cast<size_t>(kWidth * kHeight / 2))
        << "the close-up has the screen";
}

TEST(FrontendTest, TheDrawerCloseUpShowsTheVentOpen)
{
    // 1.43 s after the right answer: the grille has dropped, the drawer camera still has the
    // screen. Without the vent's dark opening the picture must change, and by a good part of it.
    const auto open = Render("vent.png", 116, "level2_vent.json", Shot{.start = 2});
    const auto hidden =
        Render("vent-hidden.png", 116, WithStep("level2_vent.json", "vent_hidden.json", kHideVent),
               Shot{.start = 2});
    EXPECT_GT(Differences(open, hidden).size(), static_cast<size_t>(kWidth * kHeight / 40))
        << "the vent is in view and large enough to read";
}

TEST(FrontendTest, AGlowBehindAWallChangesNoPixel)
{
    // From the pantry, the kitchen stove's glow lies behind the wall.
    const auto glowing = Render("stove.png", 60, "level2_stove.json", Shot{.start = 2});
    const auto off =
        Render("stove-off.png", 60, WithStep("level2_stove.json", "stove_off.json", kStoveOff),
               Shot{.start = 2});
    EXPECT_EQ(Differences(glowing, off).size(), 0u);
}

} // namespace
