/*
 * Keeps one analytics facade across scene loads: the first to wake claims Instance, a later one
 * destroys its own object, and design events go straight to the library.
 */
#include "services/GAManager.h"

#include "platform/Engine.h"
#include "platform/libs/AnalyticsLibrary.h"
#include "platform/scene/SceneManager.h"

eh::Ref<GAManager> GAManager::Instance;

void GAManager::Wake()
{
    if (!Instance)
    {
        Instance = this;
        eh::Engine::Get().Scenes().DontDestroyOnLoad(Object());
        return;
    }
    eh::Engine::Get().Scenes().Destroy(Object());
}

void GAManager::Start()
{
    eh::AnalyticsLibrary::Get().Initialize();
}

void GAManager::NewDesignEvent(std::string message)
{
    eh::AnalyticsLibrary::Get().NewDesignEvent(message);
}
