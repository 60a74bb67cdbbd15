// Pictures of what gives the game its look: the sky, vertex colours, merged scenery, particles,
// and models read from mesh files named in content.
#include "engine/content/Assets.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/render/Sky.h"
#include "engine/render/StaticBatch.h"
#include "tests/support/TestDisplay.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace bt
{
namespace
{
constexpr int W = 320;
constexpr int H = 240;

::testing::AssertionResult looksLike(Color a, Color b, float eps = 0.06f)
{
    // Each channel must differ by less than eps, and 0.06 is about 15 steps of an 8-bit channel.
    // Alpha is not compared.
    if (std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << a.r << ", " << a.g << ", " << a.b << ") is not (" << b.r
                                         << ", " << b.g << ", " << b.b << ")";
}

// Each test gets its own world with a camera at eye height 1 looking along +z over a black
// background. Tests place objects, run a frame and then read pixels or draw statistics back.
class LookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        display = test::openTestDisplay(world, W, H, whyNot);
        if (!display)
        {
            GTEST_SKIP() << whyNot;
        }
        SceneObject& eye = world.createObject("Camera");
        eye.transform().setPosition({0, 1, 0});
        camera = &eye.addComponent<Camera>();
        camera->clearColor = {0, 0, 0, 1};
    }

    // The position is in world space even when there is a parent: the merged scenery test passes x
    // 8.5 to 11.5 under a root at x 10 and finds the pieces at those same coordinates. No mesh is
    // set, so the renderer draws its default unit box.
    MeshRenderer& box(const char* name, Vec3 position, Color color, SceneObject* parent = nullptr)
    {
        SceneObject& o = world.createObject(name, parent);
        o.transform().setPosition(position);
        MeshRenderer& r = o.addComponent<MeshRenderer>();
        r.color = color;
        return r;
    }

    // Projects a world point to the screen and reads the pixel there, so it returns whatever
    // surface is drawn over that point, not necessarily one at that depth. It sees the last frame
    // drawn but uses the camera as it is now, so run a frame after moving anything and before
    // calling it.
    Color at(Vec3 p)
    {
        const Vec3 s = camera->worldToScreenPoint(p);
        return display->readPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    World world;
    Display* display = nullptr;
    Camera* camera = nullptr;
};

TEST_F(LookTest, TheSkyBlendsFromTheHorizonUpToTheZenithBehindEverySurface)
{
    Sky& sky = world.createObject("Sky").addComponent<Sky>();
    sky.zenithColor = {0, 0, 1, 1};
    sky.horizonColor = {1, 1, 0, 1};
    box("Wall", {2, 1, 6}, {1, 0, 0, 1});
    world.frame(1.0f / 60.0f);
    // Rows count upwards, so 118 is just below the middle of the picture and H - 1 is the top row.
    // Column 80 is left of centre, clear of the wall at x 2.
    EXPECT_TRUE(looksLike(display->readPixel(W / 4, H / 2 - 2), sky.horizonColor)) << "eye level";
    const Color high = display->readPixel(W / 4, H - 1);
    EXPECT_GT(high.b, 0.3f);
    EXPECT_LT(high.r, 0.8f) << "higher up the zenith colour comes in";
    EXPECT_TRUE(looksLike(at({2, 1, 5.5f}), {1, 0, 0, 1})) << "the sky never covers a surface";
}

TEST_F(LookTest, VertexColoursMultiplyTheRenderersColour)
{
    // The built-in mesh is shared and const, so the test paints a copy of its own.
    auto quad = std::make_shared<Mesh>(*Mesh::builtin(MeshKind::Box));
    quad->colors.assign(quad->positions.size(), {1, 0.5f, 0, 1});
    quad->markChanged();
    MeshRenderer& plain = box("Plain", {-1, 1, 5}, Color::white());
    plain.setMesh(quad);
    MeshRenderer& tinted = box("Tinted", {1, 1, 5}, {0.5f, 0.5f, 1, 1});
    tinted.setMesh(quad);
    world.frame(1.0f / 60.0f);
    EXPECT_TRUE(looksLike(at({-1, 1, 4.5f}), {1, 0.5f, 0, 1}));
    // Channel by channel: 1 * 0.5 = 0.5, 0.5 * 0.5 = 0.25 and 0 * 1 = 0.
    EXPECT_TRUE(looksLike(at({1, 1, 4.5f}), {0.5f, 0.25f, 0, 1}));
}

TEST_F(LookTest, MergedSceneryDrawsInOneCallWithEveryPieceInItsPlaceAndColour)
{
    SceneObject& town = world.createObject("Town");
    town.transform().setPosition({10, 0, 1}); // the merge works in the root's space
    camera->transform().setPosition({10, 1, 1});
    std::vector<Color> colours;
    std::vector<MeshRenderer*> pieces;
    for (int i = 0; i < 12; ++i)
    {
        // Red repeats every 3 pieces and green every 4, so no two of the 12 share a colour and a
        // swapped piece would show. Piece 5, for example, gets (1, 0.33, 0.5).
        const Color c{(i % 3) / 2.0f, (i % 4) / 3.0f, 0.5f, 1};
        pieces.push_back(
            &box("Piece", {static_cast<float>(i % 4) + 8.5f, 0.2f + static_cast<float>(i / 4), 7}, c, &town));
        colours.push_back(c);
    }
    MeshRenderer& glass = box("Glass", {13, 1, 7}, {1, 1, 1, 0.5f}, &town);
    // Added once the pieces are in place under the root; its counts are read only after a frame
    // has run.
    town.addComponent<StaticBatch>();
    world.frame(1.0f / 60.0f);
    const StaticBatch& batch = *town.getComponent<StaticBatch>();
    EXPECT_EQ(batch.mergedCount(), 12);
    EXPECT_EQ(batch.batchCount(), 1);
    EXPECT_TRUE(glass.enabled()) << "see-through surfaces stay apart";
    EXPECT_EQ(display->stats().drawCalls, 2); // the merged scenery and the glass
    for (int i = 0; i < 12; ++i)
    {
        const Vec3 front{static_cast<float>(i % 4) + 8.5f, 0.2f + static_cast<float>(i / 4), 7.5f};
        // The probe's pixel stays within its own piece. For piece 0 the line from the camera at
        // (10, 1, 1) to (8.5, 0.2, 7.49) enters the box at z 6.5 near x 8.73, y 0.32, inside its x
        // range of 8 to 9.
        EXPECT_TRUE(looksLike(at(front + Vec3(0, 0, -0.01f)), colours[static_cast<size_t>(i)])) << "piece " << i;
    }
    EXPECT_FALSE(pieces[0]->enabled()) << "its own renderer is off";
    EXPECT_TRUE(pieces[0]->object().activeInHierarchy()) << "the object (its colliders, its behaviour) stays";
}

TEST_F(LookTest, PastItsFarDistanceARendererDrawsItsFarMeshOrNothingAndMergedCellsChangeTogether)
{
    const std::shared_ptr<const Mesh> plane = Mesh::builtin(MeshKind::Plane);
    MeshRenderer& sign = box("Sign", {-1, 1, 10}, Color::white());
    sign.farDistance = 20.0f;
    sign.setFarMesh(plane);
    MeshRenderer& bolt = box("Bolt", {1, 1, 10}, Color::white());
    bolt.farDistance = 20.0f; // no far mesh: gone past it
    world.frame(1.0f / 60.0f);
    // A box is 6 faces of 2 triangles, so two of them make 24. At z 10 both are nearer than the
    // far distance of 20; at z 40 both are past it.
    EXPECT_EQ(display->stats().triangles, 24) << "both boxes, near";
    sign.transform().setPosition({-1, 1, 40});
    bolt.transform().setPosition({1, 1, 40});
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(display->stats().triangles, 2) << "the sign's far plane, and no bolt";
    EXPECT_EQ(display->stats().drawCalls, 1);
    // Both must go before the next part, or their triangles would be counted with the street's.
    world.destroyNow(sign.object());
    world.destroyNow(bolt.object());

    // Merged: pieces with a far mesh go into their cell's far mesh; the others stay as they are.
    SceneObject& street = world.createObject("Street");
    for (int i = 0; i < 3; ++i)
    {
        MeshRenderer& r = box("Piece", {static_cast<float>(i) * 2.0f + 1.0f, 1, 10}, Color::white(), &street);
        r.farDistance = 20.0f;
        // Pieces 0 and 1 get a far mesh; piece 2 has a far distance but no far mesh, so past it
        // nothing is drawn for it.
        if (i < 2)
        {
            r.setFarMesh(plane);
        }
    }
    box("Wall", {3, 3, 10}, Color::white(), &street);
    street.addComponent<StaticBatch>();
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(street.getComponent<StaticBatch>()->batchCount(), 2) << "the changing pieces apart from the wall";
    EXPECT_EQ(display->stats().triangles, 48);
    camera->transform().setPosition({0, 1, -30});
    world.frame(1.0f / 60.0f);
    // From z -30 the street is 40 away. Four near boxes gave 48 triangles; now the wall keeps its
    // 12, two planes add 2 each and the third piece adds none, which makes 16.
    EXPECT_EQ(display->stats().triangles, 12 + 2 * 2) << "the wall, and the two far planes";
}

TEST_F(LookTest, AMuzzleFlashGlowsOverWhatIsBehindItAndParticlesDrawInOneCall)
{
    box("Wall", {0, 1, 8}, {0.1f, 0.1f, 0.1f, 1}).object().transform().setLocalScale({6, 6, 1});
    world.frame(1.0f / 60.0f);
    const int before = display->stats().drawCalls;
    // This point and the flash both lie on the camera's axis, so dark and lit read the same centre
    // pixel before and after the emission.
    const Color dark = at({0, 1, 7.4f});
    world.system<ParticleSystem>().emit(ParticleEffect::MuzzleFlash, {0, 1, 6}, {0, 0, -1});
    world.system<ParticleSystem>().emit(ParticleEffect::Smoke, {1.5f, 1, 6});
    // A step of one millisecond leaves the new particles hardly any time to age before they are
    // drawn.
    world.frame(0.001f);
    // Two different effects were emitted, yet they may add only one draw call between them.
    EXPECT_EQ(display->stats().drawCalls, before + 1);
    const Color lit = at({0, 1, 6});
    EXPECT_GT(lit.r, dark.r + 0.4f);
}

TEST_F(LookTest, AModelNamedInContentIsReadFromItsMeshFileAndABrokenOneIsRefused)
{
    // The process ID keeps test processes running side by side out of each other's directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bt-look-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "meshes");
    Mesh m = Mesh::box(Vec3(2.0f));
    m.colors.assign(m.positions.size(), {0, 1, 0, 1});
    const std::vector<uint8_t> bytes = MeshFile::write(m);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(dir / "meshes/cube.btm", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(dir / "meshes/broken.btm", std::ios::binary) << "BTM1 not really";
    const std::string before = Content::directory();
    Content::setDirectory(dir.string());
    // The cache is emptied on both sides of the directory change, so no asset cached under one
    // directory answers for the other.
    AssetLoaders::clearCache();
    const LoadReport good = SceneLoader::loadSceneText(world, R"({"objects": [{"name": "Cube", "position": [0, 1, 6],
                  "components": [{"type": "MeshRenderer", "meshFile": "meshes/cube.btm"}]}]})");
    const LoadReport bad = SceneLoader::loadSceneText(
        world,
        R"({"objects": [{"name": "Bad", "components": [{"type": "MeshRenderer", "meshFile": "meshes/broken.btm"}]}]})",
        "bad.json");
    // The directory, cache and files are put back before the first ASSERT, because a failed ASSERT
    // leaves the test at once and would skip the cleanup.
    Content::setDirectory(before);
    AssetLoaders::clearCache();
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(good.ok) << (good.errors.empty() ? "" : good.errors.front());
    world.frame(1.0f / 60.0f);
    // The cube spans x -1 to 1 and y 0 to 2 with its near face at z 5. This point is close to the
    // corner, where a unit box at the same place would not reach.
    EXPECT_TRUE(looksLike(at({0.8f, 1.8f, 5}), {0, 1, 0, 1})) << "a 2 m cube, green from its vertex colours";
    EXPECT_FALSE(bad.ok);
    ASSERT_FALSE(bad.errors.empty());
    EXPECT_NE(bad.errors.front().find("broken.btm"), std::string::npos) << bad.errors.front();
}
} // namespace
} // namespace bt
