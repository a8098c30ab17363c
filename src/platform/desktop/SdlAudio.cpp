#include "platform/desktop/SdlAudio.h"

#include "platform/audio/Synth.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <glm/gtc/constants.hpp>

namespace eh::desktop
{

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string clipFolder)
{
    std::unique_ptr<SdlAudio> audio(new SdlAudio);
    audio->folder_ = std::move(clipFolder);
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = &SdlAudio::Callback;
    wanted.userdata = audio.get();
    SDL_AudioSpec got{};
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (audio->device_ == 0)
    {
        Log::Error(std::string("No audio output, playing silently: ") + SDL_GetError());
        return nullptr;
    }
    audio->rate_ = got.freq;
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

SdlAudio::~SdlAudio()
{
    if (device_)
        SDL_CloseAudioDevice(device_);
}

std::shared_ptr<const std::vector<float>> SdlAudio::Samples(const SoundClipInfo& clip)
{
    auto cached = cache_.find(clip.name);
    if (cached != cache_.end())
        return cached->second;
    std::vector<float> samples;
    const std::filesystem::path file = std::filesystem::path(folder_) / clip.file;
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!clip.file.empty() && SDL_LoadWAV(file.string().c_str(), &format, &buffer, &length))
    {
        SDL_AudioCVT convert;
        if (SDL_BuildAudioCVT(&convert, format.format, format.channels, format.freq, AUDIO_F32SYS,
                              1, rate_) >= 0)
        {
            std::vector<Uint8> work(static_cast<size_t>(length) *
                                    static_cast<size_t>(std::max(1, convert.len_mult)));
            std::memcpy(work.data(), buffer, length);
            convert.buf = work.data();
            convert.len = static_cast<int>(length);
            if (SDL_ConvertAudio(&convert) == 0)
            {
                samples.resize(static_cast<size_t>(convert.len_cvt) / sizeof(float));
                std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
            }
        }
        SDL_FreeWAV(buffer);
    }
    if (samples.empty())
    {
        if (!clip.file.empty())
            Log::Error("Cannot read sound " + file.string() + ", synthesising it instead");
        samples = SynthesiseClip(clip, rate_);
    }
    auto shared = std::make_shared<const std::vector<float>>(std::move(samples));
    cache_[clip.name] = shared;
    return shared;
}

void SdlAudio::Play(const AudioSource& source, const SoundClipInfo& clip, float volume,
                    bool oneShot)
{
    auto samples = Samples(clip);
    std::lock_guard lock(mutex_);
    if (!oneShot)
    {
        std::erase_if(voices_,
                      [&](const Voice& voice) { return voice.main && voice.source == &source; });
    }
    voices_.push_back(
        Voice{std::move(samples), 0, volume, &source, !oneShot, !oneShot && source.loop});
}

void SdlAudio::Stop(const AudioSource& source)
{
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& voice) { return voice.source == &source; });
}

void SdlAudio::SetVolume(const AudioSource& source, float volume)
{
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_)
    {
        if (voice.main && voice.source == &source)
            voice.volume = volume;
    }
}

void SdlAudio::Callback(void* self, unsigned char* stream, int bytes)
{
    static_cast<SdlAudio*>(self)->Mix(reinterpret_cast<float*>(stream),
                                      bytes / static_cast<int>(sizeof(float)));
}

void SdlAudio::Mix(float* out, int frames)
{
    std::fill(out, out + frames, 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_)
    {
        const auto& samples = *voice.samples;
        for (int i = 0; i < frames && voice.position < samples.size(); ++i)
        {
            out[i] += samples[voice.position++] * voice.volume;
            if (voice.loop && voice.position >= samples.size())
                voice.position = 0;
        }
    }
    std::erase_if(voices_,
                  [](const Voice& voice) { return voice.position >= voice.samples->size(); });
    for (int i = 0; i < frames; ++i)
    {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

} // namespace eh::desktop
