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
/// from their description when they have none), each voice resampled to its pitch and placed by
/// its source (a gain and a low-pass per ear), summed per bus, and the sum held under full scale
/// by the limiter. The main thread starts, stops and places
/// voices; `Render` may run on an audio thread. The same calls in the same order give the same
/// samples, so an offline mix repeats exactly.
class Mixer : public AudioBackend
{
public:
    /// Music and ambience fade in and out over this long, so a scene change cross-fades them
    /// (at equal power: the old and the new together stay as loud as either alone).
    static constexpr float kCrossFadeSeconds = 1.5f;

    explicit Mixer(int rate);

    void Play(const AudioSource& source, const SoundClipInfo& clip, float volume, float pitch,
              bool oneShot) override;
    void Stop(const AudioSource& source) override;
    void Detach(const AudioSource& source) override;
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
    /// One ear's low-pass (head shadow, behind, a wall): a one-pole filter.
    struct Ear
    {
        float gain = 0.0f;  ///< heard now, following the placement
        float coeff = 1.0f; ///< 1 lets everything through
        float state = 0.0f;
        float Filter(float in)
        {
            state += (in - state) * coeff;
            return state;
        }
    };
    struct Voice
    {
        std::shared_ptr<const ClipSamples> clip;
        double position = 0.0;        ///< in frames of the clip, fractional when pitched
        float pitch = 1.0f;           ///< frames advanced per output frame
        const void* source = nullptr; ///< nullptr once the voice plays on its own
        Bus bus = Bus::Effects;
        bool main = false;
        bool loop = false;
        bool started = false;
        float volume = 1.0f;
        Placement placement;
        Ear ears[2];
        Ramp fade;
    };

    std::shared_ptr<const ClipSamples> Samples(const SoundClipInfo& clip);
    /// Ends the voice: music fades out over the cross-fade, anything else within a few ms.
    void Release(Voice& voice);
    /// Adds one voice's next frame into `mix` (left, right).
    void MixVoice(Voice& voice, float* mix);
    /// The one-pole coefficient of a low-pass corner at this rate.
    float Coefficient(float cornerHz) const;
    static bool Ended(const Voice& voice);
    float Seconds(float seconds) const { return 1.0f / std::max(1.0f, seconds * rate_); }

    int rate_;
    std::mutex mutex_;
    std::vector<Voice> voices_;
    std::map<std::string, std::shared_ptr<const ClipSamples>> cache_;
    Ramp buses_[kBusCount];
    Ramp master_;
    Limiter limiter_;
};

} // namespace eh
