#include "support/EngineFixture.h"

using namespace eh;
using namespace eh::test;

TEST_F(EngineFixture, EmptyFrameRuns)
{
    Step(3);
    EXPECT_EQ(GetEngine().time.frameCount, 3u);
}
