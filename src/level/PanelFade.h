#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <utility>
#include <vector>

/// The pictures and texts of a panel with the opacity the scene gave them, so that the panel
/// can be drawn fainter and brought back. Drawing only: what shows and answers stays as it is.
class PanelFade
{
public:
    /// Takes the images and texts below `panel` (and the panel's own with `own`), the first
    /// time only: later calls keep the opacities first taken.
    void Take(const eh::SceneObject& panel, bool own);
    /// Draws them at `opacity` (0 to 1) of their own.
    void Apply(float opacity);
    /// Gives them back their own opacity and lets them go: the next Take takes them anew.
    void Release();

private:
    void Add(const eh::SceneObject& object);

    bool taken_ = false;
    std::vector<std::pair<eh::Ref<eh::Image>, float>> images_;
    std::vector<std::pair<eh::Ref<eh::Text>, float>> texts_;
};
