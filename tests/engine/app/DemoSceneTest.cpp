// The demo scene as a player sees it: a picture with the boxes and the title, and an on-screen
// button that a scripted tap presses.
#include "engine/app/App.h"
#include "engine/render/Display.h"
#include "tests/support/AppRun.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <stb/stb_image.h>

namespace bt
{
namespace
{
std::string runGame(std::vector<std::string> args, int* code = nullptr)
{
    const test::AppRun r = test::runBlocktown(std::move(args));
    if (code)
    {
        *code = r.code;
    }
    return r.out;
}

TEST(DemoScene, AScriptedTapOnTheButtonStopsTheSpinnerAndTheLabelSaysSo)
{
    // The button sits in the bottom-right corner of the 1280 x 720 screen (points are y up).
    const std::string out = runGame({"--headless", "--scene", "demo", "--frames", "10", "--input-script",
                                     "3 touch 0 1146 60\n", "--dump", "/UI/State"});
    EXPECT_NE(out.find("\"text\":\"Stopped\""), std::string::npos) << out;

    const std::string untouched = runGame({"--headless", "--scene", "demo", "--frames", "10", "--dump", "/UI/State"});
    EXPECT_NE(untouched.find("\"text\":\"Spinning\""), std::string::npos) << untouched;
}

TEST(DemoScene, TheKeyboardSlidesTheBoxAndSpaceStopsIt)
{
    // D held for a second slides the box 3 m to the right; Space in frame 5 stops the spinning.
    const test::AppRun r = test::runBlocktown({"--headless", "--scene", "demo", "--frames", "70", "--input-script",
                                               "1-60 key d\n5 key space\n", "--watch", "GreenBox", "--dump",
                                               "/UI/State"});
    EXPECT_EQ(r.line("watch GreenBox"), "watch GreenBox active=1 pos=3.000,0.750,7.000") << r.out;
    EXPECT_NE(r.out.find("\"text\":\"Stopped\""), std::string::npos) << r.out;
}

TEST(DemoScene, AScreenshotShowsTheRedBoxOnGreenGroundUnderASkyWithTheTitleInWhite)
{
    if (!displayAvailable())
    {
        GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    }
    const std::string png = ::testing::TempDir() + "/bt_demo_shot.png";
    std::filesystem::remove(png);
    int code = -1;
    runGame({"--scene", "demo", "--screenshot", png, "--frames", "3", "--width", "640", "--height", "360"}, &code);
    ASSERT_EQ(code, 0);
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 360);
    auto at = [&](int x, int yFromTop) {
        const unsigned char* p = pixels + (yFromTop * w + x) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto dominant = [](std::array<int, 3> c, int channel) {
        return c[channel] > c[(channel + 1) % 3] + 40 && c[channel] > c[(channel + 2) % 3] + 40;
    };
    EXPECT_TRUE(dominant(at(250, 165), 0)) << "red box left of centre";
    EXPECT_TRUE(dominant(at(320, 330), 1)) << "green ground at the bottom";
    const auto sky = at(320, 20);
    EXPECT_GT(sky[2], sky[0] + 30) << "blue sky at the top";
    // Somewhere in the title's box a glyph is drawn in near-white.
    bool white = false;
    for (int y = 10; y < 40 && !white; ++y)
    {
        for (int x = 12; x < 120 && !white; ++x)
        {
            const auto c = at(x, y);
            white = c[0] > 230 && c[1] > 230 && c[2] > 230;
        }
    }
    EXPECT_TRUE(white) << "title text";
    stbi_image_free(pixels);
    std::filesystem::remove(png);
}
} // namespace
} // namespace bt
