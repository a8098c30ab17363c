#pragma once

#include "platform/store/Settings.h"

#include <cstdint>
#include <functional>

namespace eh
{

/// Stand-in for the social-network library. Initialisation finishes a few frames after it is
/// asked for (SocialBehaviour::initFrames), successfully or not as the behaviour says, and its
/// callback runs on the main thread through the engine's main-thread queue. Main thread only.
class SocialLibrary
{
public:
    using InitCallback = std::function<void()>;
    /// Told whether the game is shown (false: the library covers it).
    using HideCallback = std::function<void(bool isGameShown)>;

    /// The process-wide library.
    static SocialLibrary& Get();

    /// Account values and behaviour from the settings.
    void Configure(const SocialAccount& account, const SocialBehaviour& behaviour);
    void SetBehaviour(const SocialBehaviour& behaviour);
    SocialBehaviour Behaviour() const { return behaviour_; }

    /// True once an initialisation has finished successfully.
    bool IsInitialized() const { return initialized_; }
    /// Starts initialising; `onInitComplete` runs in a later frame once it has finished, either
    /// way (IsInitialized tells which). Ignored while one is under way or after success; it
    /// succeeds when the behaviour says so and the account has an application id and client token.
    void Initialize(InitCallback onInitComplete, HideCallback onHideGame);
    /// How often Initialize was called since the last Reset.
    int InitializeCount() const { return initializeCount_; }

    /// Tells the network the app was activated; counted only once initialised.
    void ActivateApp();
    int ActivationCount() const { return activations_; }

    /// The library's own screens cover (false) or uncover (true) the game: the hide callback is
    /// told in the next frame.
    void SetGameShown(bool shown);

    /// Forgets everything; callbacks still queued from before are dropped.
    void Reset();

private:
    SocialLibrary() = default;

    void WaitFrames(int frames, std::uint64_t generation);
    void QueueFrameTick(std::uint64_t generation);
    void FinishInitialize();

    SocialAccount account_;
    SocialBehaviour behaviour_;
    InitCallback onInitComplete_;
    HideCallback onHideGame_;
    bool initialized_ = false;
    bool initializing_ = false;
    int initializeCount_ = 0;
    int activations_ = 0;
    int framesLeft_ = 0; ///< of the initialisation's wait
    std::uint64_t generation_ = 0;
};

} // namespace eh
