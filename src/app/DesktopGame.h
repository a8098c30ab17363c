#pragma once

#include "platform/store/Settings.h"

#include <functional>
#include <map>
#include <string>

namespace eh
{
class Engine;
}

/// How the desktop front end runs.
struct DesktopOptions
{
    int width = 1280;
    int height = 720;
    std::string screenshot; ///< when set: render `frames` frames hidden, save the last, exit
    int frames = 120;
    /// With `screenshot`: more pictures of the same run, by frame (1 to `frames`), so that one
    /// process takes every picture of a scripted sequence.
    std::map<int, std::string> moreScreenshots;
    std::string audio;   ///< with `screenshot`: the WAV file the offline mix goes to
    float volume = 1.0f; ///< master volume, 0 to 1
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    float interfaceVolume = 1.0f;
    float ambienceVolume = 1.0f;
    std::string pictureFolder; ///< where pictures named "pictures/NAME.png" live
    bool drawInterface = true; ///< off: the world alone (thumbnails, key art)
    std::string assetFolder;   ///< modelled props and the material library
    eh::GraphicsTier graphics = eh::GraphicsTier::High;
    bool gles = false; ///< an OpenGL ES 3.0 context, as on a phone
};

/// Hooks the front end calls: `start` loads the game into the engine; `beforeFrame` runs before
/// each engine frame (script steps in screenshot runs); `advertisement` describes the ad on screen
/// and `closeAdvertisement` is called when its close control is tapped.
struct DesktopHooks
{
    std::function<bool(eh::Engine&)> start;
    std::function<void(eh::Engine&)> beforeFrame;
    std::function<bool(std::string& title, float& secondsLeft, bool& closable)> advertisement;
    std::function<void()> closeAdvertisement;
    std::function<void(bool background)> backgrounded;
    /// When set: the time the coming frame steps instead of the clock's (`elapsed`), asked after
    /// `beforeFrame`.
    std::function<float(float elapsed)> stepTime;
};

/// Opens the window and plays until it is closed. Returns the process exit code.
int RunDesktop(const DesktopOptions& options, const DesktopHooks& hooks);
