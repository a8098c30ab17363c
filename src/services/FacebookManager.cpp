/*
 * Brings up the social library once and signals the activation. The first instance to wake
 * survives scene loads; a later one destroys its object and leaves the library alone.
 */
#include "services/FacebookManager.h"

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/libs/SocialLibrary.h"
#include "platform/scene/SceneManager.h"

eh::Ref<FacebookManager> FacebookManager::instance;

void FacebookManager::Wake()
{
    if (instance)
    {
        eh::Engine::Get().Scenes().Destroy(Object());
        return;
    }
    instance = this;
    eh::Engine::Get().Scenes().DontDestroyOnLoad(Object());

    eh::SocialLibrary& social = eh::SocialLibrary::Get();
    // Initialising is skipped if already done; otherwise the activation waits for InitCallback.
    if (!social.IsInitialized())
    {
        social.Initialize([this] { InitCallback(); },
                          [this](bool isGameShown) { OnHideGame(isGameShown); });
    }
    else
    {
        social.ActivateApp();
    }
}

void FacebookManager::InitCallback()
{
    eh::SocialLibrary& social = eh::SocialLibrary::Get();
    // The callback also comes after a failure, so the state is asked again.
    if (social.IsInitialized())
    {
        social.ActivateApp();
        eh::Log::Info("Facebook Sdk initialized");
    }
    else
    {
        eh::Log::Error("Failed to Initialize the Facebook SDK");
    }
}

void FacebookManager::OnHideGame(bool isGameShown) {}
