#include "platform/audio/ClipDecoder.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

using namespace eh;

namespace
{
using eh::test::CraftedInput;

/// Crafted clips (fuzz/regressions/clip): one header field changed, the page's CRC recomputed.
TEST(ClipDecoderTest, CraftedHeadersAreRefusedBeforeAnyBufferIsSized)
{
    const struct
    {
        const char* file;
        const char* error; ///< "" for a clip that decodes
    } cases[] = {
        {"ok", ""},
        {"rate-8000-ok", ""},
        {"rate-192000-ok", ""},
        {"rate-7999", "a sample rate of 7999 Hz; clips take 8000 to 192000 Hz"},
        {"rate-192001", "a sample rate of 192001 Hz"},
        {"rate-1", "a sample rate of 1 Hz"},
        {"rate-2147483648", "a sample rate of 2147483648 Hz"},
        {"rate-4294967295", "a sample rate of 4294967295 Hz"},
        {"rate-0", "not a readable Ogg Vorbis file"},
        {"channels-3", "3 channels; clips are mono or stereo"},
        {"channels-0", "not a readable Ogg Vorbis file"},
        {"last-granule-8640001", "its last page gives 8640001 frames (180 s), over the limit"},
        {"last-granule-4294967280", "over the limit of 180 s"},
        {"last-granule-1099511627776", "over the limit of 180 s"},
        {"last-granule-4611686018427387904", "over the limit of 180 s"},
        {"truncated", "not a readable Ogg Vorbis file"},
        // Found by the fuzzer: the decoder sized its comment list from this count unchecked.
        {"comment-count-1885952000",
         "its comment header counts 1885952000 comments, more than it holds"},
        {"comment-header-cut-short", "its comment header's vendor is longer than the header"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::vector<unsigned char> bytes = CraftedInput("clip", c.file);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        const auto clip = DecodeOggBytes(bytes, error);
        if (*c.error == '\0')
        {
            ASSERT_TRUE(clip) << error;
            EXPECT_FALSE(clip->samples.empty());
            EXPECT_GE(clip->rate, 8000);
            EXPECT_LE(clip->rate, 192000);
            continue;
        }
        EXPECT_FALSE(clip);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(ClipDecoderTest, APipeADeviceOrAFolderInAClipsPlaceIsRefusedAtOnce)
{
    const eh::test::ScratchFolder folder("clips");
    for (const auto& file :
         {folder.Fifo("pipe.ogg"), folder.LinkTo("zero.ogg", "/dev/zero"), folder.Path()})
    {
        SCOPED_TRACE(file.string());
        std::string error;
        EXPECT_FALSE(DecodeOgg(file, error));
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
    }
}

TEST(ClipDecoderTest, ResamplingAClipOfNoRateLeavesItAsItIs)
{
    const ClipSamples clip{1, -2147483647 - 1, std::vector<float>(100, 0.25f)};
    EXPECT_EQ(Resample(clip, 48000).samples.size(), 100u);
}
} // namespace
