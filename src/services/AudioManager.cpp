/*
 * Plays the level's sounds through references filled in by the scene. The first instance to wake
 * takes the shared slot; a later one stays alive but does not replace it. The play methods test no
 * reference, so a source must be set before its method is called.
 */
#include "services/AudioManager.h"

#include "platform/core/Log.h"

eh::Ref<AudioManager> AudioManager::_instnace;

void AudioManager::Wake()
{
    // First live registry wins; a slot whose scene went with its load reads empty.
    if (!_instnace)
    {
        _instnace = this;
    }
}

void AudioManager::playCuboardOpenSound()
{
    CuboardOpenSound->Play();
}

void AudioManager::playLockerSound()
{
    LockerSound->Play();
}

void AudioManager::playKeyFoundSound()
{
    KeyFoundSound->Play();
}

void AudioManager::playKeyInsideSound()
{
    KeyInsideSound->Play();
}

void AudioManager::playDoorOpenSound()
{
    DoorOpenSound->Play();
}

void AudioManager::playScreamSound()
{
    ScreamSound->Play();
    eh::Log::Info("Scream Sound Played");
}

void AudioManager::playBookSound()
{
    BookSound->Play();
}

void AudioManager::playAlarmSound()
{
    AlarmSound->Play();
}

void AudioManager::playFireExtingusherSound()
{
    FireExtingusher->Play();
}

void AudioManager::PlayChairSound()
{
    ChairSound->Play();
}

void AudioManager::PlaySound(int i)
{
    // The index is not checked here: with the required six entries, 0 to 5 are valid.
    Sounds[i]->Play();
}
