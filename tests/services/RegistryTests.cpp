#include "services/AudioManager.h"

#include "GameTypes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Registry.h"
#include "services/EffectManager.h"
#include "support/EngineFixture.h"
#include "support/SceneCheck.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

using namespace eh;
using namespace eh::test;

namespace
{

class RegistryTest : public EngineFixture
{
protected:
    void SetUp() override { RegisterAllTypes(); }

    /// A sound registry named `name` with a scream, an alarm and `sounds` numbered sounds.
    static AudioManager& AddAudio(Scene& scene, const std::string& name, int sounds = 2)
    {
        SceneObject& object = scene.CreateObject(name);
        AudioManager& audio = object.AddComponent<AudioManager>();
        audio.ScreamSound = &object.AddChild("Scream").AddComponent<AudioSource>();
        // Only the scream, the alarm and the numbered sounds are set up. Other sound fields stay
        // unset, which the missing-sound test relies on when it calls playLockerSound.
        audio.AlarmSound = &object.AddChild("Alarm").AddComponent<AudioSource>();
        for (int i = 0; i < sounds; ++i)
        {
            audio.Sounds.Add(
                &object.AddChild("Sound" + std::to_string(i)).AddComponent<AudioSource>());
        }
        return audio;
    }

    static EffectManager& AddEffects(Scene& scene, const std::string& name)
    {
        SceneObject& object = scene.CreateObject(name);
        EffectManager& effects = object.AddComponent<EffectManager>();
        effects.EffectList.Add(&object.AddChild("Effect0"));
        return effects;
    }

    std::vector<std::string> Played()
    {
        std::vector<std::string> paths;
        // Gives one path for each recorded play, in the recorder's order, such as
        // "FirstAudio/Sound1". Comparing the whole list also catches extra plays.
        for (const auto& played : GetEngine().Audio().Recorder()->played)
            paths.push_back(played.object);
        return paths;
    }
};

TEST_F(RegistryTest, FirstRegistryToWakeServesEveryCaller)
{
    // Creation order matters: the registry added first must hold the static pointer, and the
    // second must not replace it.
    AudioManager& first = AddAudio(World(), "FirstAudio");
    AddAudio(World(), "SecondAudio");
    EffectManager& firstEffects = AddEffects(World(), "FirstEffects");
    AddEffects(World(), "SecondEffects");

    ASSERT_EQ(AudioManager::_instnace.Get(), &first);
    ASSERT_EQ(EffectManager::_instance.Get(), &firstEffects);
    // The index counts from zero, so 1 picks the second entry, "Sound1".
    AudioManager::_instnace->PlaySound(1);
    AudioManager::_instnace->playAlarmSound();

    EXPECT_EQ(Played(), (std::vector<std::string>{"FirstAudio/Sound1", "FirstAudio/Alarm"}));
}

TEST_F(RegistryTest, NextScenesRegistriesTakeOverAfterALoad)
{
    GetEngine().Scenes().SetScenes({"Menu", "Level1", "Level2"},
                                   [](int index, Scene& scene)
                                   {
                                       // The scene's index goes into the object names, so loading
                                       // scene 2 gives "Level2Audio" and "Level2Effects". A
                                       // pointer left on the previous scene's registry would show
                                       // up as a "Level1" path.
                                       const std::string level = "Level" + std::to_string(index);
                                       AddAudio(scene, level + "Audio");
                                       AddEffects(scene, level + "Effects");
                                       return true;
                                   });
    GetEngine().Scenes().LoadSceneNow(1);
    AudioManager::_instnace->playScreamSound();
    GetEngine().Scenes().LoadSceneNow(2);
    Step();

    AudioManager::_instnace->playScreamSound();
    AudioManager::_instnace->PlaySound(0);

    EXPECT_EQ(Played(), (std::vector<std::string>{"Level1Audio/Scream", "Level2Audio/Scream",
                                                  "Level2Audio/Sound0"}));
    EXPECT_EQ(EffectManager::_instance->EffectList[0]->Path(), "Level2Effects/Effect0");
    EXPECT_EQ(CountLines("Scream Sound Played"), 2) << "every call writes the line";
}

TEST_F(RegistryTest, MissingSoundsEndTheCallerAndPlayNothing)
{
    AudioManager& audio = AddAudio(World(), "Audio", 2);

    // The list holds two sounds, so 0 and 1 are valid and 2 is the first index past the end. Each
    // failed call returns false and adds one error to the log, hence the two errors below.
    EXPECT_FALSE(Registry::Call(audio, "PlaySound", 2)) << "index equal to the length of Sounds";
    EXPECT_FALSE(Registry::Call(audio, "playLockerSound")) << "field not set up";

    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(Errors().size(), 2u);
}

/// `count` references to the object `name`, as a scene list.
std::string ListOf(const std::string& name, int count)
{
    std::string list;
    // The first entry gets only an opening quote and later ones a comma as well: ("Effect", 2)
    // gives ["Effect", "Effect"], and a count of 0 gives an empty list, [].
    for (int i = 0; i < count; ++i)
        list += (i ? ", \"" : "\"") + name + "\"";
    return "[" + list + "]";
}

/// The named sounds of an AudioManager, each set to the object `name`.
std::string NamedSounds(const std::string& name)
{
    std::string fields;
    for (const char* field :
         {"CuboardOpenSound", "LockerSound", "KeyFoundSound", "DoorOpenSound", "KeyInsideSound",
          "ScreamSound", "BookSound", "AlarmSound", "FireExtingusher", "ChairSound"})
        fields += "\"" + std::string(field) + "\": \"" + name + "\", ";
    return fields;
}

/// The checker's findings for a level with `sounds` numbered sounds and `effects` effects.
std::vector<std::string> RegistryProblems(int sounds, int effects)
{
    return CheckSceneText(
        R"({"objects": [
            {"name": "Sound", "components": [{"component": "AudioSource"}]},
            {"name": "Effect"},
            {"name": "Audio", "components": [{"component": "AudioManager", )" +
            NamedSounds("Sound") + R"("Sounds": )" + ListOf("Sound", sounds) + R"(}]},
            {"name": "Effects", "components": [{"component": "EffectManager", "EffectList": )" +
            ListOf("Effect", effects) + "}]}]}",
        "level.json");
}

TEST_F(RegistryTest, CheckerWantsTheEntriesTheGamePlaysByIndex)
{
    // Two sounds and no effects fall short of both minimums, and the order of the two findings is
    // left open. Six and two meet the limits exactly, so a check that wanted more than the minimum
    // would fail below.
    EXPECT_THAT(
        RegistryProblems(2, 0),
        ::testing::UnorderedElementsAre(
            "level.json: Audio: AudioManager.Sounds: has 2 entries, needs at least 6 entries",
            "level.json: Effects: EffectManager.EffectList: has 0 entries, needs at least "
            "2 entries"));
    EXPECT_THAT(RegistryProblems(6, 2), ::testing::IsEmpty());
}

} // namespace
