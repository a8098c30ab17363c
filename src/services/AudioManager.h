#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/List.h"
#include "platform/core/Ref.h"
#include "platform/scene/Registry.h"

/// The level's sound registry: sound sources set up in the scene, played by name or index.
class AudioManager : public eh::Component
{
public:
    // Empty until the first Wake, so a caller that runs earlier finds no registry.
    static eh::Ref<AudioManager> _instnace;

    eh::Ref<eh::AudioSource> CuboardOpenSound;
    eh::Ref<eh::AudioSource> LockerSound;
    eh::Ref<eh::AudioSource> KeyFoundSound;
    eh::Ref<eh::AudioSource> DoorOpenSound;
    eh::Ref<eh::AudioSource> KeyInsideSound;
    eh::Ref<eh::AudioSource> ScreamSound;
    eh::Ref<eh::AudioSource> BookSound;
    eh::Ref<eh::AudioSource> AlarmSound;
    eh::Ref<eh::AudioSource> FireExtingusher;
    eh::Ref<eh::AudioSource> ChairSound;
    // Entries are addressed by position, so reordering them in the scene changes which sound is
    // heard.
    eh::List<eh::Ref<eh::AudioSource>> Sounds;

    void Wake() override;

    void playCuboardOpenSound();
    void playLockerSound();
    void playKeyFoundSound();
    void playKeyInsideSound();
    void playDoorOpenSound();
    void playScreamSound();
    void playBookSound();
    void playAlarmSound();
    void playFireExtingusherSound();
    void PlayChairSound();
    void PlaySound(int i);

    /// The choice outcomes play entries 1, 2 and 5 of `Sounds`.
    static constexpr int kSoundsNeeded = 6;

    using Self = AudioManager;
    static void Describe(eh::TypeBuilder<Self>& t)
    {
        t.EH_FIELD(CuboardOpenSound)
            .Required()
            .EH_FIELD(LockerSound)
            .Required()
            .EH_FIELD(KeyFoundSound)
            .Required()
            .EH_FIELD(DoorOpenSound)
            .Required()
            .EH_FIELD(KeyInsideSound)
            .Required()
            .EH_FIELD(ScreamSound)
            .Required()
            .EH_FIELD(BookSound)
            .Required()
            .EH_FIELD(AlarmSound)
            .Required()
            .EH_FIELD(FireExtingusher)
            .Required()
            .EH_FIELD(ChairSound)
            .Required()
            .EH_FIELD(Sounds)
            .Required()
            .MinCount(kSoundsNeeded);
        t.EH_OP(playCuboardOpenSound)
            .EH_OP(playLockerSound)
            .EH_OP(playKeyFoundSound)
            .EH_OP(playKeyInsideSound)
            .EH_OP(playDoorOpenSound)
            .EH_OP(playScreamSound)
            .EH_OP(playBookSound)
            .EH_OP(playAlarmSound)
            .EH_OP(playFireExtingusherSound)
            .EH_OP(PlayChairSound)
            .EH_OP(PlaySound);
    }
};
