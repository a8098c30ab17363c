#include "level/PanelFade.h"

void PanelFade::Take(const eh::SceneObject& panel, bool own)
{
    if (taken_)
        return;
    taken_ = true;
    if (own)
    {
        if (eh::Image* image = panel.GetComponent<eh::Image>())
            images_.emplace_back(image, image->color.a);
        if (eh::Text* text = panel.GetComponent<eh::Text>())
            texts_.emplace_back(text, text->color.a);
    }
    for (const auto& child : panel.Children())
        Add(*child);
}

void PanelFade::Add(const eh::SceneObject& object)
{
    std::vector<eh::Image*> images;
    std::vector<eh::Text*> texts;
    object.GetComponentsInChildren(images);
    object.GetComponentsInChildren(texts);
    for (eh::Image* image : images)
        images_.emplace_back(image, image->color.a);
    for (eh::Text* text : texts)
        texts_.emplace_back(text, text->color.a);
}

void PanelFade::Apply(float opacity)
{
    for (auto& [image, alpha] : images_)
        if (image)
            image->color.a = alpha * opacity;
    for (auto& [text, alpha] : texts_)
        if (text)
            text->color.a = alpha * opacity;
}

void PanelFade::Release()
{
    Apply(1.0f);
    images_.clear();
    texts_.clear();
    taken_ = false;
}
