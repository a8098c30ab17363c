#include "platform/gl/MaterialLibrary.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

using namespace eh::desktop;

namespace
{

TEST(MaterialListTest, TileAndRoughnessAreRefusedOutsideTheirRanges)
{
    const struct
    {
        const char* fields;
        const char* says; ///< "" for an entry that reads
    } cases[] = {
        {R"("tile": 1.2, "roughness": 0.9)", ""},
        {R"("tile": 0.01, "roughness": 0)", ""},
        {R"("tile": 100, "roughness": 1)", ""},
        {R"("tile": 0.0099, "roughness": 1)", "plaster: \"tile\" must be a number of metres"},
        {R"("tile": 0, "roughness": 1)", "\"tile\" must be"},
        {R"("tile": -1, "roughness": 1)", "\"tile\" must be"},
        {R"("tile": 100.5, "roughness": 1)", "\"tile\" must be"},
        {R"("tile": 1e39, "roughness": 1)", "\"tile\" must be"},
        {R"("tile": "1", "roughness": 1)", "\"tile\" must be"},
        {R"("tile": 1, "roughness": 1.01)", "plaster: \"roughness\" must be a number from 0 to 1"},
        {R"("tile": 1, "roughness": -0.01)", "\"roughness\" must be"},
        {R"("tile": 1, "roughness": 1e39)", "\"roughness\" must be"},
        {R"("tile": 1)", "\"roughness\" must be"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fields);
        std::map<std::string, MaterialFactors> list;
        std::string error;
        const bool read = ParseMaterialList(std::string(R"({"plaster": {)") + c.fields + "}}",
                                            "library.json", list, error);
        ASSERT_EQ(read, *c.says == '\0') << error;
        if (read)
        {
            EXPECT_EQ(list.count("plaster"), 1u);
        }
        else
        {
            EXPECT_EQ(error.rfind(std::string("library.json: ") + "plaster: ", 0), 0u) << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
}

TEST(MaterialListTest, APipeOrADeviceInTheListsPlaceIsRefusedNamingIt)
{
    const eh::test::ScratchFolder piped("materials-pipe");
    piped.Fifo("library.json");
    const eh::test::ScratchFolder endless("materials-zero");
    endless.LinkTo("library.json", "/dev/zero");
    for (const auto* folder : {&piped, &endless})
    {
        SCOPED_TRACE(folder->Path().string());
        MaterialLibrary library;
        std::string error;
        EXPECT_FALSE(library.Load(folder->Path(), error));
        EXPECT_EQ(error.rfind((*folder / "library.json").string() + ": ", 0), 0u) << error;
    }
}

} // namespace
