#include "platform/gl/Png.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

using namespace eh::desktop;

namespace
{

/// Crafted pictures (fuzz/regressions/picture): sizes declared in a few hundred bytes that
/// would decode to gigabytes, and the largest sizes allowed.
TEST(PictureTest, PicturesOverTheSizeAllowedAreRefusedBeforeDecoding)
{
    const struct
    {
        const char* file;
        const char* says; ///< "" for a picture that decodes
        int width = 0;
        int height = 0;
    } cases[] = {
        {"jpeg-ok", "", 512, 512},
        {"png-4096x1-ok", "", 4096, 1},
        {"jpeg-16384x16384", "is 16384 x 16384 pixels; pictures are at most 4096 x 4096"},
        {"jpeg-4097x512", "is 4097 x 512 pixels"},
        {"png-4097x1", "is 4097 x 1 pixels"},
        {"png-1x4097", "is 1 x 4097 pixels"},
        {"png-16384x16384", "is 16384 x 16384 pixels"},
        {"png-30000x20000", "not a readable PNG or JPEG picture"},
        {"png-0x0", "not a readable PNG or JPEG picture"},
        {"jpeg-cut-in-half", "not a readable PNG or JPEG picture"},
        // Found by the fuzzer: the decoder wrote past its table of 257 code sizes.
        {"jpeg-huffman-table-of-2550-codes", "a Huffman table of 2550 codes; JPEG allows 256"},
        {"jpeg-huffman-table-past-its-segment", "a Huffman table of 1169 codes"},
        // Found by the fuzzer: an empty first data chunk was copied into no buffer.
        {"png-empty-first-data-chunk", "not a readable PNG or JPEG picture"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::vector<unsigned char> bytes = eh::test::CraftedInput("picture", c.file);
        ASSERT_FALSE(bytes.empty());
        Picture picture;
        std::string error;
        const bool decoded = DecodePicture(bytes, picture, error);
        ASSERT_EQ(decoded, *c.says == '\0') << error;
        if (decoded)
        {
            EXPECT_EQ(picture.width, c.width);
            EXPECT_EQ(picture.height, c.height);
            EXPECT_EQ(picture.rgba.size(), static_cast<size_t>(c.width) * c.height * 4);
        }
        else
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(PictureTest, APipeADeviceOrAMissingFileInAPicturesPlaceIsRefusedNamingIt)
{
    const eh::test::ScratchFolder folder("pictures");
    for (const auto& file :
         {folder.Fifo("pipe.png"), folder.LinkTo("zero.jpg", "/dev/zero"), folder / "missing.png"})
    {
        SCOPED_TRACE(file.string());
        Picture picture;
        std::string error;
        EXPECT_FALSE(ReadPng(file.string(), picture, error));
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
    }
}

} // namespace
