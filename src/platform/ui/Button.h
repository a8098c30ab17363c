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

    /// A button whose caption (its texts and picture) the game changes under the player's finger,
    /// as the choice panel's answers: a press takes only when the finger came down on the
    /// caption it lifts from, once per caption shown, and not within `kRepressFrames` of its
    /// last click (a double tap, or a tap that lands a moment late, on the next question's
    /// answer). Set by the game while it runs, not kept in scene files.
    bool guardsCaption = false;
    /// How long after a click a guarded button stays deaf to a new finger, frames (1.2 s).
    static constexpr uint64_t kRepressFrames = 72;

    /// Engine: a finger came down on the button in frame `frame`.
    void FingerDown(uint64_t frame);
    /// Engine: the finger that came down lifts on the button; whether that press clicks it. A
    /// guarded button then counts the click against its caption.
    bool TakesPress(uint64_t frame);

    void OnDisable() override;

private:
    /// What the button shows: its texts and pictures, as a hash.
    size_t Caption() const;

    std::vector<std::function<void()>> runtime_;
    size_t downCaption_ = 0; ///< the caption the finger came down on
    uint64_t downFrame_ = 0;
    bool clicked_ = false; ///< the caption shown has been clicked
    bool clickedOnce_ = false;
    size_t clickedCaption_ = 0;
    uint64_t clickFrame_ = 0;
};

} // namespace eh
