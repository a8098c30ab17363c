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
    if (images_.empty() && texts_.empty())
    {
        for (const auto& child : Object().Children())
        {
            std::vector<eh::Image*> images;
            std::vector<eh::Text*> texts;
            child->GetComponentsInChildren(images);
            child->GetComponentsInChildren(texts);
            for (eh::Image* image : images)
                images_.emplace_back(image, image->color.a);
            for (eh::Text* text : texts)
                texts_.emplace_back(text, text->color.a);
        }
    }
    Show();
}

void ResultCard::Update()
{
    shown_ += eh::GameTime().unscaledDeltaTime;
    Show();
}

void ResultCard::Show()
{
    const float settled = Smooth((shown_ - Hold) / std::max(Settle, 1e-3f));
    if (auto* frame = Object().GetComponent<eh::FrozenFrame>())
        frame->amount = settled;
    const float card = Smooth((shown_ - Hold - Settle * 0.5f) / std::max(FadeIn, 1e-3f));
    for (auto& [image, alpha] : images_)
        if (image)
            image->color.a = alpha * card;
    for (auto& [text, alpha] : texts_)
        if (text)
            text->color.a = alpha * card;
}

void ResultCard::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(Hold).EH_FIELD(Settle).EH_FIELD(FadeIn);
}
