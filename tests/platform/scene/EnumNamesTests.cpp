#include "platform/scene/EnumNames.h"

#include "platform/scene/Registry.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>
#include <vector>

using eh::EnumEntry;

namespace
{
enum class Mood
{
    Calm = 0,
    Angry = 5
};
struct Holder
{
    enum Stage : int
    {
        Stage0,
        Stage1,
        Stage2
    };
    // A negative value and one far from it, so the check cannot rely on values starting at 0 or
    // lying close together.
    enum class Far : int
    {
        Below = -3,
        Above = 100
    };
};

struct Case
{
    const char* label;
    // The check is a template per enum; a plain function pointer lets rows for different enums
    // share one table.
    bool (*check)(std::span<const EnumEntry>);
    std::vector<EnumEntry> entries;
    bool agrees;
};
} // namespace

TEST(EnumNamesTest, ListMustNameEveryValueOnceInOrderByItsOwnName)
{
    constexpr auto mood = eh::NamesEveryValueInOrder<Mood>;
    constexpr auto stage = eh::NamesEveryValueInOrder<Holder::Stage>;
    constexpr auto far = eh::NamesEveryValueInOrder<Holder::Far>;
    const Case cases[] = {
        {"gaps between values", mood, {{"Calm", 0}, {"Angry", 5}}, true},
        {"names ending in digits, unscoped",
         stage,
         {{"Stage0", 0}, {"Stage1", 1}, {"Stage2", 2}},
         true},
        {"negative and large values", far, {{"Below", -3}, {"Above", 100}}, true},
        {"a value left out", stage, {{"Stage0", 0}, {"Stage1", 1}}, false},
        {"a value that is no enumerator", mood, {{"Calm", 0}, {"Angry", 5}, {"Bored", 6}}, false},
        {"values out of order", mood, {{"Angry", 5}, {"Calm", 0}}, false},
        {"names swapped", mood, {{"Angry", 0}, {"Calm", 5}}, false},
        {"a misspelt name", mood, {{"Calm", 0}, {"Angy", 5}}, false},
        {"a value named twice", mood, {{"Calm", 0}, {"Calm", 0}, {"Angry", 5}}, false},
        {"nothing named", mood, {}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.check(c.entries), c.agrees) << c.label;
    }
}

// At global scope, as the enumerations nested in the game's classes are.
struct PrintedSwitch
{
    enum class State : int
    {
        Off,
        On
    };
};
EH_ENUM(PrintedSwitch::State, {"Off", 0}, {"On", 1})

TEST(EnumNamesTest, TestsPrintANamedValueByItsName)
{
    EXPECT_EQ(::testing::PrintToString(PrintedSwitch::State::On), "On");
    EXPECT_EQ(::testing::PrintToString(eh::ArgKind::Float), "Float");
    EXPECT_EQ(::testing::PrintToString(static_cast<PrintedSwitch::State>(7)),
              "PrintedSwitch::State(7)");
    EXPECT_FALSE(eh::kEnumHasNames<Mood>);
}
