// The profiler as a run uses it: the report of --profile, the overlay's key and its picture.
#include "engine/app/ProfileRun.h"
#include "engine/content/Json.h"
#include "engine/core/Profiler.h"
#include "engine/input/Input.h"
#include "engine/render/Display.h"
#include "engine/render/ProfilerOverlay.h"
#include "tests/support/AppRun.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

namespace bt
{
namespace
{
// Finds a part of the report by its full path, with the names of nested parts joined by slashes.
// The result points into the report and is valid only as long as that lives; it is null when the
// path is absent. The report must hold a list of scopes, each with a path.
const Value* scopeAt(const Value& report, const std::string& path)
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

TEST(ProfileRun, AHeadlessRunWritesEveryFrameAndEachPartsFiguresAsJson)
{
    const std::string path = ::testing::TempDir() + "/bt_profile.json";
    // An old report must not stand in for one this run failed to write.
    std::filesystem::remove(path);
    const test::AppRun r = test::runBlocktown({"--headless", "--scene", "town", "--frames", "40", "--profile", path});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.line("profile "), "profile " + path + " frames=40");
    std::string text, error;
    ASSERT_TRUE(readTextFile(path, text, error)) << error;
    Value report;
    ASSERT_TRUE(parseJson(text, report, error)) << error << "\n" << text;
    EXPECT_EQ(report.find("frames")->asNumber(), 40);
    const Value& frame = *report.find("frame");
    EXPECT_GT(frame.find("max_ms")->asNumber(), 0.0);
    // The nested names check that a part is filed under the parts that were open when it began,
    // three levels deep for the bullet step.
    for (const char* part : {"input", "fixed steps", "fixed steps/physics step", "fixed steps/physics step/bullet step",
                             "update", "render", "overlay"})
    {
        SCOPED_TRACE(part);
        const Value* s = scopeAt(report, part);
        ASSERT_NE(s, nullptr) << text;
        const double p50 = s->find("p50_ms")->asNumber();
        const double p95 = s->find("p95_ms")->asNumber();
        const double max = s->find("max_ms")->asNumber();
        // The middle value, the 95th percentile and the maximum come from the same samples, so
        // they can only rise in this order.
        EXPECT_LE(p50, p95);
        EXPECT_LE(p95, max);
        // A part runs inside a frame, so its longest time cannot pass that of the longest frame.
        EXPECT_LE(max, frame.find("max_ms")->asNumber());
        EXPECT_GT(s->find("calls")->asNumber(), 0);
    }
    EXPECT_EQ(scopeAt(report, "fixed steps/physics step/bullet step")->find("parent")->asString(),
              "fixed steps/physics step");
    EXPECT_FALSE(Profiler::measuring()) << "a finished run measures nothing more";
    std::filesystem::remove(path);
}

TEST(ProfileRun, AReportThatCannotBeWrittenFailsBeforeTheRun)
{
    const test::AppRun unwritable =
        test::runBlocktown({"--headless", "--scene", "demo", "--frames", "5", "--profile", "/nonexistent/dir/p.json"});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_NE(unwritable.err.find("cannot write the profile report /nonexistent/dir/p.json"), std::string::npos)
        << unwritable.err;
    // The summary line of a finished run is missing, which shows that the program stopped before
    // playing the frames.
    EXPECT_EQ(unwritable.line("frames="), "");
    const test::AppRun empty = test::runBlocktown({"--headless", "--frames", "5", "--profile", ""});
    // An empty file name is a fault in the command line and gives 2, while a path that cannot be
    // written gives 1.
    EXPECT_EQ(empty.code, 2);
    EXPECT_NE(empty.err.find("--profile needs a file"), std::string::npos) << empty.err;
}

TEST(ProfileRun, ItsKeyShowsAndHidesTheOverlayAndMeasuringGoesWithIt)
{
    // Clears what earlier tests measured, since the count of recent frames is checked at the end.
    Profiler::reset();
    World world;
    world.system<Input>();
    world.system<ProfilerKey>();
    std::string error;
    std::optional<InputScript> script = InputScript::parse("2 key f4\n5 key f4\n", error);
    ASSERT_TRUE(script) << error;
    Input::playScript(std::move(*script));
    // One entry for each frame, starting with frame 1: the press in frame 2 shows the overlay
    // within that same frame, and the press in frame 5 hides it again.
    const bool expected[] = {false, true, true, true, false, false};
    for (bool shown : expected)
    {
        world.frame(1.0f / 60.0f);
        EXPECT_EQ(ProfilerOverlay::shown(), shown) << "frame " << world.time().frameCount;
        EXPECT_EQ(Profiler::measuring(), shown) << "frame " << world.time().frameCount;
    }
    // Frames 2 to 4 were measured from the mark at frame 3 on: two finished frames.
    EXPECT_EQ(Profiler::recentFrames(), 2);
    Profiler::reset();
}

TEST(ProfileRun, TheOverlayDrawsItsPanelAndGraphOverTheScene)
{
    if (!displayAvailable())
    {
        GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    }
    const std::string png = ::testing::TempDir() + "/bt_profile_overlay.png";
    // Takes a picture of the demo with or without the overlay and returns two figures for the
    // graph's area: the summed brightness, where less means darker, and the number of bar-coloured
    // pixels.
    auto panelDarkness = [&](bool overlay)
    {
        std::vector<std::string> args = {"--scene", "demo",    "--screenshot", png,        "--frames",
                                         "20",      "--width", "640",          "--height", "360"};
        if (overlay)
        {
            args.push_back("--profile-overlay");
        }
        EXPECT_EQ(test::runBlocktown(args).code, 0);
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
        EXPECT_NE(pixels, nullptr);
        // The graph's bars are green, orange or red over a blue sky.
        int bars = 0;
        long brightness = 0;
        // The area is 55 rows of 390 pixels, and both pictures are measured over the same 21450
        // pixels.
        for (int y = 85; y < 140; ++y) // the graph, right of centre at this size
        {
            for (int x = 230; x < 620; ++x)
            {
                const unsigned char* p = pixels + (y * w + x) * 3;
                // A bar colour has red or green more than 60 above blue. Blue sky fails this, and
                // so do white and grey, whose channels are about equal.
                bars += std::max(p[0], p[1]) > p[2] + 60 ? 1 : 0;
                brightness += p[0] + p[1] + p[2];
            }
        }
        stbi_image_free(pixels);
        // The next picture uses the same path, so removing this one keeps a failed run from being
        // measured with old pixels.
        std::filesystem::remove(png);
        return std::array<long, 2>{brightness, bars};
    };
    const auto without = panelDarkness(false);
    const auto with = panelDarkness(true);
    // The area must lose over a fifth of its brightness: a sum of 10,000,000 without the panel has
    // to fall below 8,000,000 with it.
    EXPECT_LT(with[0], without[0] * 8 / 10) << "the panel's dark backing";
    EXPECT_GT(with[1], 15) << "the frame-time graph's bars";
}
} // namespace
} // namespace bt
