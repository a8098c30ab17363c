#pragma once

#include "platform/audio/Mixer.h"

#include <memory>

namespace eh::desktop
{

/// Plays the mixer through the default output in stereo: SDL2's device on the desktop, Web Audio in
/// the browser build (src/platform/web).
class SdlAudio : public Mixer
{
public:
    /// Opens the default output device. Returns nullptr (after logging why) when there is none.
    static std::unique_ptr<SdlAudio> Open();
    ~SdlAudio() override;

private:
    explicit SdlAudio(int rate) : Mixer(rate) {}
    static void Callback(void* self, unsigned char* stream, int bytes);

    unsigned device_ = 0;
};

} // namespace eh::desktop
