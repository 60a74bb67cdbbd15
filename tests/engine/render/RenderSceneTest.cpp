/*
 * Draws small scenes into a test display and checks them by reading pixels back and by the
 * display's counts of meshes, draw calls and shadow casters. A test fills the world through
 * shape() and camera(), calls frame(), then mostly uses at() to project a world point through the
 * main camera and read the pixel there. The counts tell of work that pixels cannot show, such as
 * batching, culling and shadows kept from earlier frames. ShadowTest adds a lit floor to the same
 * fixture. Without a display the tests are skipped.
 */
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Fog.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/Texture.h"
#include "tests/support/TestDisplay.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace bt
{
namespace
{
const Color RED{1, 0, 0, 1};
const Color GREEN{0, 1, 0, 1};
const Color BLUE{0, 0, 1, 1};
constexpr int W = 320;
constexpr int H = 240;

// Draws a rectangle in the 2D pass, after the 3D scene (as the UI does).
struct RectPainter : System
{
    explicit RectPainter(World&) {}
    int order() const override { return 1050; }
    void render(World&) override { Draw2D::rect(area, YELLOW); }
    Rect area{10, 10, 40, 20};
    static constexpr Color YELLOW{1, 1, 0, 1};
};

// Alpha is left out. The default tolerance is about 15 steps of a 0..255 channel: 0.35 passes for
// 0.3, 0.37 does not.
bool near(Color a, Color b, float eps = 0.06f)
{
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps;
}

::testing::AssertionResult looksLike(Color actual, Color expected)
{
    if (near(actual, expected))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ")";
}

class RenderSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        display = test::openTestDisplay(world, W, H, whyNot);
        // Skipping inside SetUp keeps the test body from running, so the bodies can use display
        // without a null check.
        if (!display)
        {
            GTEST_SKIP() << whyNot;
        }
    }

    MeshRenderer& shape(const char* name, Vec3 position, Color color, MeshKind kind = MeshKind::Box)
    {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition(position);
        MeshRenderer& r = o.addComponent<MeshRenderer>();
        r.mesh = kind;
        r.color = color;
        return r;
    }

    // The angles are in degrees: a positive x tilts the view down, and y = 90 turns it to look
    // along +x.
    Camera& camera(Vec3 position, Vec3 euler, const char* name = "Camera")
    {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        return o.addComponent<Camera>();
    }

    // The ground, a red box ahead and a blue box to its right, seen from behind and above.
    void demoScene()
    {
        SceneObject& ground = shape("Ground", {0, 0, 0}, GREEN, MeshKind::Plane).object();
        ground.transform().setLocalScale({4, 1, 4});
        shape("Red", {0, 0.5f, 5}, RED);
        shape("Blue", {2, 0.5f, 5}, BLUE);
        camera({0, 2, -1}, {15, 0, 0});
    }

    // Reads what the last frame left on the screen, so frame() has to come first. A point inside a
    // box gives the colour of the face in front of it. The camera is that of the current world,
    // which need not be the fixture's.
    Color at(Vec3 worldPoint)
    {
        const Vec3 s = Camera::main()->worldToScreenPoint(worldPoint);
        EXPECT_GT(s.z, 0.0f);
        return display->readPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    void frame() { world.frame(1.0f / 60.0f); }

    World world;
    Display* display = nullptr;
};

TEST_F(RenderSceneTest, ShapesAppearWhereTheCameraProjectsThemLeftHanded)
{
    demoScene();
    frame();
    EXPECT_EQ(Screen::width(), W);
    EXPECT_TRUE(looksLike(at({0, 0.5f, 5}), RED));
    EXPECT_TRUE(looksLike(at({2, 0.5f, 5}), BLUE));
    EXPECT_GT(Camera::main()->worldToScreenPoint({2, 0.5f, 5}).x, W / 2.0f); // +X is on the right
    EXPECT_TRUE(looksLike(at({-3, 0, 3}), GREEN));
    EXPECT_TRUE(looksLike(display->readPixel(W / 2, H - 2), Camera::main()->clearColor)); // sky
    EXPECT_EQ(display->stats().meshesDrawn, 3);
    EXPECT_EQ(display->stats().drawCalls, 2); // the ground, and both boxes in one batch
}

TEST_F(RenderSceneTest, HiddenCulledAndOffscreenRenderersDrawNothing)
{
    demoScene();
    MeshRenderer& behind = shape("Behind", {0, 1, -10}, RED);
    MeshRenderer& blue = *world.find("Blue")->getComponent<MeshRenderer>();
    blue.setEnabled(false);
    world.find("Red")->setActive(false);
    frame();
    // With the red box gone, the line of sight from (0, 2, -1) through this point falls 0.25 m per
    // metre and meets y = 0 at z = 7, so ground or sky may show there.
    EXPECT_TRUE(looksLike(at({0, 0.5f, 5}), Camera::main()->clearColor) || looksLike(at({0, 0.5f, 5}), GREEN));
    EXPECT_FALSE(looksLike(at({2, 0.5f, 5}), BLUE));
    EXPECT_EQ(display->stats().meshesDrawn, 1); // the ground
    // The disabled and the inactive box are in neither count; only the box behind the camera is
    // culled.
    EXPECT_EQ(display->stats().meshesCulled, 1);
    (void)behind;
}

TEST_F(RenderSceneTest, TheLightShadesFacesAndFogHidesTheDistance)
{
    shape("Near", {0, 0, 4}, Color::white());
    // At z = 60 this lies past the fog's end at 40, while the near box, about 4 m away, is short
    // of the fog's start at 20.
    shape("Far", {0, 0, 60}, Color::white()).object().transform().setLocalScale({20, 20, 1});
    camera({0, 2, 0}, {20, 0, 0});
    SceneObject& sun = world.createObject("Sun");
    sun.transform().setEulerAngles({90, 0, 0}); // shining straight down
    Light& light = sun.addComponent<Light>();
    light.ambient = {0.3f, 0.3f, 0.3f, 1};
    Fog& fog = world.createObject("Fog").addComponent<Fog>();
    fog.color = {0.5f, 0, 0.5f, 1};
    fog.start = 20;
    fog.end = 40;
    frame();
    // The near box spans y -0.5 to 0.5 and z 3.5 to 4.5, so these two points lie on its top and
    // its front. Light shining straight down runs along the front face and adds nothing to it.
    const Color top = at({0, 0.5f, 4});
    const Color front = at({0, 0, 3.5f});
    EXPECT_TRUE(looksLike(top, Color::white())) << "the top faces the light";
    EXPECT_TRUE(looksLike(front, {0.3f, 0.3f, 0.3f, 1})) << "the front only gets ambient light";
    EXPECT_TRUE(looksLike(at({0, 3, 60}), fog.color)) << "beyond the fog's end only fog is seen";
}

TEST_F(RenderSceneTest, PaintChangesAPerRendererInstanceAndTheMaskColourTintsIt)
{
    MeshRenderer& a = shape("A", {-1, 0, 5}, Color::white());
    MeshRenderer& b = shape("B", {1, 0, 5}, Color::white());
    a.materialName = b.materialName = "Paint";
    b.setSharedMaterial(Material::shared("Paint"));
    a.setSharedMaterial(Material::shared("Paint"));
    camera({0, 0, 0}, {0, 0, 0});
    // material() gives this renderer an instance of its own; painting the shared material would
    // turn the other box red too.
    a.material().setColor(Material::maskColorId(), RED);
    frame();
    EXPECT_TRUE(looksLike(at({-1, 0, 4.5f}), RED));
    EXPECT_TRUE(looksLike(at({1, 0, 4.5f}), Color::white()));
    // Shared materials are fetched by name alone, without a world, so they are dropped here lest a
    // later test finds them.
    Material::clearShared();
}

TEST_F(RenderSceneTest, TheEnabledCameraDrawsAndViewportsSplitTheScreen)
{
    shape("Left", {-10, 0, 0}, RED);
    shape("Right", {10, 0, 0}, BLUE);
    // Both cameras stand at the origin and look opposite ways, so the colour in the middle of the
    // screen tells which one drew it.
    Camera& west = camera({0, 0, 0}, {0, -90, 0}, "West");
    Camera& east = camera({0, 0, 0}, {0, 90, 0}, "East");
    frame();
    // Neither camera's depth has been set here, and the one created later is the main one.
    EXPECT_EQ(Camera::main().get(), &east);
    west.setEnabled(false);
    frame();
    EXPECT_TRUE(looksLike(display->readPixel(W / 2, H / 2), BLUE));
    east.setEnabled(false);
    west.setEnabled(true);
    frame();
    EXPECT_TRUE(looksLike(display->readPixel(W / 2, H / 2), RED));

    // A second camera drawn on top in the right half only.
    east.setEnabled(true);
    // The viewport is in fractions of the screen: this one covers columns 160 to 319, whose middle
    // is 3 * 320 / 4 = 240. Column 80 is left to the west camera and shows its sky beside the red
    // box.
    east.viewport = {0.5f, 0, 0.5f, 1};
    // The west camera still covers the whole screen, so this one has to be drawn after it to stay
    // visible.
    east.depth = 1;
    frame();
    EXPECT_TRUE(looksLike(display->readPixel(W / 4, H / 2), west.clearColor));
    EXPECT_TRUE(looksLike(display->readPixel(3 * W / 4, H / 2), BLUE));
}

// A world draws its own cameras, light and fog, whichever world is current (a test or tool that
// makes a second world while the first one still draws).
TEST_F(RenderSceneTest, AWorldDrawsItsOwnSceneWhileANewerWorldIsCurrent)
{
    demoScene();
    // Making this world makes it the current one, so accessors without a world now answer for it.
    World newer;
    Camera& other = newer.createObject("Other").addComponent<Camera>();
    other.clearColor = BLUE;
    Fog& fog = newer.createObject("Fog").addComponent<Fog>();
    fog.color = RED;
    // Fog this close would turn the scene red if drawing took it from the current world.
    fog.end = 0.1f;
    frame();
    const Ref<Camera> own = Camera::main(world);
    ASSERT_TRUE(own);
    EXPECT_EQ(Camera::main().get(), &other);
    // at() would ask the current world's camera, so the point is projected here through the drawn
    // world's own one.
    const Vec3 green = own->worldToScreenPoint({-3, 0, 3});
    EXPECT_TRUE(looksLike(display->readPixel(static_cast<int>(green.x), static_cast<int>(green.y)), GREEN))
        << "the ground, unfogged";
    EXPECT_TRUE(looksLike(display->readPixel(W / 2, H - 2), own->clearColor)) << "its own camera's sky";
    EXPECT_EQ(display->stats().meshesDrawn, 3);
}

TEST_F(RenderSceneTest, TwoDDrawingUsesTopLeftPixelsAndTheScreenshotMatchesTheFrame)
{
    demoScene();
    world.system<RectPainter>();
    frame();
    // (10, 10)-(50, 30) from the top left is rows H-30..H-10 from the bottom.
    EXPECT_TRUE(looksLike(display->readPixel(30, H - 20), RectPainter::YELLOW));
    // The same place counted from the bottom: yellow here would mean that the 2D pass is upside
    // down.
    EXPECT_FALSE(looksLike(display->readPixel(30, 20), RectPainter::YELLOW));
    EXPECT_EQ(display->stats().drawCalls, 3); // ground, boxes, the 2D pass

    // The process id keeps test processes that run side by side from overwriting each other's
    // picture.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bt_shot_" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(display->saveScreenshot(path));
    std::string error;
    const auto shot = Texture::loadPng(path, error);
    // Set this variable to a file path to keep the picture. The copy has to be made before the
    // temporary file is removed below.
    if (const char* keep = std::getenv("BT_KEEP_SCREENSHOT"))
    {
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove(path);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width(), W);
    ASSERT_EQ(shot->height(), H);
    for (const Vec3& p : {Vec3(0, 0.5f, 5), Vec3(2, 0.5f, 5), Vec3(-3, 0, 3)})
    {
        const Vec3 s = Camera::main()->worldToScreenPoint(p);
        const int x = static_cast<int>(s.x);
        const int y = static_cast<int>(s.y);
        // readPixel counts rows from the bottom and the picture from the top: y = 0 is row 240 - 1
        // - 0 = 239.
        EXPECT_TRUE(looksLike(shot->pixel(x, H - 1 - y), display->readPixel(x, y)));
    }
    EXPECT_TRUE(looksLike(shot->pixel(30, 20), RectPainter::YELLOW)); // PNG rows start at the top
}

TEST_F(RenderSceneTest, BoxesBatchedIntoOneDrawKeepTheirOwnColoursAndMirroredOnesStaySolid)
{
    const Color colours[] = {RED, GREEN, BLUE, Color::white()};
    for (int i = 0; i < 4; ++i)
    {
        // The centres land at x = -2.25, -0.75, 0.75 and 2.25, which leaves half a metre between
        // boxes 1 m wide.
        shape("Box", {static_cast<float>(i) * 1.5f - 2.25f, 0, 6}, colours[i]);
    }
    MeshRenderer& mirrored = shape("Mirrored", {0, 1.5f, 6}, RED);
    // A negative scale on one axis reverses the winding of the triangles, so culling them as for a
    // plain box would drop the near faces and show the inside.
    mirrored.object().transform().setLocalScale({-1, 1, 1});
    camera({0, 0.5f, 0}, {0, 0, 0});
    // Light along the view: front faces are fully lit, inside faces would only get ambient.
    world.createObject("Sun").addComponent<Light>().ambient = {0.2f, 0.2f, 0.2f, 1};
    frame();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(looksLike(at({static_cast<float>(i) * 1.5f - 2.25f, 0, 5.5f}), colours[i])) << i;
    }
    // A box turned inside out by its scale would show its dim far inside face.
    EXPECT_TRUE(looksLike(at({0, 1.5f, 5.5f}), RED));
    EXPECT_EQ(display->stats().drawCalls, 2); // four plain boxes in one call, the mirrored one apart
    EXPECT_EQ(display->stats().meshesDrawn, 5);
}

TEST_F(RenderSceneTest, ANewContextRedrawsMeshesAndTexturesMadeInTheOldOne)
{
    demoScene();
    frame();
    // This ends the context while the world and its renderers live on. What was uploaded to the
    // old context cannot be used in the next, so the second frame needs the meshes uploaded again.
    display->close();
    DisplayOptions again;
    again.width = W;
    again.height = H;
    again.hidden = true;
    again.offscreen = true;
    ASSERT_TRUE(display->open(again));
    frame();
    EXPECT_TRUE(looksLike(at({0, 0.5f, 5}), RED));
}
} // namespace
} // namespace bt

namespace bt
{
namespace
{
class ShadowTest : public RenderSceneTest
{
protected:
    // A white floor lit from straight above with dim ambient light, seen from above at an angle.
    void sunlitFloor()
    {
        shape("Floor", {0, 0, 8}, Color::white(), MeshKind::Plane);
        camera({0, 6, 0}, {40, 0, 0});
        SceneObject& sun = world.createObject("Sun");
        sun.transform().setEulerAngles({90, 0, 0});
        sun.addComponent<Light>().ambient = {0.3f, 0.3f, 0.3f, 1};
    }
    // White under ambient light alone, 1 * 0.3 per channel; it has to change together with the
    // ambient set in sunlitFloor().
    static constexpr Color SHADE{0.3f, 0.3f, 0.3f, 1};
};

TEST_F(ShadowTest, ARendererShadesTheFloorBelowItUnlessItCastsNoShadow)
{
    sunlitFloor();
    MeshRenderer& box = shape("Box", {0, 1.5f, 8}, RED);
    // The box now spans y 1 to 2 and z 7 to 9. The line of sight from (0, 6, 0) to (0, 0, 7.5) is
    // at y = 0.4 where z = 7, so it passes below the box and reaches the floor in its shadow.
    box.object().transform().setLocalScale({2, 1, 2});
    for (const bool casts : {true, false})
    {
        box.castShadows = casts;
        frame();
        EXPECT_TRUE(looksLike(at({0, 0, 7.5f}), casts ? SHADE : Color::white())) << "under the box, casts " << casts;
        EXPECT_TRUE(looksLike(at({2.5f, 0, 8}), Color::white())) << "beside the box";
        EXPECT_TRUE(looksLike(at({0, 2, 8}), RED)) << "the lit top keeps no shadow of its own";
    }
}

TEST_F(ShadowTest, CastersAreBatchedAndOnlyThoseNearTheViewAreDrawnIntoTheMap)
{
    sunlitFloor();
    for (int i = 0; i < 4; ++i)
    {
        shape("Post", {static_cast<float>(i) * 2.0f - 3.0f, 1, 8}, BLUE);
    }
    shape("FarAway", {500, 1, 0}, BLUE);
    frame();
    EXPECT_EQ(display->stats().shadowDrawCalls, 2); // the floor and the four posts in one call
    // The floor and the four posts; the box 500 m away is left out.
    EXPECT_EQ(display->stats().shadowCasters, 5);
    EXPECT_EQ(display->stats().drawCalls, 2) << "the shadow map's calls are counted apart";
    // Under the post, clear of the shadow's soft edge (a texel and a half of the map, ~30 cm, each side).
    EXPECT_TRUE(looksLike(at({-3, 0, 7.8f}), SHADE) || looksLike(at({-3, 0, 7.8f}), BLUE));
}

TEST_F(ShadowTest, StillSceneryKeepsItsShadowWithoutRedrawingItUntilItGoesOrTheMapMoves)
{
    sunlitFloor();
    SceneObject& block = world.createObject("Block");
    // What hangs under the batch goes into the kept map on the first frame, while a loose renderer
    // such as the floor is drawn every frame until it has settled.
    block.addComponent<StaticBatch>();
    SceneObject& roof = world.createObject("Roof", &block);
    roof.transform().setPosition({0, 1.5f, 8});
    roof.transform().setLocalScale({2, 1, 2});
    roof.addComponent<MeshRenderer>().color = RED;
    frame();
    EXPECT_TRUE(looksLike(at({0, 0, 7.8f}), SHADE)) << "under the merged roof";
    EXPECT_EQ(display->stats().shadowDrawCalls, 2); // the floor, and the roof into the kept map

    MeshRenderer& post = shape("Post", {3, 1, 8}, BLUE);
    frame();
    EXPECT_EQ(display->stats().shadowDrawCalls, 2) << "the floor and the post; the roof's shadow is kept";
    EXPECT_TRUE(looksLike(at({0, 0, 7.8f}), SHADE)) << "the kept shadow";
    EXPECT_TRUE(looksLike(at({3, 0, 7.8f}), SHADE)) << "a moving caster's shadow drawn over it";
    post.object().transform().setPosition({-3, 1, 8});
    frame();
    EXPECT_TRUE(looksLike(at({3, 0, 7.8f}), Color::white())) << "the post's old shadow is gone";
    EXPECT_TRUE(looksLike(at({-3, 0, 7.8f}), SHADE));
    // 40 frames are more than a caster has to hold its pose before the kept map takes it in.
    for (int i = 0; i < 40; ++i)
    {
        frame();
    }
    EXPECT_EQ(display->stats().shadowDrawCalls, 0) << "the floor and the post stood still: all kept";
    // The post is part of the kept map by now, so that map has to be redrawn without it, or the
    // old shadow would stay at x = -3.
    post.object().transform().setPosition({3, 1, 8});
    frame();
    EXPECT_TRUE(looksLike(at({-3, 0, 7.8f}), Color::white())) << "a kept caster that moves takes its shadow along";
    EXPECT_TRUE(looksLike(at({3, 0, 7.8f}), SHADE));

    Camera::main()->transform().setPosition({0, 6, -10}); // the map moves with the view
    frame();
    // One call each for the roof, the floor and the post, which have three different meshes.
    EXPECT_EQ(display->stats().shadowDrawCalls, 3) << "the roof drawn again into the moved map";
    // Back to the first view, so that the floor under the roof can be read again.
    Camera::main()->transform().setPosition({0, 6, 0});
    block.setActive(false);
    frame();
    EXPECT_TRUE(looksLike(at({0, 0, 7.8f}), Color::white())) << "the roof is gone and so is its shadow";
}

// A respawned car, or a new prop where an old one stood: a new renderer in the pose of a settled one
// is a caster of its own, drawn with the moving ones until it has stood still itself.
TEST_F(ShadowTest, ARendererReplacingASettledOneAtTheSamePoseHasItsShadowDrawnAfresh)
{
    sunlitFloor();
    // A pointer, because each round replaces the renderer; it dangles between destroyNow() and the
    // next shape().
    MeshRenderer* post = &shape("Post", {3, 1, 8}, BLUE);
    for (int i = 0; i < 40; ++i)
    {
        frame();
    }
    ASSERT_EQ(display->stats().shadowDrawCalls, 0) << "the floor and the post are kept";
    // The second round replaces a post that was itself a replacement, so a replacement has to
    // settle and be dropped just as the first post was.
    for (int round = 0; round < 2; ++round)
    {
        world.destroyNow(post->object());
        post = &shape("Post", {3, 1, 8}, BLUE);
        frame();
        // The picture looks the same as before, so only the count shows that the floor and the new
        // post were both drawn again.
        EXPECT_EQ(display->stats().shadowCasters, 2) << "the kept map redrawn, the new post drawn as moving";
        EXPECT_TRUE(looksLike(at({3, 0, 7.8f}), SHADE));
        for (int i = 0; i < 40; ++i)
        {
            frame();
        }
        EXPECT_EQ(display->stats().shadowDrawCalls, 0) << "settled in its turn";
        EXPECT_TRUE(looksLike(at({3, 0, 7.8f}), SHADE));
    }
}

TEST_F(ShadowTest, WithoutALightOrWithItsShadowsOffNothingIsDrawnIntoTheMap)
{
    shape("Floor", {0, 0, 8}, GREEN, MeshKind::Plane);
    shape("Box", {0, 1.5f, 8}, RED);
    camera({0, 6, 0}, {40, 0, 0});
    frame();
    EXPECT_EQ(display->stats().shadowDrawCalls, 0);
    // Without a light nothing is shaded, so the floor keeps its plain colour near the box.
    EXPECT_TRUE(looksLike(at({0, 0, 7.5f}), GREEN));

    SceneObject& sun = world.createObject("Sun");
    sun.transform().setEulerAngles({90, 0, 0});
    Light& light = sun.addComponent<Light>();
    light.ambient = {0.3f, 0.3f, 0.3f, 1};
    // The light still shades faces by their direction; only the shadow map is left out.
    light.shadows = false;
    frame();
    EXPECT_EQ(display->stats().shadowDrawCalls, 0);
    EXPECT_TRUE(looksLike(at({0, 0, 7.5f}), GREEN)) << "lit from above, unshaded";
}

TEST_F(RenderSceneTest, ARendererHiddenNearTheCameraIsSkippedOnlyWhileTheCameraIsThatClose)
{
    demoScene();
    // A wall just in front of the camera that would hide the whole scene.
    MeshRenderer& wall = shape("Wall", {0, 2, -0.5f}, BLUE);
    wall.object().transform().setLocalScale({4, 4, 0.1f});
    // The wall's near face is at z = -0.55, 0.45 m ahead of the camera at z = -1 and so within the
    // limit of 0.5. After the move below it is at z = 0.45, 1.45 m away.
    wall.hideNearCamera = 0.5f;
    frame();
    EXPECT_TRUE(looksLike(at({0, 0.5f, 5}), RED)) << "the camera sees past the wall at its side";
    wall.object().transform().setPosition({0, 2, 0.5f});
    frame();
    EXPECT_TRUE(looksLike(display->readPixel(W / 2, H / 2), BLUE)) << "farther away it is drawn again";
}
} // namespace
} // namespace bt
