/*
 * Checks what a failed engine precondition does: the installed handler hears of it first, then
 * EngineError reaches the caller. The throw happens in every build, while the handler's part
 * depends on kAssertionsOn, so message counts are compared through CaughtAssertions::Expected. The
 * later tests provoke such failures by misusing Engine, SceneObject and LibraryWorker, and confirm
 * that the refused call left the state as it was.
 */
#include "platform/Engine.h"
#include "platform/core/Scene.h"
#include "platform/libs/LibraryWorker.h"
#include "platform/scene/SceneManager.h"
#include "support/CaughtAssertions.h"

#include <gtest/gtest.h>

using namespace eh;
using namespace eh::test;

TEST(AssertTest, FailedPreconditionReachesTheHandlerThenThrows)
{
    CaughtAssertions caught;
    int line = 0;
    SetAssertHandler(
        [&](const AssertFailure& failure)
        {
            caught.messages.push_back(failure.message);
            line = failure.line;
            EXPECT_STREQ(failure.expression, "1 + 1 == 3");
        });
    // The failing check must stay on the very next line, since the line number the handler
    // receives is compared with this one.
    const int expectedLine = __LINE__ + 1;
    EXPECT_THROW(EH_ASSERT(1 + 1 == 3, "arithmetic is off"), EngineError);
    EXPECT_NO_THROW(EH_ASSERT(1 + 1 == 2, "never built"));

    ASSERT_EQ(caught.messages.size(), caught.Expected(1));
    if (kAssertionsOn)
    {
        EXPECT_EQ(caught.messages[0], "arithmetic is off");
        EXPECT_EQ(line, expectedLine);
    }
}

TEST(AssertTest, DefaultHandlerStopsTheProgramWhereAssertionsAreOn)
{
    if (!kAssertionsOn)
    {
        GTEST_SKIP() << "release builds only throw";
    }
    // The library tests leave threads behind; a fresh process is the safe way to die.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A null handler selects the default one for the death test. The handler it replaced is put
    // back afterwards so that later tests keep it.
    const AssertHandler previous = SetAssertHandler(nullptr);
    EXPECT_DEATH(EH_ASSERT(false, "checked by default"),
                 "engine precondition failed: checked by default");
    SetAssertHandler(previous);
}

TEST(AssertTest, EngineMisuseIsRefused)
{
    CaughtAssertions caught;
    EXPECT_THROW(Engine::Get(), EngineError);
    {
        Engine engine;
        EXPECT_THROW(Engine second, EngineError);
        EXPECT_EQ(&Engine::Get(), &engine) << "the first engine stays the current one";
        SceneObject& object = engine.Scenes().Active().CreateObject("Bare");
        EXPECT_THROW(object.Attach(nullptr, 0), EngineError);
        EXPECT_TRUE(object.Components().empty());
    }
    // One message each for Get without an engine, the second engine and the null component.
    EXPECT_EQ(caught.messages.size(), caught.Expected(3));
    EXPECT_FALSE(Engine::Exists());
}

TEST(AssertTest, StoppingTheWorkerFromItsOwnThreadIsRefused)
{
    CaughtAssertions caught;
    LibraryWorker worker;
    worker.UseManualClock();
    worker.Start();
    bool refused = false;
    worker.Schedule(0.0,
                    [&]
                    {
                        try
                        {
                            worker.Stop();
                        }
                        catch (const EngineError&)
                        {
                            refused = true;
                        }
                    });
    // The flag is read right after this call, so the test counts on the task due at 0.0 having run
    // by the time Advance returns.
    worker.Advance(0.0);

    EXPECT_TRUE(refused);
    ASSERT_EQ(caught.messages.size(), caught.Expected(1));
    EXPECT_TRUE(worker.IsRunning());
    worker.Stop();
}
