/*
 * Imitates a social library's start-up and callbacks with counters and frames instead of a
 * network. Initialize stores the callbacks and posts a tick to the main-thread queue; the tick
 * posts itself again until the frames are used up, and then FinishInitialize decides the result.
 * Reset raises generation_, and a queued callback carrying an older number does nothing.
 */
#include "platform/libs/SocialLibrary.h"

#include "platform/Engine.h"

#include <algorithm>

namespace eh
{

SocialLibrary& SocialLibrary::Get()
{
    static SocialLibrary library;
    return library;
}

void SocialLibrary::Configure(const SocialAccount& account, const SocialBehaviour& behaviour)
{
    account_ = account;
    SetBehaviour(behaviour);
}

void SocialLibrary::SetBehaviour(const SocialBehaviour& behaviour)
{
    behaviour_ = behaviour;
    behaviour_.initFrames = std::max(1, behaviour_.initFrames);
}

void SocialLibrary::Initialize(InitCallback onInitComplete, HideCallback onHideGame)
{
    // Calls that are ignored below count too.
    ++initializeCount_;
    if (initializing_ || initialized_)
        return;
    initializing_ = true;
    onInitComplete_ = std::move(onInitComplete);
    onHideGame_ = std::move(onHideGame);
    WaitFrames(behaviour_.initFrames, generation_);
}

// Each queued callback runs in the next frame's drain, so re-queueing counts frames. The count
// lives here, not in the callback, so that the callback is small enough to need no allocation.
void SocialLibrary::WaitFrames(int frames, std::uint64_t generation)
{
    // With 3 frames the ticks leave 2, 1 and 0, and the third one finishes.
    framesLeft_ = frames;
    QueueFrameTick(generation);
}

void SocialLibrary::QueueFrameTick(std::uint64_t generation)
{
    Engine::Get().mainThread.Post(
        [this, generation]
        {
            if (generation != generation_)
                return;
            if (--framesLeft_ > 0)
                QueueFrameTick(generation);
            else
                FinishInitialize();
        });
}

void SocialLibrary::FinishInitialize()
{
    // Both flags are settled before the callback runs, so it can read the outcome from
    // IsInitialized.
    initializing_ = false;
    initialized_ =
        behaviour_.initSucceeds && !account_.appId.empty() && !account_.clientToken.empty();
    if (onInitComplete_)
        onInitComplete_();
}

void SocialLibrary::ActivateApp()
{
    if (initialized_)
        ++activations_;
}

void SocialLibrary::SetGameShown(bool shown)
{
    // onHideGame_ is looked up when the queued callback runs, so a game that registers in between
    // is still told.
    Engine::Get().mainThread.Post(
        [this, shown, generation = generation_]
        {
            if (generation == generation_ && onHideGame_)
                onHideGame_(shown);
        });
}

void SocialLibrary::Reset()
{
    account_ = {};
    behaviour_ = {};
    onInitComplete_ = nullptr;
    onHideGame_ = nullptr;
    initialized_ = false;
    initializing_ = false;
    initializeCount_ = 0;
    activations_ = 0;
    ++generation_;
}

} // namespace eh
