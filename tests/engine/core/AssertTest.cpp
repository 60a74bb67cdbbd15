// Programming errors: a debug build stops at the first one with its reason; a release build logs
// it and goes on.
#include "engine/core/Assert.h"
#include "engine/core/Core.h"
#include "engine/core/detail/HookLists.h"

#include <functional>

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
#ifndef NDEBUG
TEST(AssertDeathTest, ProgrammingErrorsStopADebugBuildWithTheirReason)
{
    struct Case
    {
        const char* name;
        std::function<void()> mistake;
        // A regular expression that EXPECT_DEATH searches for in the dying process's stderr, so a
        // fragment of the message is enough.
        const char* reason;
    };
    const Case cases[] = {
        {"game code reaching for a world when there is none", [] { World::current(); }, "with no world alive"},
        {"a member reached through a handle that reads none", [] { (void)ObjectRef()->name(); }, "reads none"},
        {"a handle that reads none dereferenced", [] { (void)&*ComponentRef(); }, "reads none"},
        {"a phase with no component list", [] { detail::HookLists().list(HOOK_ALL); }, "no component list"},
    };
    // The first case depends on this: with a world alive, World::current() would not be the
    // mistake it is meant to show.
    ASSERT_FALSE(World::exists());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The mistake runs in a child process, so its death leaves this loop free to try the next
        // case; a mistake that returns normally fails the check.
        EXPECT_DEATH(c.mistake(), c.reason);
    }
}
#else
TEST(Assert, AFailedAssertionInAReleaseBuildIsLoggedAndTheGameGoesOn)
{
    LogCapture log;
    bool reached = false;
    // The flag is still false here, so the assertion fails; the next line runs only if BT_ASSERT
    // returns.
    BT_ASSERT(reached, "the lamp was never lit");
    reached = true;
    EXPECT_TRUE(reached);
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.contains("the lamp was never lit")) << log.text();
}
#endif
} // namespace
} // namespace bt::test
