/*
 * Changes the object tree at awkward moments: cycles, and children that leave their parent while a
 * walk over them is under way. Probe counts its hooks and runs a function given by the test, which
 * is how an edit gets into the middle of an activation, a destruction or a scene load. The tests
 * then check both the resulting tree and which hooks the untouched siblings received. Tests on
 * TreeFixture start from a root P with children C0, C1 and C2.
 */
#include "platform/core/Ref.h"
#include "support/CaughtAssertions.h"
#include "support/EngineFixture.h"

#include <functional>

using namespace eh;
using namespace eh::test;

namespace
{

/// Counts its hooks, and runs `onEnable` / `onDisable` when set.
class Probe : public Component
{
public:
    int wakes = 0, enables = 0, disables = 0, updates = 0;
    std::function<void(Probe&)> onWake, onEnable, onDisable, onUpdate;
    void Wake() override
    {
        ++wakes;
        Run(onWake);
    }
    void OnEnable() override
    {
        ++enables;
        Run(onEnable);
    }
    void OnDisable() override
    {
        ++disables;
        Run(onDisable);
    }
    void Update() override
    {
        ++updates;
        Run(onUpdate);
    }

private:
    // Calling an empty std::function throws, so a hook that was not set is passed over. The probe
    // hands itself over, which lets a plain function such as MoveToRoot serve as a hook.
    void Run(const std::function<void(Probe&)>& hook)
    {
        if (hook)
        {
            hook(*this);
        }
    }
};

void MoveToRoot(Probe& probe)
{
    probe.Object().SetParent(nullptr);
}

/// The probes of children C0, C1, C2 added to `parent`.
std::vector<Probe*> AddThreeChildren(SceneObject& parent)
{
    std::vector<Probe*> probes;
    for (int i = 0; i < 3; ++i)
    {
        probes.push_back(&parent.AddChild("C" + std::to_string(i)).AddComponent<Probe>());
    }
    return probes;
}

class TreeFixture : public EngineFixture
{
protected:
    TreeFixture() : parent(Spawn("P")), probes(AddThreeChildren(parent))
    {
        for (Probe* probe : probes)
        {
            children.push_back(&probe->Object());
        }
    }

    // Members are initialised in the order they are declared, and `probes` is built from `parent`,
    // so `parent` has to stay above it.
    SceneObject& parent;
    std::vector<Probe*> probes;
    std::vector<SceneObject*> children;
};

} // namespace

TEST_F(TreeFixture, ParentingCycleIsRefusedAndNothingMoves)
{
    SceneObject& grandchild = children[1]->AddChild("G");
    struct Case
    {
        const char* label;
        SceneObject* mover;
        SceneObject* newParent;
    };
    for (const Case& c : {Case{"itself", &parent, &parent}, Case{"its child", &parent, children[1]},
                          Case{"its grandchild", &parent, &grandchild},
                          Case{"a child under itself", children[1], children[1]}})
    {
        SCOPED_TRACE(c.label);
        // Made anew for each case, so the message count below covers just that case's refusal.
        CaughtAssertions caught;
        SceneObject* oldParent = c.mover->Parent();
        const glm::vec3 position = c.mover->GetTransform().Position();

        EXPECT_THROW(c.mover->SetParent(c.newParent), EngineError);

        ASSERT_EQ(caught.messages.size(), caught.Expected(1));
        EXPECT_EQ(c.mover->Parent(), oldParent);
        EXPECT_EQ(c.mover->GetTransform().Position(), position);
        // Finding G by its full path shows that the links between P, C1 and G all survived, and
        // the single root shows that P was not detached on the way.
        EXPECT_EQ(World().Find("P/C1/G"), &grandchild);
        EXPECT_EQ(World().Roots().size(), 1u);
    }
}

TEST_F(TreeFixture, ParentingCycleFromAHookIsLoggedOnceAndTheFrameGoesOn)
{
    CaughtAssertions caught;
    SceneObject& grandchild = children[2]->AddChild("G");
    // The move is tried again in every frame, so two steps give two refusals and two error lines.
    probes[0]->onUpdate = [&](Probe&) { parent.SetParent(&grandchild); };

    Step(2);

    EXPECT_EQ(caught.messages.size(), caught.Expected(2));
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 2u) << "one line per refused move";
    EXPECT_NE(errors[0].find("EngineError: cannot move P under P/C2/G"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("Update on P/C0"), std::string::npos) << errors[0];
    // C1 does not throw itself; its two updates show that the error in C0 stopped neither frame.
    EXPECT_EQ(probes[1]->updates, 2) << "the rest of the frame ran";
    EXPECT_EQ(grandchild.Parent(), children[2]);
}

TEST_F(EngineFixture, WalksVisitTheChildrenThatWereThereWhenTheyBegan)
{
    struct Case
    {
        const char* label;
        bool startActive;
        std::function<void(SceneObject&)> walk;
        bool c1Active;
    };
    const Case cases[] = {
        {"deactivation", true, [](SceneObject& p) { p.SetActive(false); }, false},
        {"activation", false, [](SceneObject& p) { p.SetActive(true); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SceneObject& p = Spawn(std::string("Walk-") + c.label);
        const std::vector<Probe*> probe = AddThreeChildren(p);
        // Done before the hook is set, because in the activation case this call disables the
        // probes and only the walk itself should meet the hook.
        p.SetActive(c.startActive);
        (c.startActive ? probe[0]->onDisable : probe[0]->onEnable) = MoveToRoot;

        c.walk(p);
        const int updatesBefore = probe[1]->updates;
        Step(1);

        EXPECT_EQ(probe[0]->Object().Parent(), nullptr);
        // C0 leaves during its own hook, which moves C1 to the front of the live child list. A
        // walk by index over that list would go on at index 1, now C2, and miss C1, so both
        // siblings are checked.
        for (int i = 1; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(probe[i]->Object().ActiveInHierarchy(), c.c1Active);
            EXPECT_EQ(probe[i]->updates, updatesBefore + (c.c1Active ? 1 : 0));
        }
    }
}

TEST_F(TreeFixture, DestroyWalkDisablesEveryChildThatWasThere)
{
    probes[0]->onDisable = MoveToRoot;
    // A Ref can be tested after the destroy; the plain pointer in `children` could not tell
    // whether the object still exists.
    const Ref<SceneObject> moved = *children[0];
    // The destroyed children's probes go with them, so each counts into this list instead.
    std::vector<int> disables(probes.size(), 0);
    // Starts at 1 because probe 0 keeps MoveToRoot as its hook. The index is captured by value,
    // since the hooks run after the loop has ended.
    for (size_t i = 1; i < probes.size(); ++i)
        probes[i]->onDisable = [&disables, i](Probe&) { ++disables[i]; };

    GetEngine().Scenes().Destroy(parent);
    Step(1);

    EXPECT_EQ(disables[1], 1);
    EXPECT_EQ(disables[2], 1);
    ASSERT_TRUE(moved) << "the child moved away in its disable hook is no longer in the subtree";
    EXPECT_EQ(moved->Parent(), nullptr);
}

TEST_F(EngineFixture, SceneLoadWakesSkipARootMovedUnderAnInactiveObject)
{
    SceneManager& scenes = GetEngine().Scenes();
    scenes.SetScenes({"Level"},
                     [](int, Scene& scene)
                     {
                         Probe& mover = scene.CreateObject("A").AddComponent<Probe>();
                         scene.CreateObject("B").AddComponent<Probe>();
                         scene.CreateObject("Shelf").SetActive(false);
                         // Setting the hook after AddComponent works because wakes wait until the
                         // scene has been built; by then B and Shelf can be found too. A was
                         // created before B, so its wake moves B under the inactive Shelf while
                         // B's own wake is still due.
                         mover.onWake = [&scene](Probe&)
                         { scene.Find("B")->SetParent(scene.Find("Shelf")); };
                         return true;
                     });
    ASSERT_TRUE(scenes.LoadSceneNow(0));

    SceneObject* moved = scenes.Active().Find("Shelf/B");
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(moved->ActiveInHierarchy());
    EXPECT_EQ(moved->GetComponent<Probe>()->wakes, 0) << "woken only once its shelf is active";
}
