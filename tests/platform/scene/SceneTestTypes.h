#pragma once

// Component types that exist only for the scene file tests: one field of every registry kind.

#include "platform/core/Component.h"
#include "platform/core/List.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace eh::test
{

enum class Mood
{
    Calm = 0,
    Angry = 5
};

struct Waypoint
{
    float wait = 0.0f;
    Ref<SceneObject> at;

    using Self = Waypoint;
    static void Describe(TypeBuilder<Self>& t) { t.EH_FIELD(wait).EH_FIELD(at); }
};

class Probe : public Component
{
public:
    bool flag = false;
    int count = 0;
    float speed = 1.0f;
    std::string label;
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 colour{1.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Mood mood = Mood::Calm;
    Ref<SceneObject> partner;
    Ref<Transform> anchor;
    Ref<Probe> other;
    Ref<Component> anything;
    List<Ref<SceneObject>> targets;
    std::vector<Waypoint> route;
    List<Mood> moods;
    int pings = 0;

    void Ping(int times) { pings += times; }

    using Self = Probe;
    static void Describe(TypeBuilder<Self>& t)
    {
        t.EH_FIELD(flag).EH_FIELD(count).EH_FIELD(speed).EH_FIELD(label).EH_FIELD(size).EH_FIELD(
            offset);
        t.EH_FIELD(colour)
            .EH_FIELD(turn)
            .EH_FIELD(mood)
            .EH_FIELD(partner)
            .EH_FIELD(anchor)
            .EH_FIELD(other);
        t.EH_FIELD(anything).EH_FIELD(targets).EH_FIELD(route).EH_FIELD(moods);
        t.EH_OP(Ping);
    }
};

/// Declares what the checker looks for: a required reference, a minimum list and its own check.
class Needy : public Component
{
public:
    Ref<SceneObject> must;
    List<Ref<SceneObject>> many;
    List<Ref<SceneObject>> every;
    int limit = 0;

    using Self = Needy;
    static void Describe(TypeBuilder<Self>& t)
    {
        t.EH_FIELD(must).Required().EH_FIELD(many).MinCount(2).EH_FIELD(every).Required().EH_FIELD(
            limit);
        t.Check(
            [](const Needy& needy, CheckReport& report)
            {
                if (needy.limit < 0)
                    report.Problem("limit", "must not be negative");
            });
    }
};

/// Registers the test types once per test binary, after the game's.
void RegisterSceneTestTypes();

} // namespace eh::test

EH_ENUM(eh::test::Mood, {"Calm", 0}, {"Angry", 5})
