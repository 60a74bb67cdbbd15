/*
 * Checks the profiler's frame and scope figures against a clock that the tests move by hand, so
 * expected times can be worked out exactly. Test code opens scopes, spends fake time inside them
 * and calls frameMark() to close one frame and open the next. Results are then read either from
 * the JSON report or from the queries for recent frames. Profiler state is global, so the fixture
 * resets it around each test. The last test lets a real World open the frames and scopes.
 */
#include "engine/core/Profiler.h"

#include "engine/content/Json.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace bt
{
namespace
{
// Counted in nanoseconds. It stands still unless a test spends time, so the speed of the machine
// has no effect on the figures.
uint64_t g_now = 0;
uint64_t fakeClock() { return g_now; }
void spendUs(uint64_t us) { g_now += us * 1000; }

// Each test starts from a clean profiler on the fake clock and leaves it off.
class ProfilerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Profiler::reset();
        Profiler::setClock(&fakeClock);
        g_now = 1'000'000'000;
    }
    void TearDown() override
    {
        Profiler::reset();
        Profiler::setClock(nullptr);
    }

    // Reads the figures back through the written JSON, so a malformed report fails here with its
    // text shown.
    static Value report()
    {
        std::ostringstream out;
        Profiler::writeReport(out);
        Value v;
        std::string error;
        EXPECT_TRUE(parseJson(out.str(), v, error)) << error << "\n" << out.str();
        return v;
    }

    // Finds a scope by its full path, such as "test outer/test inner", or returns null. The
    // pointer leads into the given report, which must outlive it.
    static const Value* scope(const Value& report, const std::string& path)
    {
        for (const Value& s : report.find("scopes")->asArray())
        {
            if (s.find("path")->asString() == path)
            {
                return &s;
            }
        }
        return nullptr;
    }
};

// Both scopes stay open until the function returns, so the outer time includes the inner:
// stepOuter(100, 40) spends 60 µs and then 40 µs, giving outer 100 and inner 40. outerUs must not
// be less than innerUs, or the unsigned subtraction wraps.
void stepOuter(uint64_t outerUs, uint64_t innerUs)
{
    BT_PROFILE_SCOPE("test outer");
    spendUs(outerUs - innerUs);
    BT_PROFILE_SCOPE("test inner");
    spendUs(innerUs);
}

TEST_F(ProfilerTest, ReportGivesEachScopesPercentilesPerFrameOverTheRun)
{
    Profiler::startRecording();
    Profiler::frameMark();
    for (uint64_t i = 1; i <= 100; ++i)
    {
        stepOuter(i * 10, i); // outer 10 µs .. 1 ms, inner 1 .. 100 µs
        if (i % 4 == 0)
        {
            BT_PROFILE_SCOPE("test every fourth frame");
            spendUs(3000);
        }
        // Fills the frame up to 16 ms: for i = 4 that is 16000 - 40 - 3000 = 12960 µs.
        spendUs(16'000 - i * 10 - (i % 4 == 0 ? 3000 : 0)); // every frame lasts 16 ms
        Profiler::frameMark();
    }
    const Value r = report();
    EXPECT_EQ(r.find("frames")->asNumber(), 100);
    const Value& frame = *r.find("frame");
    EXPECT_DOUBLE_EQ(frame.find("p50_ms")->asNumber(), 16.0);
    EXPECT_DOUBLE_EQ(frame.find("max_ms")->asNumber(), 16.0);
    struct Case
    {
        const char* name;
        double p50, p95, max, mean;
        double calls;
        const char* parent;
    };
    // Outer times are 10, 20 .. 1000 µs, so the 50th of 100 is 0.5 ms, the 95th 0.95 ms and the
    // mean 0.505 ms. The inner mean of 50.5 µs is reported as 0.051 ms. The last scope averages
    // over all frames: 25 * 3 ms / 100 = 0.75 ms.
    const Case cases[] = {
        {"test outer", 0.5, 0.95, 1.0, 0.505, 100, nullptr},
        {"test outer/test inner", 0.05, 0.095, 0.1, 0.051, 100, "test outer"}, // figures to the microsecond
        // 75 frames without it count as 0: p50 0, p95 one of the 3 ms frames.
        {"test every fourth frame", 0.0, 3.0, 3.0, 0.75, 25, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Value* s = scope(r, c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->find("p50_ms")->asNumber(), c.p50, 1e-9);
        EXPECT_NEAR(s->find("p95_ms")->asNumber(), c.p95, 1e-9);
        EXPECT_NEAR(s->find("max_ms")->asNumber(), c.max, 1e-9);
        EXPECT_NEAR(s->find("mean_ms")->asNumber(), c.mean, 1e-9);
        EXPECT_EQ(s->find("calls")->asNumber(), c.calls);
        if (c.parent)
        {
            EXPECT_EQ(s->find("parent")->asString(), c.parent);
            EXPECT_EQ(s->find("depth")->asNumber(), 1);
        }
        else
        {
            EXPECT_TRUE(s->find("parent")->isNull());
        }
    }
}

TEST_F(ProfilerTest, PercentilesOfLongFramesStayWithinOnePercent)
{
    Profiler::startRecording();
    Profiler::frameMark();
    for (uint64_t i = 1; i <= 200; ++i)
    {
        spendUs(10'000 + i * 37); // 10.037 .. 17.4 ms, past the exact range
        Profiler::frameMark();
    }
    // Copied out, because the report is a temporary that ends with this statement.
    const Value frame = *report().find("frame");
    // The 100th of 200 frames lasts 10 + 3.7 = 13.7 ms, and one percent of that is the tolerance.
    // The maximum below has to match without such a margin.
    EXPECT_NEAR(frame.find("p50_ms")->asNumber(), 10.0 + 100 * 0.037, 0.01 * 13.7);
    EXPECT_NEAR(frame.find("p95_ms")->asNumber(), 10.0 + 190 * 0.037, 0.01 * 17.03);
    EXPECT_DOUBLE_EQ(frame.find("max_ms")->asNumber(), 17.4);
}

void recurse(int levels)
{
    BT_PROFILE_SCOPE("test recursion");
    spendUs(10);
    if (levels > 1)
    {
        recurse(levels - 1);
    }
}

TEST_F(ProfilerTest, ScopesNestAndAScopeInsideItselfCountsOnce)
{
    Profiler::measureFor(Profiler::FOR_CALLER, true);
    Profiler::frameMark();
    {
        BT_PROFILE_SCOPE("test frame part");
        // Three levels of 10 µs make 30 µs for one scope. With the 100 µs of stepOuter, the
        // enclosing part comes to 130 µs.
        recurse(3);
        stepOuter(100, 40);
    }
    Profiler::frameMark();
    const int part = Profiler::findScope("test frame part");
    // The second argument limits the search to scopes directly under that parent; without it, only
    // top-level scopes match.
    const int outer = Profiler::findScope("test outer", part);
    const int inner = Profiler::findScope("test inner", outer);
    const int rec = Profiler::findScope("test recursion", part);
    ASSERT_GE(part, 0);
    ASSERT_GE(outer, 0);
    ASSERT_GE(inner, 0);
    ASSERT_GE(rec, 0);
    EXPECT_EQ(Profiler::scopeParent(inner), outer);
    EXPECT_EQ(Profiler::scopeDepth(inner), 2);
    EXPECT_EQ(Profiler::findScope("test recursion", rec), -1) << "right inside itself it is the same scope";
    EXPECT_EQ(Profiler::findScope("test outer"), -1) << "met only inside another";
    EXPECT_FLOAT_EQ(Profiler::recentScopeMs(rec, 0), 0.03f);
    EXPECT_FLOAT_EQ(Profiler::recentScopeMs(outer, 0), 0.1f);
    EXPECT_FLOAT_EQ(Profiler::recentScopeMs(inner, 0), 0.04f);
    EXPECT_FLOAT_EQ(Profiler::recentScopeMs(part, 0), 0.13f);
    EXPECT_FLOAT_EQ(Profiler::recentFrameMs(0), 0.13f);
}

TEST_F(ProfilerTest, NothingIsMeasuredUntilAskedAndAStoppedReportKeepsItsFrames)
{
    Profiler::frameMark();
    stepOuter(500, 100);
    Profiler::frameMark();
    EXPECT_EQ(Profiler::recentFrames(), 0);
    EXPECT_EQ(report().find("frames")->asNumber(), 0);

    Profiler::startRecording();
    // The first round's work comes before any mark and so belongs to no frame. Three rounds
    // therefore give two frames and two calls.
    for (int i = 0; i < 3; ++i)
    {
        stepOuter(500, 100);
        Profiler::frameMark(); // the first mark only opens a frame
    }
    Profiler::stopRecording();
    EXPECT_FALSE(Profiler::measuring());
    // Work done after the stop must not change the report read below.
    stepOuter(500, 100);
    Profiler::frameMark();
    const Value r = report();
    EXPECT_EQ(r.find("frames")->asNumber(), 2);
    EXPECT_EQ(scope(r, "test outer")->find("calls")->asNumber(), 2);
}

TEST_F(ProfilerTest, TheWorldsFrameOpensAFrameAndTimesItsPhases)
{
    World world;
    Profiler::measureFor(Profiler::FOR_CALLER, true);
    world.frame(0.02f);
    world.frame(0.02f);
    // A World frame marks its own beginning, so the second call closes the first frame and leaves
    // its own open.
    EXPECT_EQ(Profiler::recentFrames(), 1);
    int order[Profiler::MAX_SCOPES];
    const int count = Profiler::treeOrder(order, Profiler::MAX_SCOPES);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
    {
        // One leading space per level of depth lets a flat list show the nesting: " fixed update"
        // lies inside "fixed steps".
        names.push_back(std::string(Profiler::scopeDepth(order[i]), ' ') + Profiler::scopeName(order[i]));
    }
    const std::vector<std::string> expected = {
        "input",       "fixed steps", " fixed update", "update",      "after update", "routines and delayed calls",
        "late update", "render",      "overlay",       "end of frame"};
    EXPECT_EQ(names, expected);
}
} // namespace
} // namespace bt
