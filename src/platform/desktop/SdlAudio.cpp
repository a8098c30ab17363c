/*
 * Lets an SDL output device pull its sound from the mixer: Open starts the device, Callback passes
 * each request on to Render, and the destructor closes it.
 */
#include "platform/desktop/SdlAudio.h"

#include "platform/core/Log.h"

#include <SDL.h>

namespace eh::desktop
{
namespace
{
constexpr int kRate = 48000;
}

std::unique_ptr<SdlAudio> SdlAudio::Open()
{
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &SdlAudio::Callback;
    SDL_AudioSpec got{};
    // The mixer is made for the device's rate, so the device is asked to take ours as it is.
    std::unique_ptr<SdlAudio> audio(new SdlAudio(kRate));
    wanted.userdata = audio.get();
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (audio->device_ == 0)
    {
        Log::Error(std::string("No audio output, playing silently: ") + SDL_GetError());
        return nullptr;
    }
    // SDL opens a device paused, so Callback is not run before this.
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

SdlAudio::~SdlAudio()
{
    if (device_)
        SDL_CloseAudioDevice(device_);
}

void SdlAudio::Callback(void* self, unsigned char* stream, int bytes)
{
    // Render counts stereo frames, not bytes: 8192 bytes at two 4-byte floats each are 1024
    // frames.
    static_cast<SdlAudio*>(self)->Render(reinterpret_cast<float*>(stream),
                                         static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

} // namespace eh::desktop
