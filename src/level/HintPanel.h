#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

/// The level's hints, as phone escape games give them: the hint button offers the rewarded
/// advertisement, and when its episode ends, watched to its reward or with nothing to show (a
/// player without a network still gets help), the card shows the hint for where the player
/// stands: the next step of the current scenario, or the general hint before one is chosen.
/// An advertisement closed before its reward gives no hint.
class HintPanel : public eh::Component
{
public:
    eh::Ref<eh::SceneObject> Card;
    eh::Ref<eh::Text> CardText;
    std::string GeneralHint;
    /// Indexed by `ScenarioManager.ScenarioPlayed`: the hint for the step the player is on.
    std::vector<std::string> Scenario1Hints;
    std::vector<std::string> Scenario2Hints;
    /// How long the card stays, in game seconds (a tap on it closes it sooner).
    float ShowSeconds = 8.0f;

    void Update() override;

    /// The hint button: asks the advertising service for the rewarded advertisement.
    void AskForHint();
    void ShowHint();
    void HideHint();
    /// The hint for the current state of the level's scenario.
    std::string CurrentHint() const;

    using Self = HintPanel;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    bool awaiting_ = false;
};
