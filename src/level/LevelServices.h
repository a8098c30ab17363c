#pragma once

#include <string>

/// Scene 0's advertising and analytics services as the level flow uses them. A level opened
/// without scene 0 finds neither; `LevelManager` says so once on wake and the level then runs
/// without advertisements and analytics instead of failing at every call.
namespace LevelServices
{
/// Whether both `AdsManager::Instance` and `GAManager::Instance` are registered.
bool Registered();
/// The line `LevelManager` logs when `Registered()` is false.
std::string MissingMessage();
void RequestFullScreenAd();
void ShowFullScreenAd();
void DesignEvent(const std::string& name);
} // namespace LevelServices
