#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

#include <functional>
#include <string>
#include <vector>

namespace eh
{

/// A listener bound in the scene data: an operation called by name on a component.
struct ButtonListener
{
    using Self = ButtonListener;
    static void Describe(TypeBuilder<Self>& t);

    Ref<SceneObject> target;
    std::string component; ///< type name; "" for the first component that has the operation
    std::string operation;
    ArgKind argumentKind = ArgKind::None; ///< which of the arguments below the operation gets
    int intArgument = 0;
    float floatArgument = 0.0f;
    std::string stringArgument;
    Ref<SceneObject> objectArgument;
    bool boolArgument = false;

    /// The component of `target` this listener calls, or nullptr when there is none.
    Component* FindComponent() const;
    /// The argument the operation gets, from `argumentKind`.
    OpArg Argument() const;
};

/// A button. Scene listeners stay for the button's life; listeners the game adds at run time
/// can all be removed with RemoveAllListeners.
class Button : public Component
{
public:
    using Self = Button;
    static void Describe(TypeBuilder<Self>& t);

    bool interactable = true;
    std::vector<ButtonListener> onClick;

    /// Adds a run-time listener, called after the scene's, in the order added.
    void AddListener(std::function<void()> listener);
    /// Removes the listeners added at run time; the scene's stay.
    void RemoveAllListeners();
    int RuntimeListenerCount() const { return static_cast<int>(runtime_.size()); }
    /// A click: the scene's listeners, then the run-time ones, each inside the guard. Listeners
    /// added or removed by a listener take effect from the next click. Touches click only an
    /// interactable button; a direct call always runs the listeners.
    void Click();
    /// Engine: shown pressed while a finger is down on it.
    bool pressed = false;

    void OnDisable() override;

private:
    std::vector<std::function<void()>> runtime_;
};

} // namespace eh
