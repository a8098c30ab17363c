#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipDecoder.h"
#include "platform/audio/Limiter.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eh
{

/// Mixes the sources' voices into stereo: clips decoded from Ogg Vorbis files (or synthesised
/// from their description when they have none), each voice placed by its source, summed per bus,
/// and the sum held under full scale by the limiter. The main thread starts, stops and places
/// voices; `Render` may run on an audio thread. The same calls in the same order give the same
/// samples, so an offline mix repeats exactly.
class Mixer : public AudioBackend
{
public:
    /// Music and room tone fade in and out over this long, so a scene change cross-fades them.
    static constexpr float kCrossFadeSeconds = 1.5f;

    explicit Mixer(int rate);

    void Play(const AudioSource& source, const SoundClipInfo& clip, float volume,
              bool oneShot) override;
    void Stop(const AudioSource& source) override;
    void SetVolume(const AudioSource& source, float volume) override;
    void Place(const AudioSource& source, const Placement& placement) override;
    void SetMix(const MixState& mix) override;
    void Prepare(const SoundClipInfo& clip) override;

    /// Writes `frames` frames of interleaved stereo into `out`.
    void Render(float* out, size_t frames);
    int Rate() const { return rate_; }

private:
    /// A gain that moves to its target by a fixed step per sample (no clicks).
    struct Ramp
    {
        float value = 0.0f;
        float target = 0.0f;
        float step = 1.0f;
        float Next()
        {
            value =
                value < target ? std::min(target, value + step) : std::max(target, value - step);
            return value;
        }
    };
    struct Voice
    {
        std::shared_ptr<const ClipSamples> clip;
        size_t position = 0;
        const void* source = nullptr; ///< nullptr once the voice fades out on its own
        Bus bus = Bus::Effects;
        bool main = false;
        bool loop = false;
        float volume = 1.0f;
        Placement placement;
        float left = 0.0f, right = 0.0f; ///< gains heard now, following the placement
        Ramp fade;
        float lowLeft = 0.0f, lowRight = 0.0f; ///< the muffling filter's state
    };

    std::shared_ptr<const ClipSamples> Samples(const SoundClipInfo& clip);
    /// Ends the voice: music fades out over the cross-fade, anything else within a few ms.
    void Release(Voice& voice);
    /// Adds one voice's next frame into `mix` (left, right).
    void MixVoice(Voice& voice, float* mix);
    float Seconds(float seconds) const { return 1.0f / std::max(1.0f, seconds * rate_); }

    int rate_;
    float muffle_; ///< the muffling low-pass's coefficient at this rate
    std::mutex mutex_;
    std::vector<Voice> voices_;
    std::map<std::string, std::shared_ptr<const ClipSamples>> cache_;
    Ramp buses_[kBusCount];
    Ramp master_;
    Limiter limiter_;
};

} // namespace eh
