#include "platform/desktop/SdlAudio.h"

#include "platform/core/Log.h"

#include <emscripten.h>
#include <vector>

// The browser's sound: a Web Audio context at the device's own rate, fed by the mixer from a
// script processor on the main thread (the page has no other). The desktop's SDL device has the
// same interface.
namespace eh::desktop
{
namespace
{
// 2048 frames: about 43 ms at 48 kHz, long enough that a slow frame does not starve the output.
constexpr int kBlockFrames = 2048;

SdlAudio* playing = nullptr;
std::vector<float> block;

// Opens the context (suspended until the first touch; page.js resumes it) and returns its rate,
// or 0 where the browser has no Web Audio.
EM_JS(int, eh_audio_open, (int blockFrames), {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context)
        return 0;
    const context = new Context();
    const node = context.createScriptProcessor(blockFrames, 0, 2);
    node.onaudioprocess = function(event)
    {
        const out = event.outputBuffer;
        const frames = out.length;
        const at = Module._eh_audio_render(frames) >> 2;
        const left = out.getChannelData(0), right = out.getChannelData(1);
        for (let i = 0; i < frames; ++i)
        {
            left[i] = HEAPF32[at + 2 * i];
            right[i] = HEAPF32[at + 2 * i + 1];
        }
    };
    node.connect(context.destination);
    Module.ehAudio = {context, node};
    return context.sampleRate | 0;
});

EM_JS(void, eh_audio_close, (), {
    if (Module.ehAudio)
    {
        Module.ehAudio.node.disconnect();
        Module.ehAudio.context.close();
        Module.ehAudio = null;
    }
});
} // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open()
{
    const int rate = eh_audio_open(kBlockFrames);
    if (rate <= 0)
    {
        Log::Error("No audio output, playing silently: the browser has no Web Audio");
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio(rate));
    playing = audio.get();
    return audio;
}

SdlAudio::~SdlAudio()
{
    if (playing == this)
    {
        eh_audio_close();
        playing = nullptr;
    }
}

} // namespace eh::desktop

/// Web Audio asks for `frames` stereo frames: the mixer renders them into a block it reads.
extern "C" EMSCRIPTEN_KEEPALIVE float* eh_audio_render(int frames)
{
    using eh::desktop::block;
    block.assign(static_cast<size_t>(frames) * 2, 0.0f);
    if (eh::desktop::playing)
        eh::desktop::playing->Render(block.data(), static_cast<size_t>(frames));
    return block.data();
}
