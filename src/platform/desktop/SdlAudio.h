#pragma once

#include "platform/audio/AudioSystem.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eh::desktop
{

/// Plays sound sources through SDL2 audio: clips come from WAV files beside the scenes or are
/// synthesised from their description the first time they play.
class SdlAudio : public AudioBackend
{
public:
    /// Opens the default output device. Returns nullptr (after logging why) when there is none.
    static std::unique_ptr<SdlAudio> Open(std::string clipFolder);
    ~SdlAudio() override;

    void Play(const AudioSource& source, const SoundClipInfo& clip, float volume,
              bool oneShot) override;
    void Stop(const AudioSource& source) override;
    void SetVolume(const AudioSource& source, float volume) override;

private:
    SdlAudio() = default;
    struct Voice
    {
        std::shared_ptr<const std::vector<float>> samples;
        size_t position = 0;
        float volume = 1.0f;
        const void* source = nullptr;
        bool main = false;
        bool loop = false;
    };
    static void Callback(void* self, unsigned char* stream, int bytes);
    void Mix(float* out, int frames);
    std::shared_ptr<const std::vector<float>> Samples(const SoundClipInfo& clip);

    unsigned device_ = 0;
    int rate_ = 44100;
    std::string folder_;
    std::mutex mutex_;
    std::vector<Voice> voices_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> cache_;
};

} // namespace eh::desktop
