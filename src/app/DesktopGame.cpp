#include "app/DesktopGame.h"

#include "app/WindowIcon.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/desktop/Window.h"
#include "platform/gl/Renderer.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/PlayerSettings.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{

// Upper bound on one engine step in seconds: after a 2 s hang the game advances by 0.1 s and the
// rest is dropped.
constexpr float kLongestFrame = 0.1f;
constexpr float kScreenshotFrame = 1.0f / 60.0f;
/// The offline mix runs at a rate that a 1/60 s frame divides exactly.
constexpr int kOfflineRate = 48000;
// 48000 / 60 = 800 samples per channel for each captured frame, with no remainder to drift.
constexpr size_t kOfflineFrameSamples = kOfflineRate / 60;

// `rect` holds x, y, width and height, and its edges count as inside.
bool Inside(glm::vec4 rect, glm::vec2 point)
{
    return point.x >= rect.x && point.y >= rect.y && point.x <= rect.x + rect.z &&
           point.y <= rect.y + rect.w;
}

/// While an advertisement covers the game, taps go to its close control and not to the game.
void RouteAdvertisementTaps(eh::Input& input, const DesktopHooks& hooks, glm::ivec2 drawable,
                            const eh::desktop::AdvertisementView& ad)
{
    if (!ad.showing)
        return;
    for (const eh::Touch& touch : input.Touches())
    {
        // Acts when the finger lifts, so a finger resting on the control does not close the
        // advertisement repeatedly.
        if (touch.phase == eh::TouchPhase::Ended && ad.closable &&
            Inside(eh::desktop::InterfacePainter::AdvertisementCloseRect(drawable),
                   touch.position) &&
            hooks.closeAdvertisement)
        {
            hooks.closeAdvertisement();
        }
    }
}

/// A renderer for `settings`, or nothing (the error printed).
std::unique_ptr<eh::desktop::Renderer> MakeRenderer(const eh::desktop::RenderSettings& settings,
                                                    const std::string& pictures)
{
    auto renderer = std::make_unique<eh::desktop::Renderer>();
    std::string error;
    if (!renderer->Init(settings, error))
    {
        std::fprintf(stderr, "escape-house: renderer: %s\n", error.c_str());
        return nullptr;
    }
    renderer->SetPictureFolder(pictures);
    return renderer;
}

/// The graphics quality chosen in the settings panel takes effect on the next frame: the
/// renderer is built again for the new tier (its models and textures load again, a moment's
/// pause the player expects after changing quality).
bool FollowGraphicsChoice(std::unique_ptr<eh::desktop::Renderer>& renderer,
                          eh::desktop::RenderSettings& settings, const std::string& pictures)
{
    const eh::GraphicsTier chosen = eh::PlayerSettings::Current().graphics;
    if (chosen == settings.tier)
        return true;
    settings.tier = chosen;
    // The old renderer is destroyed before the new one is built, so the two never exist together.
    // On failure `renderer` is left null, and the caller must stop before drawing.
    renderer.reset();
    renderer = MakeRenderer(settings, pictures);
    return renderer != nullptr;
}

/// Saves the picture `options` asks for at `frame` (counted from 1), if any; false when it cannot
/// be written (the error printed).
bool SaveScreenshot(const DesktopOptions& options, int frame, const eh::desktop::Renderer& renderer,
                    glm::ivec2 drawable)
{
    const auto more = options.moreScreenshots.find(frame);
    const std::string* file = frame == options.frames                 ? &options.screenshot
                              : more != options.moreScreenshots.end() ? &more->second
                                                                      : nullptr;
    std::string error;
    if (file && !renderer.SavePng(*file, drawable, error))
    {
        std::fprintf(stderr, "escape-house: %s\n", error.c_str());
        return false;
    }
    return true;
}

/// What a run keeps from frame to frame. On the heap and shared with the frame callback: in the
/// browser the frames come after RunDesktop's own stack is gone.
struct DesktopRun
{
    DesktopRun(const DesktopOptions& runOptions, const DesktopHooks& runHooks)
        : options(runOptions), hooks(runHooks), capture(!runOptions.screenshot.empty())
    {
    }
    bool Open();
    bool Frame();
    /// The mixer's output during a screenshot run with --audio, saved to the WAV file.
    bool SaveOfflineMix();

    DesktopOptions options;
    DesktopHooks hooks;
    bool capture;
    eh::desktop::Window window;
    eh::desktop::RenderSettings renderSettings;
    std::unique_ptr<eh::desktop::Renderer> renderer;
    eh::Engine engine;
    eh::Mixer* offline = nullptr;
    std::vector<float> offlineMix;
    eh::desktop::Overlay overlay;
    eh::Input advertisementInput;
    double last = 0.0;
    float smoothedFrame = 1.0f / 60.0f;
    int frame = 0;
    int status = 0;
};

bool DesktopRun::Open()
{
    std::string error;
    eh::desktop::WindowDesc desc;
    desc.width = options.width;
    desc.height = options.height;
    desc.hidden = capture;
    desc.vsync = !capture;
    desc.gles = options.gles;
    desc.windowClass = EH_APP_ID;
    desc.iconPng = kWindowIcon;
    if (!window.Open(desc, error))
    {
        std::fprintf(stderr, "escape-house: %s\n", error.c_str());
        return false;
    }
    renderSettings.assets = options.assetFolder;
    renderSettings.tier = options.graphics;
    renderSettings.gles = options.gles;
    renderer = MakeRenderer(renderSettings, options.pictureFolder);
    if (!renderer)
        return false;

    if (capture && !options.audio.empty())
    {
        auto mixer = std::make_unique<eh::Mixer>(kOfflineRate);
        offline = mixer.get();
        engine.Audio().SetBackend(std::move(mixer));
    }
    else if (!capture)
    {
        if (auto audio = eh::desktop::SdlAudio::Open())
            engine.Audio().SetBackend(std::move(audio));
    }
    engine.Audio().masterVolume = options.volume;
    engine.Audio().mix.music = options.musicVolume;
    engine.Audio().mix.effects = options.effectsVolume;
    engine.Audio().mix.interface = options.interfaceVolume;
    engine.Audio().mix.ambience = options.ambienceVolume;
    engine.Input().SetScreenSize(glm::vec2(window.DrawableSize()));
    if (!hooks.start(engine))
        return false;
    overlay.interface = options.drawInterface;
    last = window.Now();
    return true;
}

bool DesktopRun::Frame()
{
    // An advertisement on screen takes the touches; the game sees none of them.
    auto& ad = overlay.advertisement;
    const eh::desktop::WindowEvents events =
        window.PumpEvents(ad.showing ? advertisementInput : engine.Input());
    if (ad.showing)
    {
        advertisementInput.BeginFrame();
        RouteAdvertisementTaps(advertisementInput, hooks, window.DrawableSize(), ad);
    }
    if (events.quit)
        return false;
    if (events.toggleStats)
        overlay.showStats = !overlay.showStats;
    // Silent while away; the game itself decides what pauses.
    for (const bool background : {true, false})
    {
        if (background ? !events.backgrounded : !events.foregrounded)
            continue;
        engine.Audio().SetMuted(background);
        if (hooks.backgrounded)
            hooks.backgrounded(background);
    }

    const double now = window.Now();
    const float elapsed =
        capture ? kScreenshotFrame : std::min(static_cast<float>(now - last), kLongestFrame);
    last = now;
    smoothedFrame += (elapsed - smoothedFrame) * 0.05f;
    overlay.frameMilliseconds = smoothedFrame * 1000.0f;
    overlay.framesPerSecond = smoothedFrame > 0.0f ? 1.0f / smoothedFrame : 0.0f;
    overlay.frame = engine.time.frameCount;
    overlay.clock = engine.time.unscaledTime;

    if (hooks.beforeFrame)
        hooks.beforeFrame(engine);
    engine.Frame(hooks.stepTime ? hooks.stepTime(elapsed) : elapsed);
    if (offline)
    {
        offlineMix.resize(offlineMix.size() + kOfflineFrameSamples * 2);
        offline->Render(offlineMix.data() + offlineMix.size() - kOfflineFrameSamples * 2,
                        kOfflineFrameSamples);
    }

    ad.showing = hooks.advertisement && hooks.advertisement(ad.title, ad.secondsLeft, ad.closable);

    if (!FollowGraphicsChoice(renderer, renderSettings, options.pictureFolder))
    {
        status = 1;
        return false;
    }
    renderer->DrawFrame(engine.Scenes(), window.DrawableSize(), overlay);
    if (capture && !SaveScreenshot(options, frame + 1, *renderer, window.DrawableSize()))
    {
        status = 1;
        return false;
    }
    window.Swap();
    ++frame;
    return !capture || frame < options.frames;
}

bool DesktopRun::SaveOfflineMix()
{
    std::string error;
    if (offline && !eh::WriteStereoWav(options.audio, offlineMix, kOfflineRate, error))
    {
        std::fprintf(stderr, "escape-house: %s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace

int RunDesktop(const DesktopOptions& options, const DesktopHooks& hooks)
{
    auto run = std::make_shared<DesktopRun>(options, hooks);
    if (!run->Open())
        return 1;
    run->window.Run([run] { return run->Frame(); });
    if (run->status != 0)
        return run->status;
    return run->SaveOfflineMix() ? 0 : 1;
}
