#pragma once

#include <vector>

namespace eh
{

struct SoundClipInfo;

/// The samples of a synthesised clip: mono floats in [-volume, volume] at `sampleRate`, with short
/// fades at both ends so clips start and stop without a click. `synth` picks the sound: "tone"
/// (a sine at `frequency`), "noise", "chirp" (a sine sweeping up an octave from `frequency`) or
/// "thud" (a decaying sine); any other name gives the tone. The same description always gives the
/// same samples.
std::vector<float> SynthesiseClip(const SoundClipInfo& clip, int sampleRate);

} // namespace eh
