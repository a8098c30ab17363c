#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/DesktopGame.h"
#include "drivers/Autoplay.h"
#include "drivers/HeadlessRunner.h"
#include "drivers/ScriptRunner.h"
#include "drivers/TouchGuide.h"
#include "drivers/Walkthrough.h"
#include "level/UIController.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/libs/AdsLibrary.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneWatcher.h"
#include "platform/store/PlayerSettings.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace eh::app
{

const char* const kPlayUsage =
    "escape-house [--scenes DIR] [--assets DIR] [--data-dir DIR] [--settings FILE]\n"
    "             [--width W] [--height H]\n"
    "             [--volume 0..1] [--music-volume 0..1] [--effects-volume 0..1]\n"
    "             [--interface-volume 0..1] [--ambience-volume 0..1] [--interface on|off]\n"
    "             [--graphics low|medium|high] [--look-sensitivity 0.2..3]\n"
    "             [--invert-look on|off] [--gles] [--watch] [--guide-path LEVEL:PATH]\n"
    "             [--screenshot FILE.png [--frames N] [--script FILE] [--start N] [--audio "
    "FILE.wav]\n"
    "              [--screenshots FRAME:FILE.png,...]]\n"
    "  Plays the game in a window (touch, or the mouse as one finger; F1 frame time, F11 full\n"
    "  screen). With --screenshot, renders N frames (default 120) hidden and saves the last;\n"
    "  --audio also writes the sound of those frames, mixed offline (48 kHz 16-bit stereo WAV);\n"
    "  --screenshots saves more pictures of the same run, each at its frame (1 to N).\n"
    "  --interface off draws the world alone (level thumbnails, key art).\n"
    "  --graphics, the volumes, --look-sensitivity and --invert-look override the settings\n"
    "  file for this run; --gles draws through OpenGL ES 3.0; --watch reloads the running\n"
    "  scene when its files change (one that fails the check is refused). --scenes and\n"
    "  --assets read the scenes (and the sounds they name) and the models and textures from\n"
    "  other folders. A run that logged an error (a missing asset, say) exits with 1 after its\n"
    "  frames.\n"
    "  --guide-path: the autoplay bot plays the walkthrough path, but only prints the touches a\n"
    "  thumb would make (\"guide begin|move|end FINGER X Y\") for a driver outside to perform.\n";

namespace
{

void Report(const std::vector<SceneProblem>& problems, std::ostream& err)
{
    for (const SceneProblem& problem : problems)
        err << problem.Text() << "\n";
}

/// The bot of --guide-path, with the level and the path it plays.
struct Guide
{
    std::shared_ptr<AutoplayBot> bot;
    int level = 0;
    std::string path;
};

/// The bot of --guide-path: before each frame it looks at the last one and says its next touches.
void GuideFrame(AutoplayBot& bot, uint64_t frame, int level, const std::string& path)
{
    TouchGuide::ReportClock(Engine::Get().time.timeScale == 0.0f);
    if (bot.Finished() || TouchGuide::Pending())
        return;
    if (frame > 1)
        bot.AfterFrame();
    if (!bot.Finished())
        bot.BeforeFrame();
    if (bot.Finished())
        Log::Info(ResultLine(level, path, {bot.GetOutcome(), frame, Engine::Get().time.time}));
}

/// "LEVEL:PATH" of --guide-path, read from the scenes' walkthroughs; throws `UsageError`.
std::shared_ptr<AutoplayBot> GuideBot(const std::string& levelAndPath,
                                      const std::filesystem::path& scenes, int& level,
                                      std::string& name)
{
    const auto colon = levelAndPath.find(':');
    if (colon == std::string::npos)
        throw UsageError("--guide-path needs LEVEL:PATH, not '" + levelAndPath + "'");
    level = std::atoi(levelAndPath.substr(0, colon).c_str());
    name = levelAndPath.substr(colon + 1);
    std::vector<SceneProblem> problems;
    const auto walkthroughs = ReadWalkthroughs(scenes / "walkthroughs", problems);
    if (walkthroughs)
    {
        for (const LevelWalkthrough& walkthrough : *walkthroughs)
        {
            const WalkPath* path =
                walkthrough.level == level ? walkthrough.FindPath(name) : nullptr;
            if (path)
                return std::make_shared<AutoplayBot>(level, *path);
        }
    }
    throw UsageError("--guide-path: no walkthrough path '" + levelAndPath + "'");
}

DesktopHooks MakeHooks(const SceneCatalog& catalog, const Settings& settings,
                       const PlayerChoices& thisRun, bool capture, int start,
                       std::shared_ptr<ScriptRunner> script, bool watch, const Guide& guide)
{
    auto frame = std::make_shared<uint64_t>(0);
    auto watcher = watch ? std::make_shared<SceneWatcher>(catalog) : nullptr;
    DesktopHooks hooks;
    hooks.start = [&catalog, settings, thisRun, capture](Engine& engine)
    {
        Settings adjusted = settings;
        // A player closes advertisements with the close control; screenshots stay repeatable.
        adjusted.adsBehaviour.closeAutomatically = capture;
        PrepareGame(engine, catalog, adjusted,
                    [](int index, const std::string& name)
                    { Log::Info("Scene " + std::to_string(index) + " " + name + " loaded"); });
        PlayerSettings::UseForThisRun(thisRun);
        if (capture)
            AdsLibrary::Get().UseManualClock();
        else
            AdsLibrary::Get().UseRealClock(1.0);
        return engine.Scenes().LoadSceneNow(0);
    };
    hooks.beforeFrame = [frame, start, capture, script, watcher, guide](Engine& engine)
    {
        ++*frame;
        if (watcher)
            watcher->Poll(engine);
        if (guide.bot)
            GuideFrame(*guide.bot, *frame, guide.level, guide.path);
        if (script)
            script->RunDue(*frame);
        if (start > 0 && *frame == kServiceFrames)
            engine.Scenes().LoadScene(start);
        if (capture)
            AdsLibrary::Get().AdvanceClock(kFrameSeconds);
    };
    if (guide.bot)
    {
        // The touches the bot says take a round trip through the driver outside: the game's
        // clock waits for them, then steps as evenly as the bot's own runs, so that a slow page
        // never lets a held stick turn the view past what the bot aimed at.
        hooks.stepTime = [](float) { return TouchGuide::Pending() ? 0.0f : kFrameSeconds; };
    }
    hooks.advertisement = [](std::string& title, float& secondsLeft, bool& closable)
    {
        const auto shown = AdsLibrary::Get().AdOnScreen();
        if (!shown)
            return false;
        title = shown->kind == AdKind::Rewarded ? "Rewarded advertisement" : "Advertisement";
        secondsLeft = static_cast<float>(shown->timeLeft);
        closable = shown->timeLeft <= 0.0;
        return true;
    };
    hooks.closeAdvertisement = [] { AdsLibrary::Get().CloseShownAd(); };
    hooks.backgrounded = [](bool background)
    {
        AdsLibrary::Get().SetAppInBackground(background);
        UIController::AppBackgrounded(background);
    };
    return hooks;
}

/// `--screenshots FRAME:FILE,...`: the frames (within 1..`frames`) and their files.
std::map<int, std::string> MoreScreenshots(const CommandLine& line, int frames)
{
    std::map<int, std::string> shots;
    const std::string text = line.Option("screenshots").value_or("");
    for (size_t at = 0; at < text.size();)
    {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        const size_t colon = item.find(':');
        CommandLine one;
        if (colon != std::string::npos)
            one.options["screenshots"] = item.substr(0, colon);
        const auto frame = colon == std::string::npos || colon + 1 == item.size()
                               ? std::nullopt
                               : one.Integer("screenshots", 1, frames);
        if (!frame || !shots.emplace(static_cast<int>(*frame), item.substr(colon + 1)).second)
            throw UsageError("--screenshots needs FRAME:FILE pairs with frames from 1 to " +
                             std::to_string(frames) + ", each once, not '" + item + "'");
        at = comma + 1;
    }
    return shots;
}

/// "on" or "off" as a flag; throws `UsageError` otherwise.
std::optional<bool> OnOff(const CommandLine& line, const std::string& name)
{
    // An absent option gives an empty result, not false, so that callers can fall back on their
    // own default: "off" turns the interface off, while saying nothing leaves it on.
    const auto text = line.Option(name);
    if (text && *text != "on" && *text != "off")
        throw UsageError("--" + name + " needs on or off, not '" + *text + "'");
    return text ? std::optional<bool>(*text == "on") : std::nullopt;
}

/// The settings file's choices with the command line's over them, for this run only.
PlayerChoices ChoicesForThisRun(const CommandLine& line, PlayerChoices choices)
{
    auto volume = [&](const char* option, double& setting)
    { setting = line.Number(option, 0.0, 1.0).value_or(setting); };
    volume("music-volume", choices.volumes.music);
    volume("effects-volume", choices.volumes.effects);
    volume("interface-volume", choices.volumes.interface);
    volume("ambience-volume", choices.volumes.ambience);
    if (const auto tier = line.Option("graphics"))
    {
        const auto parsed = ParseGraphicsTier(*tier);
        if (!parsed)
            throw UsageError("--graphics takes low, medium or high, not '" + *tier + "'");
        choices.graphics = *parsed;
    }
    ControlSettings& controls = choices.controls;
    controls.lookSensitivity =
        line.Number("look-sensitivity", 0.2, 3.0).value_or(controls.lookSensitivity);
    controls.invertLook = OnOff(line, "invert-look").value_or(controls.invertLook);
    return choices;
}

int Play(const CommandLine& line, std::ostream& err)
{
    if (!line.plain.empty())
        throw UsageError("unexpected argument '" + line.plain.front() + "'");
    DesktopOptions options;
    options.width = static_cast<int>(line.Integer("width", 320, 7680).value_or(1280));
    options.height = static_cast<int>(line.Integer("height", 240, 4320).value_or(720));
    options.screenshot = line.Option("screenshot").value_or("");
    options.frames = static_cast<int>(line.Integer("frames", 1, 1000000).value_or(120));
    options.volume = static_cast<float>(line.Number("volume", 0.0, 1.0).value_or(1.0));
    const int start = static_cast<int>(line.Integer("start", 0, 1000).value_or(0));
    options.audio = line.Option("audio").value_or("");
    if (options.screenshot.empty() && (line.Option("frames") || line.Option("script") ||
                                       line.Option("audio") || line.Option("screenshots")))
        throw UsageError("--frames, --script, --audio and --screenshots go with --screenshot");
    options.moreScreenshots = MoreScreenshots(line, options.frames);

    std::vector<SceneProblem> problems;
    const std::filesystem::path scenes = line.Option("scenes").value_or(DefaultScenesFolder());
    const auto catalog = SceneCatalog::Read(scenes, problems);
    if (!catalog)
    {
        Report(problems, err);
        return 1;
    }
    options.pictureFolder = scenes.string();
    options.drawInterface = OnOff(line, "interface").value_or(true);
    options.assetFolder = line.Option("assets").value_or(DefaultAssetsFolder().string());
    std::shared_ptr<ScriptRunner> script;
    if (const auto file = line.Option("script"))
    {
        Script steps;
        if (!ReadScript(*file, kFrameSeconds, steps, problems))
        {
            Report(problems, err);
            return 1;
        }
        script = std::make_shared<ScriptRunner>(std::move(steps));
    }
    SettingsSources sources;
    if (const auto dataDir = line.Option("data-dir"))
        sources.dataDir = *dataDir;
    if (const auto settings = line.Option("settings"))
        sources.settingsFile = *settings;
    const Settings settings = LoadSettings(sources);
    const PlayerChoices thisRun = ChoicesForThisRun(line, settings.Choices());
    options.musicVolume = static_cast<float>(thisRun.volumes.music);
    options.effectsVolume = static_cast<float>(thisRun.volumes.effects);
    options.interfaceVolume = static_cast<float>(thisRun.volumes.interface);
    options.ambienceVolume = static_cast<float>(thisRun.volumes.ambience);
    options.graphics = thisRun.graphics;
    options.gles = line.Flag("gles");
    Guide guide;
    if (const auto levelAndPath = line.Option("guide-path"))
    {
        guide.bot = GuideBot(*levelAndPath, scenes, guide.level, guide.path);
        TouchGuide::Activate();
    }
    const int status =
        RunDesktop(options, MakeHooks(*catalog, settings, thisRun, !options.screenshot.empty(),
                                      start, script, line.Flag("watch"), guide));
    if (status == 0 && Log::ErrorCount() > 0)
    {
        err << "escape-house: the run logged " << Log::ErrorCount()
            << " error line(s) above; exiting with 1\n";
        return 1;
    }
    return status;
}

} // namespace

int PlayCommand(const std::vector<std::string>& args, std::ostream&, std::ostream& err)
{
    try
    {
        return Play(CommandLine::Parse(args, {"scenes",
                                              "assets",
                                              "data-dir",
                                              "settings",
                                              "width",
                                              "height",
                                              "screenshot",
                                              "frames",
                                              "script",
                                              "start",
                                              "volume",
                                              "music-volume",
                                              "effects-volume",
                                              "interface-volume",
                                              "ambience-volume",
                                              "audio",
                                              "interface",
                                              "graphics",
                                              "look-sensitivity",
                                              "invert-look",
                                              "screenshots",
                                              "guide-path"},
                                       {"gles", "watch"}),
                    err);
    }
    catch (const UsageError& error)
    {
        err << "escape-house: " << error.what() << "\n" << kPlayUsage;
        return 2;
    }
}

} // namespace eh::app
