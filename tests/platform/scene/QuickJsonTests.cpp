/*
 * Compares the quick JSON parser with the full library parser. For plain JSON the quick parser
 * must return a tree with the same kinds, keys, order and values; for anything outside its subset
 * it must return an empty result. The first half feeds accepted texts to both parsers and walks
 * the two trees together, the second half checks the refusals.
 */
#include "platform/scene/QuickJson.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using namespace eh::scene_json;

namespace
{

/// The same tree down to the kind of every value (the library's == takes 1 and 1u as equal).
void ExpectSameTree(const Json& got, const Json& want, const std::string& place = "$")
{
    ASSERT_EQ(got.type(), want.type()) << place;
    if (want.is_object())
    {
        // Sizes are compared first because the iterator g below is advanced without an end check
        // of its own.
        ASSERT_EQ(got.size(), want.size()) << place;
        auto g = got.items().begin();
        for (const auto& [key, value] : want.items())
        {
            // Walking both in step also compares the order of the keys, not just which keys exist.
            ASSERT_EQ(g.key(), key) << place;
            ExpectSameTree(g.value(), value, place + "." + key);
            ++g;
        }
    }
    else if (want.is_array())
    {
        ASSERT_EQ(got.size(), want.size()) << place;
        for (size_t i = 0; i < want.size(); ++i)
            ExpectSameTree(got[i], want[i], place + "[" + std::to_string(i) + "]");
    }
    else
        ASSERT_EQ(got.dump(), want.dump()) << place;
}

void ExpectAsTheLibrary(const std::string& text)
{
    SCOPED_TRACE(text.substr(0, 80));
    const auto plain = ParsePlainJson(text);
    ASSERT_TRUE(plain);
    ExpectSameTree(*plain, Json::parse(text));
}

TEST(QuickJson, GivesTheLibrarysTreeForEveryShippedScene)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(EH_SCENES_DIR))
    {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        ExpectAsTheLibrary({std::istreambuf_iterator<char>(in), {}});
        ++files;
    }
    // Keeps the test from passing on an empty or wrong folder, where the loop would compare
    // nothing.
    EXPECT_GE(files, 6);
}

TEST(QuickJson, GivesTheLibrarysTreeForPlainJson)
{
    // The second text holds the largest unsigned and the smallest signed 64-bit integers and
    // doubles at both ends of their range.
    for (
        const char* text : {
            R"({"a": [1, -2, 3.5, -0.0, -0, 0, 1e3, 2E-2, 1.5e+2, 0.1, 123456789.123456789]})",
            R"([18446744073709551615, -9223372036854775808, 4.9e-324, 1.7976931348623157e308])",
            R"({"s": "q\"b\\s\/b\bf\fn\nr\rt\t", "": {}, "e": [], "t": true, "f": false, "n": null})",
            " \t\r\n[ { \"x\" : [ [ ] , { } ] } ] \n",
            R"("just text")",
            "42",
            R"({"z": 1, "a": 2, "m": {"b": 1, "a": 2}})",
        })
        ExpectAsTheLibrary(text);
}

TEST(QuickJson, LeavesAnythingElseToTheLibrary)
{
    // Valid JSON, but 300 arrays deep, which the quick parser must decline.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    for (const std::string& text : std::vector<std::string>{
             "",
             " ",
             "{",
             "[1,]",
             R"({"a": 1,})",
             "01",
             "1.",
             ".5",
             "-",
             "1e",
             "+1",
             "[1 2]",
             R"({"a" 1})",
             R"({a: 1})",
             "tru",
             "nul",
             "[1] x",
             R"("\u0041")",
             "\"caf\xc3\xa9\"",
             "\"a\nb\"",
             R"("\x")",
             R"({"a": 1, "a": 2})",
             "18446744073709551616",
             "-9223372036854775809",
             "1e400",
             "1e-400",
             "NaN",
             "[Infinity]",
             deep,
         })
    {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_FALSE(ParsePlainJson(text));
    }
}

} // namespace
