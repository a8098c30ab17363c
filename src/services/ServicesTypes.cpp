#include "platform/core/Registry.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "services/EffectManager.h"
#include "services/FacebookManager.h"
#include "services/GAManager.h"

void RegisterServicesTypes(eh::Registry& registry)
{
    registry.Add<AdsManager>("AdsManager");
    registry.Add<GAManager>("GAManager");
    registry.Add<FacebookManager>("FacebookManager");
    registry.Add<AudioManager>("AudioManager");
    registry.Add<EffectManager>("EffectManager");
}
