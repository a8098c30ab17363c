#include "platform/ui/Button.h"

#include "platform/core/Guard.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string_view>

namespace eh
{
namespace
{
void CallSceneListener(const ButtonListener& listener)
{
    SceneObject& target = listener.target.Checked();
    Component* component = listener.FindComponent();
    if (!component)
    {
        const std::string which =
            listener.component.empty() ? "component" : listener.component + " component";
        throw GameError("No " + which + " with operation '" + listener.operation + "' on " +
                        target.Path());
    }
    Registry::Call(*component, listener.operation, listener.Argument());
}
} // namespace

void ButtonListener::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(target).EH_FIELD(component).EH_FIELD(operation).EH_FIELD(argumentKind);
    t.EH_FIELD(intArgument)
        .EH_FIELD(floatArgument)
        .EH_FIELD(stringArgument)
        .EH_FIELD(objectArgument);
    t.EH_FIELD(boolArgument);
}

// Returns the first match in component order. With a type name given, only that name is compared
// and the operation is not looked up here; with an empty name, the first component whose type has
// the operation wins.
Component* ButtonListener::FindComponent() const
{
    SceneObject* object = target.Get();
    if (!object)
    {
        return nullptr;
    }
    for (auto& candidate : object->Components())
    {
        const TypeInfo* type = candidate->Type();
        if (!type)
        {
            continue;
        }
        if (component.empty() ? type->FindOp(operation) != nullptr : type->name == component)
        {
            return candidate.get();
        }
    }
    return nullptr;
}

OpArg ButtonListener::Argument() const
{
    switch (argumentKind)
    {
    case ArgKind::None:
        return {};
    case ArgKind::Int:
        return intArgument;
    case ArgKind::Float:
        return floatArgument;
    case ArgKind::String:
        return stringArgument;
    case ArgKind::Object:
        return objectArgument.Get();
    case ArgKind::Bool:
        return boolArgument;
    }
    // Reached only when argumentKind holds a number outside the enum, such as 7.
    throw SceneDataError("Button listener '" + operation + "' has argument kind " +
                         std::to_string(static_cast<int>(argumentKind)) + "; kinds are 0 to 5");
}

void Button::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(interactable).EH_FIELD(onClick);
    t.EH_OP(Click);
    t.Check(
        [](const Button& button, CheckReport& report)
        {
            for (size_t i = 0; i < button.onClick.size(); ++i)
            {
                const ButtonListener& listener = button.onClick[i];
                const std::string entry =
                    "listener " + std::to_string(i) + " ('" + listener.operation + "')";
                // The empty target is tested first because FindComponent returns nullptr for it
                // too, and the second message reads the target's path.
                if (!listener.target)
                    report.Problem("onClick", entry + " has no target");
                else if (!listener.FindComponent())
                    report.Problem("onClick", entry + ": no component of " +
                                                  listener.target->Path() + " offers it");
            }
        });
}

void Button::AddListener(std::function<void()> listener)
{
    runtime_.push_back(std::move(listener));
}

void Button::RemoveAllListeners()
{
    runtime_.clear();
}

void Button::Click()
{
    // Copies: a listener may rebind this very button (the choice panel does).
    const std::vector<ButtonListener> scene = onClick;
    // Adding to or clearing runtime_ during the loop would invalidate its iterators and could
    // destroy the function that is running.
    const std::vector<std::function<void()>> runtime = runtime_;
    for (const ButtonListener& listener : scene)
    {
        Guarded("onClick", this, [&] { CallSceneListener(listener); });
    }
    for (const auto& listener : runtime)
    {
        Guarded("onClick", this, [&] { listener(); });
    }
}

size_t Button::Caption() const
{
    std::vector<Text*> texts;
    Object().GetComponentsInChildren(texts);
    std::vector<Image*> images;
    Object().GetComponentsInChildren(images);
    size_t caption = 0;
    const auto mix = [&](std::string_view part)
    { caption = caption * 31 + std::hash<std::string_view>{}(part) + 1; };
    for (const Text* text : texts)
        mix(text->text);
    for (const Image* image : images)
        mix(image->sprite);
    return caption;
}

void Button::FingerDown(uint64_t frame)
{
    downFrame_ = frame;
    downCaption_ = guardsCaption ? Caption() : 0;
}

bool Button::TakesPress(uint64_t frame)
{
    if (!guardsCaption)
    {
        return true;
    }
    const size_t caption = Caption();
    // The caption changed under the finger: it was meant for what showed when it came down.
    if (caption != downCaption_)
    {
        return false;
    }
    if ((clicked_ && caption == clickedCaption_) ||
        (clickedOnce_ && downFrame_ <= clickFrame_ + kRepressFrames))
    {
        return false;
    }
    clicked_ = true;
    clickedOnce_ = true;
    clickedCaption_ = caption;
    clickFrame_ = frame;
    return true;
}

void Button::OnDisable()
{
    pressed = false;
    // Put away and shown again, the button asks afresh (after the repress time all the same: a
    // panel that blinks shut and open again under a double tap).
    clicked_ = false;
}

} // namespace eh
