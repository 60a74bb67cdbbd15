// The OpenGL ES 3.0 profile (the browser's WebGL2, a phone's GL) run on the desktop: every shader
// builds under ES rules, nothing beyond ES 3.0 is used, and a scene with every feature of the look
// comes out as it does on the desktop profile.
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Fog.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/render/Sky.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/Gl.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace bt
{
namespace
{
constexpr int W = 320;
constexpr int H = 240;
const Rect LABEL{20, 20, 200, 40}; // pixels from the top left

// A white label on a dark panel, in the 2D pass after the scene.
struct Label : System
{
    explicit Label(World&) {}
    int order() const override { return 1050; }
    void render(World&) override
    {
        Draw2D::rect(LABEL, {0.1f, 0.1f, 0.15f, 1});
        TextStyle style;
        style.fontSize = 28.0f;
        Draw2D::text(LABEL, "Blocktown", style);
    }
};

MeshRenderer& box(World& world, const char* name, Vec3 position, Vec3 scale, Color color)
{
    SceneObject& o = world.createObject(name);
    o.transform().setPosition(position);
    o.transform().setLocalScale(scale);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.color = color;
    return r;
}

// Sky, sun and shadows (kept and moving), fog and what lies past it, a texture, glass, particles
// and text: every program and pass the renderer has.
void buildScene(World& world)
{
    Sky& sky = world.createObject("Sky").addComponent<Sky>();
    sky.zenithColor = {0.2f, 0.4f, 0.9f, 1};
    sky.horizonColor = {0.8f, 0.85f, 0.9f, 1};
    SceneObject& sun = world.createObject("Sun");
    sun.transform().setEulerAngles({60, 30, 0});
    sun.addComponent<Light>().ambient = {0.35f, 0.35f, 0.4f, 1};
    Fog& fog = world.createObject("Fog").addComponent<Fog>();
    fog.start = 15.0f;
    fog.end = 45.0f;
    box(world, "Asphalt", {0, -0.05f, 20}, {20, 0.1f, 40}, {0.25f, 0.25f, 0.27f, 1});
    box(world, "Pavement", {6, 0.05f, 20}, {4, 0.1f, 40}, {0.75f, 0.75f, 0.7f, 1});
    box(world, "House", {5, 2, 12}, {3, 4, 3}, {0.8f, 0.5f, 0.3f, 1}).still = true;
    box(world, "Car", {-1, 0.6f, 8}, {1.6f, 1.2f, 3}, {0.8f, 0.1f, 0.1f, 1});
    box(world, "InTheFog", {-4, 2, 30}, {3, 4, 3}, {0.3f, 0.6f, 0.3f, 1});
    box(world, "PastTheFog", {4, 3, 60}, {4, 6, 4}, {0.3f, 0.3f, 0.6f, 1});
    box(world, "Glass", {1.5f, 1, 6}, {1, 2, 0.1f}, {0.6f, 0.8f, 1, 0.4f});
    std::vector<uint8_t> checker(8 * 8 * 4, 255);
    for (size_t i = 0; i < 64; ++i)
    {
        if (((i % 8) + (i / 8)) % 2)
        {
            checker[i * 4 + 1] = checker[i * 4 + 2] = 40;
        }
    }
    box(world, "Crate", {-3, 0.5f, 6}, {1, 1, 1}, Color::white())
        .material()
        .setMainTexture(std::make_shared<Texture>(8, 8, checker));
    SceneObject& eye = world.createObject("Camera");
    eye.transform().setPosition({0, 2.5f, 0});
    eye.transform().setEulerAngles({10, 0, 0});
    eye.addComponent<Camera>();
    world.system<Label>();
}

struct Shot
{
    std::shared_ptr<Texture> picture;
    bool es = false;
    gl::Profile profile = gl::Profile::Desktop33;
    bool imageCopy = true;
    bool swizzle = true;
    int errors = 0; // log errors: a shader that does not build under the profile's rules shows here
};

// Runs the scene for 40 frames (past the frames a still caster waits before the kept shadow map
// takes it, so the moving map is restored from it) with a car driving, particles at the end.
Shot shoot(bool gles)
{
    Shot shot;
    LogCapture log;
    Random::seed(3);
    World world;
    buildScene(world);
    Display& display = world.system<Display>();
    DisplayOptions o;
    o.width = W;
    o.height = H;
    o.hidden = true;
    o.vsync = false;
    o.gles = gles;
    if (!display.open(o))
    {
        ADD_FAILURE() << "the display does not open, gles " << gles << ": " << log.text();
        return shot;
    }
    shot.es = display.es();
    shot.profile = gl::profile();
    shot.imageCopy = gl::hasImageCopy();
    shot.swizzle = gl::hasSwizzle();
    Transform& car = world.find("Car")->transform();
    for (int frame = 0; frame < 40; ++frame)
    {
        car.setPosition(car.position() + Vec3(0, 0, 0.1f));
        if (frame == 37)
        {
            world.system<ParticleSystem>().emit(ParticleEffect::MuzzleFlash, {-0.5f, 1.5f, 5}, {0, 0, -1});
            world.system<ParticleSystem>().emit(ParticleEffect::Smoke, {2, 1, 9});
        }
        world.frame(1.0f / 60.0f);
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bt-gles-" + std::to_string(getpid()) + ".png")).string();
    EXPECT_TRUE(display.saveScreenshot(path));
    std::string error;
    shot.picture = Texture::loadPng(path, error);
    std::filesystem::remove(path);
    shot.errors = log.errorCount();
    EXPECT_EQ(shot.errors, 0) << log.text();
    return shot;
}

// Mean absolute difference per channel (0..255) over a rectangle of pixels from the top left.
double meanDifference(const Texture& a, const Texture& b, int x0, int y0, int w, int h)
{
    double sum = 0.0;
    for (int y = y0; y < y0 + h; ++y)
    {
        for (int x = x0; x < x0 + w; ++x)
        {
            const Color p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b);
        }
    }
    return sum * 255.0 / (3.0 * w * h);
}

// How many pixels of the rectangle are near white.
int whitePixels(const Texture& t, const Rect& r)
{
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
        {
            const Color c = t.pixel(x, y);
            n += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        }
    }
    return n;
}

TEST(GlesProfile, TheLookComesOutOnEsAsOnTheDesktopWithNothingBeyondEs30)
{
    if (!displayAvailable() || !displayAvailable(true))
    {
        GTEST_SKIP() << "no OpenGL 3.3 core and OpenGL ES 3.0 contexts here";
    }
    const Shot desktop = shoot(false);
    const Shot es = shoot(true);
    ASSERT_TRUE(desktop.picture && es.picture);
    EXPECT_FALSE(desktop.es);
    EXPECT_EQ(desktop.profile, gl::Profile::Desktop33);
    EXPECT_TRUE(es.es);
    EXPECT_EQ(es.profile, gl::Profile::Es30);
    EXPECT_FALSE(es.imageCopy) << "ES 3.0 and WebGL2 have no image copy, whatever the driver offers";
    EXPECT_FALSE(es.swizzle) << "WebGL2 has no texture swizzle";
    // Measured on Mesa llvmpipe: 0.0 over the picture and the label (the same pixels).
    EXPECT_LT(meanDifference(*desktop.picture, *es.picture, 0, 0, W, H), 0.5);
    const int x = static_cast<int>(LABEL.x), y = static_cast<int>(LABEL.y);
    const int w = static_cast<int>(LABEL.width), h = static_cast<int>(LABEL.height);
    EXPECT_LT(meanDifference(*desktop.picture, *es.picture, x, y, w, h), 1.0) << "the label's text";
    EXPECT_GT(whitePixels(*es.picture, LABEL), 100) << "the text is white on ES";
}
} // namespace
} // namespace bt
