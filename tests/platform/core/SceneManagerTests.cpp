#include "platform/core/Guard.h"
#include "platform/scene/Registry.h"
#include "support/EngineFixture.h"

using namespace eh;
using namespace eh::test;

namespace
{

/// Keeps the first instance and destroys the scene object of any later one, surviving loads.
class Service : public Component
{
public:
    // Static, so it is shared by all tests in the process; the fixture resets it before each one.
    static Ref<Service> instance;
    int wakes = 0;
    void Wake() override
    {
        ++wakes;
        if (instance)
        {
            // Destruction is deferred, so the duplicate lives a little longer. Returning here
            // keeps it from replacing the first instance or being kept across loads.
            Engine::Get().Scenes().Destroy(Object());
            return;
        }
        instance = this;
        Engine::Get().Scenes().DontDestroyOnLoad(Object());
    }
    using Self = Service;
    static void Describe(TypeBuilder<Self>&) {}
};
Ref<Service> Service::instance;

class Linked : public Component
{
public:
    Ref<SceneObject> partner;
    int number = 0;
    using Self = Linked;
    static void Describe(TypeBuilder<Self>& t) { t.EH_FIELD(partner).EH_FIELD(number); }
};

class SceneFixture : public EngineFixture
{
protected:
    SceneFixture()
    {
        Registry& registry = Registry::Get();
        // The registry outlives each fixture, so the types are added only once. Both go in
        // together, which is why checking one is enough.
        if (!registry.Of<Service>())
        {
            registry.Add<Service>("Service");
            registry.Add<Linked>("Linked");
        }
        Service::instance.Reset();
        GetEngine().Scenes().SetScenes(
            {"Menu", "Level"},
            [](int index, Scene& scene)
            {
                if (index == 0)
                    scene.CreateObject("Services").AddComponent<Service>();
                scene.CreateObject("Thing" + std::to_string(index));
                return true;
            });
    }
};

} // namespace

TEST_F(SceneFixture, ServicesSurviveLoadsAndDuplicatesDestroyThemselves)
{
    SceneManager& scenes = GetEngine().Scenes();
    ASSERT_TRUE(scenes.LoadSceneNow(0));
    Service* first = Service::instance.Get();
    ASSERT_NE(first, nullptr);

    // Unlike LoadSceneNow, this only asks for the load, which happens in the next frame.
    scenes.LoadScene(1);
    Step(1);
    EXPECT_EQ(scenes.ActiveIndex(), 1);
    EXPECT_EQ(scenes.ActiveName(), "Level");
    EXPECT_EQ(Service::instance.Get(), first);
    EXPECT_EQ(scenes.Active().Find("Thing0"), nullptr);

    scenes.LoadScene(0);
    // Loading scene 0 again wakes a second Service; the frames give its deferred destruction time
    // to finish.
    Step(2);
    EXPECT_EQ(Service::instance.Get(), first) << "the first service is kept";
    int services = 0;
    scenes.ForEachObject([&](SceneObject& object)
                         { services += object.GetComponent<Service>() ? 1 : 0; });
    EXPECT_EQ(services, 1) << "the duplicate destroyed its own object";
}

TEST_F(SceneFixture, LoadingASceneOutsideTheBuildListIsReportedAtTheCall)
{
    SceneManager& scenes = GetEngine().Scenes();
    ASSERT_TRUE(scenes.LoadSceneNow(1));
    SceneObject& caller = Spawn("Caller");
    Linked& linked = caller.AddComponent<Linked>();
    bool loaded = true;
    Guarded("NextScene", &linked, [&] { loaded = scenes.LoadScene(9); });
    EXPECT_FALSE(loaded);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "LoadScene(9): the build list has 2 scenes (in Linked.NextScene on "
                           "Caller)");
    EXPECT_FALSE(scenes.LoadScene(-1));
    EXPECT_EQ(Errors().back(), "LoadScene(-1): the build list has 2 scenes");
    Step(1);
    EXPECT_EQ(scenes.ActiveIndex(), 1) << "nothing was asked for";
    EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(SceneFixture, DestroyAfterDelay)
{
    SceneObject& object = Spawn("Doomed");
    Ref<SceneObject> ref = object;
    GetEngine().Scenes().Destroy(object, 1.0f);
    // The delay is 1 s: at 0.95 s the object must still exist, and at about 1.05 s it must be
    // gone.
    StepSeconds(0.95f);
    EXPECT_TRUE(ref);
    StepSeconds(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(SceneFixture, CopyRemapsInnerReferencesAndKeepsOuterOnes)
{
    SceneManager& scenes = GetEngine().Scenes();
    SceneObject& outside = Spawn("Outside");
    SceneObject& original = scenes.Templates().CreateObject("Enemy");
    original.tag = "Enemy";
    SceneObject& eye = original.AddChild("Eye");
    auto& inner = original.AddComponent<Linked>();
    // This reference points inside the copied tree, so the copy's must lead to its own Eye. The
    // one set on the eye points outside the tree and must stay as it is.
    inner.partner = eye;
    inner.number = 7;
    auto& outer = eye.AddComponent<Linked>();
    outer.partner = outside;

    SceneObject& copy = scenes.Copy(original, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    auto* copied = copy.GetComponent<Linked>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->number, 7);
    EXPECT_EQ(copied->partner.Get(), &copy.Child(0));
    EXPECT_EQ(copy.Child(0).GetComponent<Linked>()->partner.Get(), &outside);
    EXPECT_EQ(copy.GetTransform().Position(), glm::vec3(1, 2, 3));
    // The original has the same tag, so finding the copy also shows that the tag was copied.
    EXPECT_EQ(scenes.FindWithTag("Enemy"), &copy) << "templates are not in the running scene";
}

// The first active object with the tag in the running scenes, persistent scene first, depth first.
TEST_F(SceneFixture, FindWithTagGivesTheFirstActiveObjectInSceneOrder)
{
    SceneManager& scenes = GetEngine().Scenes();
    // Comes first in the scene but is inactive, so the search must pass over it.
    SceneObject& hidden = Spawn("Hidden");
    hidden.tag = "Player";
    hidden.SetActive(false);
    SceneObject& house = Spawn("House");
    SceneObject& deep = house.AddChild("Room").AddChild("Player");
    deep.tag = "Player";
    // A root object, yet it comes after the nested one, because House is searched to its full
    // depth first.
    Spawn("Later").tag = "Player";
    EXPECT_EQ(scenes.FindWithTag("Player"), &deep);
    SceneObject& kept = scenes.Persistent().CreateObject("Kept");
    kept.tag = "Player";
    EXPECT_EQ(scenes.FindWithTag("Player"), &kept);
    kept.SetActive(false);
    // Switching off the house also rules out the player nested in it, though that object itself
    // was never switched off.
    house.SetActive(false);
    EXPECT_EQ(scenes.FindWithTag("Player")->name, "Later");
    EXPECT_EQ(scenes.FindWithTag("Nobody"), nullptr);
}
