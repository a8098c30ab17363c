/*
 * Forwards each slot operation to the one AdsLibrary, which does the loading, showing and closing;
 * slots come from the Create functions, so a shared pointer already owns them when Load or Show
 * calls shared_from_this.
 */
#include "platform/libs/AdObject.h"

#include "platform/libs/AdsLibrary.h"

namespace eh
{

AdObject::AdObject(AdKind kind, std::string unitId) : kind_(kind), unitId_(std::move(unitId))
{
    AdsLibrary::Get().NoteCreated();
}

void AdObject::Load(const AdRequest&)
{
    AdsLibrary::Get().Load(shared_from_this());
}

void AdObject::Show()
{
    AdsLibrary::Get().Show(shared_from_this());
}

void AdObject::Destroy()
{
    AdsLibrary::Get().Destroy(*this);
}

FullScreenAd::FullScreenAd(std::string unitId) : AdObject(AdKind::FullScreen, std::move(unitId)) {}

std::shared_ptr<FullScreenAd> FullScreenAd::Create(std::string unitId)
{
    // make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<FullScreenAd>(new FullScreenAd(std::move(unitId)));
}

RewardedAd::RewardedAd(std::string unitId) : AdObject(AdKind::Rewarded, std::move(unitId)) {}

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string unitId)
{
    return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(unitId)));
}

} // namespace eh
