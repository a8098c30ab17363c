#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace
{

constexpr int kRate = 48000;
constexpr size_t kBlock = 1024; ///< what the audio device asks for at a time

/// Mixing one device block with N looping voices, half of them placed in the world (the far ear
/// shadowed, a quarter muffled) and a third pitched, so resampled.
void BM_MixerBlock(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    eh::Engine engine;
    engine.Scenes().SetScenes({"Bench"}, [](int, eh::Scene&) { return true; });
    engine.Scenes().LoadSceneNow(0);
    auto owned = std::make_unique<eh::Mixer>(kRate);
    eh::Mixer& mixer = *owned;
    engine.Audio().SetBackend(std::move(owned));
    eh::SoundClipInfo hum;
    hum.name = "hum";
    hum.length = 5.0f;
    engine.Audio().SetClip(hum);
    for (int i = 0; i < voices; ++i)
    {
        eh::SceneObject& object = engine.Scenes().Active().CreateObject("v");
        object.GetTransform().SetPosition({static_cast<float>(i % 7) - 3.0f, 0.0f, 2.0f});
        auto& source = object.AddComponent<eh::AudioSource>();
        source.clip = "hum";
        source.loop = true;
        source.spatial = i % 2 == 0;
        source.pitch = i % 3 == 0 ? 1.04f : 1.0f;
        source.Play();
        eh::Placement placement{0.8f, 0.4f};
        placement.rightCornerHz = 3000.0f;
        placement.muffled = i % 4 == 0;
        mixer.Place(source, placement);
    }
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        mixer.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock * voices);
}
BENCHMARK(BM_MixerBlock)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
