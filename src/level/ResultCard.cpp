#include "level/ResultCard.h"

#include "platform/Engine.h"
#include "platform/render/FrozenFrame.h"

#include <algorithm>

namespace
{
float Smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

void ResultCard::OnEnable()
{
    shown_ = 0.0f;
    card_.Take(Object(), false);
    Show();
}

void ResultCard::Update()
{
    shown_ += eh::GameTime().deltaTime;
    Show();
}

void ResultCard::Show()
{
    const float settled = Smooth((shown_ - Hold) / std::max(Settle, 1e-3f));
    if (auto* frame = Object().GetComponent<eh::FrozenFrame>())
        frame->amount = settled;
    card_.Apply(Smooth((shown_ - Hold - Settle * 0.5f) / std::max(FadeIn, 1e-3f)));
}

void ResultCard::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(Hold).EH_FIELD(Settle).EH_FIELD(FadeIn);
}
