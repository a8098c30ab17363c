/*
 * Checks WrapText with a table of texts, boxes and expected lines, and the looks that LookOf gives
 * for picture names. The wrapping cases pass Monospace as the measuring function, so no font is
 * involved and the expected breaks can be worked out by counting characters. Besides the expected
 * lines and size, each case is held to the general rule that the result fits its box.
 */
#include "platform/ui/TextWrap.h"
#include "platform/ui/UiStyle.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

// Every character is one unit wide at size 1: widths read as character counts.
float Monospace(const std::string& line)
{
    return static_cast<float>(line.size());
}

// `size` and `box` (width, height) are the input; `lines` and `fittedSize` are the expected
// result.
struct WrapCase
{
    const char* name;
    std::string text;
    float size;
    glm::vec2 box;
    std::vector<std::string> lines;
    float fittedSize;
};

class WrapTextTest : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(WrapTextTest, BreaksAtSpacesAndShrinksOnlyWhenItMust)
{
    const WrapCase& c = GetParam();
    const eh::WrappedText wrapped = eh::WrapText(c.text, c.size, c.box, Monospace);
    EXPECT_EQ(wrapped.lines, c.lines);
    // The tolerance is one percent of the expected size, so an expected 0 must be met exactly.
    EXPECT_NEAR(wrapped.size, c.fittedSize, c.fittedSize * 0.01f);
    // This catches what the tolerance lets through: 7.75 is within one percent of 100 / 13, but 13
    // characters would then take 100.75 pixels.
    for (const std::string& line : wrapped.lines)
        EXPECT_LE(Monospace(line) * wrapped.size, c.box.x + 0.001f) << line;
    EXPECT_LE(eh::TextHeight(wrapped.lines.size(), wrapped.size), c.box.y + 0.001f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTextTest,
    ::testing::Values(
        WrapCase{"FitsOnOneLine", "two words", 10, {200, 100}, {"two words"}, 10},
        // Ten characters fit a 100-pixel line at size 10.
        WrapCase{"WrapsAtTheLastSpaceThatFits",
                 "a glossy magazine lies here",
                 10,
                 {100, 100},
                 {"a glossy", "magazine", "lies here"},
                 10},
        WrapCase{
            "KeepsItsOwnLineBreaks", "one\ntwo three", 10, {200, 100}, {"one", "two three"}, 10},
        WrapCase{"SqueezesRunsOfSpaces", "  far   apart  ", 10, {200, 100}, {"far apart"}, 10},
        // "uncomfortable" is 13 characters: it fits 100 pixels only below size 7.7.
        WrapCase{"ShrinksSoTheWidestWordFits",
                 "so uncomfortable",
                 10,
                 {100, 100},
                 {"so", "uncomfortable"},
                 100.0f / 13.0f},
        // Four lines of one word are too tall; at the eighth 8 % step two words share a line.
        WrapCase{"ShrinksUntilTheLinesFitTheHeight",
                 "aaaa bbbb cccc dddd",
                 10,
                 {50, 25},
                 {"aaaa bbbb", "cccc dddd"},
                 10 * std::pow(0.92f, 8.0f)},
        WrapCase{"EmptyOrBlankGivesNoLines", " \n ", 10, {100, 100}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A new property that could tell the two answers apart has to be compared here as well, because
// the looks are checked field by field.
TEST(UiStyleTest, BothAnswersLookAlikeSoTheLookDoesNotGiveTheRightOneAway)
{
    const eh::UiLook right = eh::LookOf("ui/answer_right");
    const eh::UiLook wrong = eh::LookOf("ui/answer_wrong");
    EXPECT_EQ(right.shape, wrong.shape);
    EXPECT_EQ(right.cornerRadius, wrong.cornerRadius);
    EXPECT_EQ(right.shadow, wrong.shadow);
    EXPECT_EQ(right.outline, wrong.outline);
    EXPECT_EQ(right.shape, eh::LookOf("ui/button").shape);
}

TEST(UiStyleTest, AnUnknownPictureIsAPlainBox)
{
    EXPECT_EQ(eh::LookOf("no such picture").shape, eh::UiShape::Box);
    EXPECT_FALSE(eh::LookOf("").shadow);
}

} // namespace
