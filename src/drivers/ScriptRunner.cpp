#include "drivers/ScriptRunner.h"

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"
#include "player/FirstPersonController.h"

namespace eh::app
{
namespace
{
/// A step that cannot act; caught by Apply and written as one error line.
class StepFailed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The object at `path` in the active scene, else in the scene that survives loads.
SceneObject& Find(const std::string& path)
{
    SceneManager& scenes = Engine::Get().Scenes();
    for (const Scene* scene : {&scenes.Active(), &scenes.Persistent()})
    {
        int matches = 0;
        if (SceneObject* found = FindByPath(*scene, path, &matches))
            return *found;
        if (matches > 1)
            throw StepFailed("'" + path + "' names more than one object");
    }
    throw StepFailed("'" + path + "' names nothing");
}

template <class T> T& FindComponent(const std::string& path, const char* what)
{
    T* component = Find(path).GetComponent<T>();
    if (!component)
        throw StepFailed("'" + path + "' has no " + what);
    return *component;
}

void Tap(const std::string& path)
{
    auto& button = FindComponent<Button>(path, "Button");
    if (!button.IsActiveAndEnabled())
        throw StepFailed("the button '" + path + "' is not active and enabled");
    if (!button.interactable)
        throw StepFailed("the button '" + path + "' is not interactable");
    button.Click();
}

void Call(const ScriptStep& step)
{
    SceneObject& object = Find(step.path);
    Component* target = nullptr;
    for (const auto& component : object.Components())
    {
        const TypeInfo* type = component->Type();
        if (type && (step.component.empty() ? type->FindOp(step.operation) != nullptr
                                            : type->name == step.component))
        {
            target = component.get();
            break;
        }
    }
    if (!target)
        throw StepFailed("'" + step.path + "' has no " +
                         (step.component.empty()
                              ? "component with operation '" + step.operation + "'"
                              : step.component));
    OpArg argument = step.argument;
    if (step.objectArgument && !step.argumentPath.empty())
        argument = &Find(step.argumentPath);
    Registry::Call(*target, step.operation, argument);
}

void PlacePlayer(const std::string& path)
{
    const glm::vec3 position = Find(path).GetTransform().Position();
    SceneObject* player = Engine::Get().Scenes().FindWithTag("Player");
    if (!player)
        throw StepFailed("no active object is tagged \"Player\"");
    player->GetTransform().SetPosition(position);
}

/// Turns the main camera to `path`'s position. With a first-person controller above it, the
/// body turns about the vertical and the camera pitches, and the controller's look takes the
/// new rotations as its own, so the next frame keeps the aim.
void AimCamera(const std::string& path)
{
    const glm::vec3 target = Find(path).GetTransform().Position();
    Camera* camera = Engine::Get().Scenes().MainCamera();
    if (!camera)
        throw StepFailed("there is no main camera");
    Transform& view = camera->GetTransform();
    const glm::vec3 offset = target - view.Position();
    if (glm::length(offset) < 1e-4f)
        throw StepFailed("the main camera is at '" + path + "' itself");
    auto* controller = view.Owner().GetComponentInParent<FirstPersonController>();
    if (controller && &controller->Object() != &view.Owner())
    {
        Transform& body = controller->GetTransform();
        const float yaw = std::atan2(-offset.x, -offset.z);
        body.SetRotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
        view.LookAt(target);
        controller->m_MouseLook.KeepView(body, view);
        return;
    }
    view.LookAt(target);
}

/// A thumb can push a stick only while it is on the screen: a hidden or disabled stick (level
/// 1's camera stick before the tutorial shows it) is not pushed, and a stick put away while
/// deflected is not pushed on behind the player's back.
void PushStick(const ScriptStep& step)
{
    auto& stick = FindComponent<Joystick>(step.path, "Joystick");
    if (!stick.IsActiveAndEnabled())
        throw StepFailed("the stick '" + step.path + "' is not shown and active");
    stick.SetInput(step.vector);
}

void Perform(const ScriptStep& step)
{
    Engine& engine = Engine::Get();
    Input& input = engine.Input();
    switch (step.action)
    {
    case ScriptAction::Joystick:
        PushStick(step);
        break;
    case ScriptAction::TouchBegin:
        input.TouchBegin(step.finger, step.vector);
        break;
    case ScriptAction::TouchMove:
        input.TouchMove(step.finger, step.vector);
        break;
    case ScriptAction::TouchEnd:
        input.TouchEnd(step.finger, step.vector);
        break;
    case ScriptAction::Tap:
        Tap(step.path);
        break;
    case ScriptAction::KeyDown:
        input.KeyDown(step.key);
        break;
    case ScriptAction::KeyUp:
        input.KeyUp(step.key);
        break;
    case ScriptAction::Call:
        Call(step);
        break;
    case ScriptAction::TimeScale:
        engine.time.timeScale = step.value;
        break;
    case ScriptAction::Activate:
    case ScriptAction::Deactivate:
        Find(step.path).SetActive(step.action == ScriptAction::Activate);
        break;
    case ScriptAction::PlacePlayer:
        PlacePlayer(step.path);
        break;
    case ScriptAction::AimCamera:
        AimCamera(step.path);
        break;
    }
}
} // namespace

void ScriptRunner::Apply(const ScriptStep& step)
{
    try
    {
        Perform(step);
    }
    catch (const std::exception& failure)
    {
        Log::Error("script steps[" + std::to_string(step.index) + "] (" +
                   ScriptActionName(step.action) + "): " + failure.what());
    }
}

void ScriptRunner::RunDue(uint64_t frame)
{
    while (next_ < script_.steps.size() && script_.steps[next_].frame <= frame)
    {
        Apply(script_.steps[next_++]);
    }
}

} // namespace eh::app
