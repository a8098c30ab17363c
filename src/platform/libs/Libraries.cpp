/*
 * Hands one Settings object to the three process-wide libraries, and resets them.
 */
#include "platform/libs/Libraries.h"

#include "platform/libs/AdsLibrary.h"
#include "platform/libs/AnalyticsLibrary.h"
#include "platform/libs/SocialLibrary.h"

namespace eh
{

void ConfigureLibraries(const Settings& settings)
{
    AdsLibrary::Get().Configure(settings.ads, settings.adsBehaviour);
    AnalyticsLibrary::Get().Configure(settings.analytics);
    AnalyticsLibrary::Get().SetEventFile(settings.AnalyticsFile());
    SocialLibrary::Get().Configure(settings.social, settings.socialBehaviour);
}

void ResetLibraries()
{
    // This reset joins the advertising thread, so it comes first: no advertising handler can then
    // send an event into a library already reset.
    AdsLibrary::Get().Reset();
    AnalyticsLibrary::Get().Reset();
    SocialLibrary::Get().Reset();
}

} // namespace eh
