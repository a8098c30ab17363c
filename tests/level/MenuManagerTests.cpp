#include "level/MenuManager.h"

#include "GameTypes.h"
#include "platform/store/Store.h"
#include "platform/ui/Widgets.h"
#include "support/CaseNames.h"
#include "support/EngineFixture.h"

#include <optional>

namespace
{

struct UnlockCase
{
    // An empty value leaves the key out of the store, which is a different case from storing a
    // number.
    std::optional<int> stored;
    int unlocked;
};

class MenuManagerTest : public eh::test::EngineFixture
{
protected:
    MenuManager& SpawnMenu(int buttons, int panels)
    {
        RegisterAllTypes();
        MenuManager& menu = Spawn("Menu").AddComponent<MenuManager>();
        menu.LockedImage = "locked";
        menu.UnlockedImage = "unlocked";
        for (int i = 0; i < buttons; ++i)
        {
            eh::SceneObject& button = Spawn("Level" + std::to_string(i + 1));
            button.AddComponent<eh::Image>();
            button.AddComponent<eh::Button>();
            button.AddChild("Unlocked");
            menu.Levelbtns.Add(button);
        }
        for (int i = 0; i < panels; ++i)
            menu.Panels.Add(Spawn("Panel" + std::to_string(i)));
        return menu;
    }

    // A button shows its state in three places: sprite, interactable flag and first child. They
    // must agree, and a mismatch fails the test here, whatever the caller expects of the result.
    static bool Unlocked(const eh::SceneObject& button)
    {
        const bool image = button.GetComponent<eh::Image>()->sprite == "unlocked";
        const bool interactable = button.GetComponent<eh::Button>()->interactable;
        const bool shown = button.Child(0).ActiveSelf();
        EXPECT_TRUE(image == interactable && image == shown) << button.name << " half unlocked";
        return image;
    }
};

class Unlocking : public MenuManagerTest, public ::testing::WithParamInterface<UnlockCase>
{
};

TEST_P(Unlocking, UnlocksTheButtonsUpToTheStoredLevel)
{
    const UnlockCase& c = GetParam();
    if (c.stored)
        GetEngine().Store().SetInt("Level", *c.stored);
    MenuManager& menu = SpawnMenu(4, 0);

    Step(1);

    for (int i = 0; i < menu.Levelbtns.Count(); ++i)
        EXPECT_EQ(Unlocked(*menu.Levelbtns[i]), i < c.unlocked) << "button " << i;
}

INSTANTIATE_TEST_SUITE_P(StoredLevel, Unlocking,
                         ::testing::Values(UnlockCase{std::nullopt, 1}, UnlockCase{1, 2},
                                           UnlockCase{3, 4}, UnlockCase{9, 4}, UnlockCase{-2, 1}),
                         [](const auto& info)
                         {
                             const UnlockCase& c = info.param;
                             return "Stored" +
                                    (c.stored ? eh::test::Identifier(*c.stored) : "Nothing") +
                                    "Unlocks" + std::to_string(c.unlocked);
                         });

TEST_F(MenuManagerTest, ShowPanelLeavesExactlyThatPanelActive)
{
    MenuManager& menu = SpawnMenu(0, 3);

    menu.ShowPanel(0);
    // The second call must also hide what the first one showed.
    menu.ShowPanel(1);

    EXPECT_FALSE(menu.Panels[0]->ActiveSelf());
    EXPECT_TRUE(menu.Panels[1]->ActiveSelf());
    EXPECT_FALSE(menu.Panels[2]->ActiveSelf());
}

} // namespace
