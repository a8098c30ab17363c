#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Text.h"

#include <string>

/// On the win panel: each time it shows, writes how long the level took, the answers chosen and
/// the best time, and keeps a new best time in the store under "BestTime" + scene index
/// (milliseconds of game time).
class WinSummary : public eh::Component
{
public:
    eh::Ref<eh::Text> TimeText;
    eh::Ref<eh::Text> BestText;
    eh::Ref<eh::Text> ChoicesText;

    void OnEnable() override;

    /// The store key of the best time of the level in scene `sceneIndex`.
    static std::string BestTimeKey(int sceneIndex);
    /// Which of two values stored under `key` is the player's better one, for the store's merge of
    /// a copy kept aside: of two best times the shorter (one of zero or less is none); of every
    /// other value (the level won, the tutorial done) the larger, since they only grow.
    static int BetterStoredValue(const std::string& key, int stored, int kept);

    using Self = WinSummary;
    static void Describe(eh::TypeBuilder<Self>& t);
};
