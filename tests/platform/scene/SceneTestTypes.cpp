/*
 * Adds Probe and Needy to the shared registry; finding Probe there makes later calls skip both
 * additions.
 */
#include "SceneTestTypes.h"

#include "GameTypes.h"

namespace eh::test
{

void RegisterSceneTestTypes()
{
    RegisterAllTypes();
    Registry& registry = Registry::Get();
    if (!registry.Of<Probe>())
    {
        registry.Add<Probe>("Probe");
        registry.Add<Needy>("Needy");
    }
}

} // namespace eh::test
