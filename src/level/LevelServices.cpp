/*
 * Passes the level's requests to the two service singletons, testing the one it needs at each
 * call, so a missing service drops its own calls while the other still works.
 */
#include "level/LevelServices.h"

#include "services/AdsManager.h"
#include "services/GAManager.h"

namespace LevelServices
{

bool Registered()
{
    return AdsManager::Instance && GAManager::Instance;
}

std::string MissingMessage()
{
    // Both absent gives "AdsManager and GAManager"; with both present no name is filled in, so ask
    // only when `Registered()` is false.
    std::string missing;
    if (!AdsManager::Instance)
        missing = "AdsManager";
    if (!GAManager::Instance)
        missing += missing.empty() ? "GAManager" : " and GAManager";
    return "LevelManager: " + missing +
           " not registered; levels expect scene 0 to be loaded first. This level runs without "
           "advertisements and analytics.";
}

void RequestFullScreenAd()
{
    if (AdsManager::Instance)
        AdsManager::Instance->RequestInterstitial();
}

void ShowFullScreenAd()
{
    if (AdsManager::Instance)
        AdsManager::Instance->showInstertitial();
}

void DesignEvent(const std::string& name)
{
    if (GAManager::Instance)
        GAManager::Instance->NewDesignEvent(name);
}

} // namespace LevelServices
