// The README's pictures taken on both profiles, desktop OpenGL 3.3 and --gles (OpenGL ES 3.0, what
// the browser and phones draw with), from the same scenes and input scripts: a player sees the
// same game on both.
#include "engine/content/Assets.h"
#include "engine/render/Display.h"
#include "tests/support/AppRun.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

namespace bt
{
namespace
{
namespace fs = std::filesystem;
constexpr int W = 640;
constexpr int H = 360;

struct Picture
{
    std::vector<unsigned char> rgb; // W * H * 3, top row first
};

// Runs the game for a screenshot with a fresh settings folder and the seed a new process starts
// with, so every run in this process starts as the README's did.
Picture screenshot(std::vector<std::string> args, bool gles)
{
    const fs::path dir = fs::temp_directory_path() / ("bt-gles-shot-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::string png = (dir / "shot.png").string();
    args.insert(args.end(), {"--screenshot", png, "--width", std::to_string(W), "--height", std::to_string(H),
                             "--data-dir", (dir / "data").string(), "--seed", "12345"});
    if (gles)
    {
        args.push_back("--gles");
    }
    const test::AppRun run = test::runBlocktown(args);
    EXPECT_EQ(run.code, 0) << run.err;
    Picture p;
    int w = 0, h = 0, n = 0;
    if (unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3))
    {
        EXPECT_TRUE(w == W && h == H);
        p.rgb.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        stbi_image_free(pixels);
    }
    fs::remove_all(dir);
    return p;
}

// Mean absolute difference per channel, 0..255.
double meanDifference(const Picture& a, const Picture& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
    {
        sum += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
    }
    return sum / static_cast<double>(a.rgb.size());
}

// Near-white pixels in a box given from the top left: the menu's button labels are white text.
int whitePixels(const Picture& p, int x0, int y0, int w, int h)
{
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
    {
        for (int x = x0; x < x0 + w; ++x)
        {
            const unsigned char* c = &p.rgb[(static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 3];
            n += c[0] > 230 && c[1] > 230 && c[2] > 230;
        }
    }
    return n;
}

std::string shotScript(const char* name)
{
    return (fs::path(Content::directory()).parent_path() / "docs" / "shots" / name).string();
}

TEST(GlesScreenshot, TheCityTheTownAndTheMainMenuLookTheSameOnEsAsOnTheDesktop)
{
    if (!displayAvailable() || !displayAvailable(true))
    {
        GTEST_SKIP() << "no OpenGL 3.3 core and OpenGL ES 3.0 contexts here";
    }
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        bool playLabel = false; // the picture shows the menu's Play button
    };
    // The town's explosion picture is 562 frames in; at 150 the player is firing at the car (muzzle
    // flashes and sparks over the HUD), at a quarter of the cost.
    const Case cases[] = {
        {"the city on foot",
         {"--scene", "freeRide2", "--frames", "120", "--input-script", shotScript("city-on-foot.txt")}},
        {"the town, firing",
         {"--scene", "town", "--frames", "150", "--input-script", shotScript("town-explosion.txt")}},
        {"the main menu", {"--scene", "MainMenu", "--frames", "30"}, true},
    };
    for (const Case& c : cases)
    {
        const Picture desktop = screenshot(c.args, false);
        const Picture es = screenshot(c.args, true);
        ASSERT_EQ(desktop.rgb.size(), static_cast<size_t>(W * H * 3)) << c.name;
        ASSERT_EQ(es.rgb.size(), desktop.rgb.size()) << c.name;
        // Measured on Mesa llvmpipe: 0.0 for all three (the same pixels). Text turned black on ES
        // costs 0.2 in the city and the town (the HUD), 3.1 in the menu.
        EXPECT_LT(meanDifference(desktop, es), 0.1) << c.name;
        if (c.playLabel)
        {
            // White glyphs on green (on ES they come from an RGBA atlas, not a swizzled one); at 640x360
            // the menu is drawn at half its 720-line size, so the label is small.
            EXPECT_GT(whitePixels(es, 290, 110, 70, 30), 10) << "the Play label is white on ES";
        }
    }
}
} // namespace
} // namespace bt
