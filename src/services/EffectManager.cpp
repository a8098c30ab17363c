#include "services/EffectManager.h"

eh::Ref<EffectManager> EffectManager::_instance;

void EffectManager::Wake()
{
    // First live registry wins; a slot whose scene went with its load reads empty.
    if (!_instance)
    {
        _instance = this;
    }
}
