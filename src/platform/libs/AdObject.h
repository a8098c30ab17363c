#pragma once

#include "platform/libs/AdEvent.h"

#include <atomic>
#include <memory>
#include <string>

namespace eh
{

enum class AdKind
{
    FullScreen,
    Rewarded
};

/// What a load asks for. The game asks for any advertisement, so it carries nothing yet.
struct AdRequest
{
};

enum class AdErrorCode
{
    NotInitialized,
    InvalidUnit,
    NoFill,
    NotLoaded,
    AnotherAdShowing,
    ShowFailed
};

struct AdError
{
    AdErrorCode code;
    std::string message;
};

struct AdReward
{
    std::string type;
    double amount = 0.0;
};

/// An advertisement slot for one unit identifier: load one, see whether it has arrived, show it.
/// Every event is raised on the advertising library's thread. Operations may be called from any
/// thread and return at once; their outcome arrives as events.
///
/// Life of a slot: empty → loading (Load) → loaded (`loaded` event) → showing (Show; `opening`)
/// → empty again (`closed`). A failed load leaves it as it was; Show empties it at once, so a
/// second Show before the first is on screen finds nothing loaded.
class AdObject : public std::enable_shared_from_this<AdObject>
{
public:
    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    /// Asks the network for an advertisement; `loaded` or `failedToLoad` follows after the load
    /// latency. Loading while one is loaded fetches again; the loaded one stays until shown.
    void Load(const AdRequest& request);
    /// True once `loaded` has been raised, until Show is called.
    bool IsLoaded() const { return loaded_.load(); }
    /// Puts the loaded advertisement on screen: `opening`, then `closed` when it ends (rewarded:
    /// `userEarnedReward` first when watched to its end and the reward is earned). Without a loaded
    /// advertisement, with another one on screen, or when showing fails: `failedToShow`.
    void Show();
    /// Ends the slot: no event is raised for it any more, and it leaves the screen if shown.
    void Destroy();
    bool IsDestroyed() const { return destroyed_.load(); }

    AdKind Kind() const { return kind_; }
    const std::string& UnitId() const { return unitId_; }

    AdEvent<> loaded{"loaded"};
    AdEvent<const AdError&> failedToLoad{"failed to load"};
    AdEvent<> opening{"opening"};
    AdEvent<> closed{"closed"};
    AdEvent<const AdError&> failedToShow{"failed to show"};

protected:
    AdObject(AdKind kind, std::string unitId);

private:
    friend class AdsLibrary;

    const AdKind kind_;
    const std::string unitId_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> destroyed_{false};
};

/// A full-screen (interstitial) advertisement.
class FullScreenAd final : public AdObject
{
public:
    /// A new slot for `unitId`; keep the pointer as long as the slot is used.
    static std::shared_ptr<FullScreenAd> Create(std::string unitId);

private:
    explicit FullScreenAd(std::string unitId);
};

/// A rewarded advertisement: watching it to its end may earn the player a reward.
class RewardedAd final : public AdObject
{
public:
    /// A new slot for `unitId`; keep the pointer as long as the slot is used.
    static std::shared_ptr<RewardedAd> Create(std::string unitId);

    AdEvent<const AdReward&> userEarnedReward{"user earned reward"};

private:
    explicit RewardedAd(std::string unitId);
};

} // namespace eh
