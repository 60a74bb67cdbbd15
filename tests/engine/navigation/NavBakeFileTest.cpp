/*
 * Checks that a baked mesh survives the way to disk and back, and that damaged data is refused
 * before it can replace a mesh in use. The fixture bakes a sample scene, saves it and keeps its
 * path and vertex count as the expected result, then swaps in an empty World, so what is found
 * later cannot be left over from that bake. Damage is tried at two levels: whole files go through
 * loadBakeFile, and single tiles go straight to validTileData. The last tests reach bake files
 * through scenes, once by loading and once by the content check.
 */
#include "tests/engine/navigation/NavTestScene.h"

#include "engine/content/Assets.h"
#include "engine/content/Json.h"
#include "engine/navigation/detail/NavBakeFile.h"

#include <DetourCommon.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
namespace fs = std::filesystem;

class NavBakeFile : public NavScene
{
protected:
    // The process id in the name keeps test processes that run side by side out of each other's
    // files.
    NavBakeFile() : dir(fs::temp_directory_path() / ("bt-navbake-" + std::to_string(::getpid())))
    {
        fs::create_directories(dir / "navigation");
    }
    ~NavBakeFile() override
    {
        // The overload with an error code is used because an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A few blocks on a 40 m square, with a road: baked, saved, and the scene dropped again.
    std::string bakeSample(const std::string& file)
    {
        load(navScene({navGround(40, 40), navBox("Road", {0, -0.45f, 0}, {4, 1, 40}, "Road"),
                       navBox("BlockA", {-8, 3, 5}, {6, 6, 6}, "NotWalkable"),
                       navBox("BlockB", {9, 3, -7}, {5, 6, 8}, "NotWalkable")}));
        // Path and vertex count are taken after saving but before the world is replaced: from then
        // on mesh() means the new, empty one.
        EXPECT_TRUE(mesh().saveBakeFile(file));
        path = pathAcross();
        vertexCount = mesh().vertices().size();
        world = std::make_unique<World>();
        return file;
    }
    NavPath pathAcross()
    {
        NavPath p;
        mesh().calculatePath({-15, 0, 12}, {15, 0, -15}, NavAreas::ALL, p);
        return p;
    }
    static std::vector<char> read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        // The empty braces make the end-of-stream iterator, so the file is read to its end; a file
        // that cannot be opened gives an empty vector.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void write(const fs::path& p, const std::vector<char>& bytes)
    {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path dir;
    NavPath path;
    size_t vertexCount = 0;
};

TEST_F(NavBakeFile, ASavedBakeLoadsTheSameMeshWithoutAnyInputs)
{
    const std::string file = bakeSample((dir / "sample.navbake").string());
    // Guards the test itself: a mesh that was ready already would make the load below prove
    // nothing.
    ASSERT_FALSE(mesh().ready());
    ASSERT_TRUE(mesh().loadBakeFile(file));
    EXPECT_TRUE(mesh().ready());
    EXPECT_EQ(mesh().vertices().size(), vertexCount);
    const NavPath again = pathAcross();
    EXPECT_EQ(again.status, path.status);
    EXPECT_EQ(again.corners, path.corners);
    EXPECT_EQ(mesh().areaFromName("Road"), NavAreas::ROAD);
}

TEST_F(NavBakeFile, ADamagedOrForeignFileIsRefusedAndTheCurrentMeshStays)
{
    const fs::path good = bakeSample((dir / "good.navbake").string());
    const std::vector<char> bytes = read(good);
    // Keeps the cases below meaningful: the byte 40 from the end exists, and half the file is more
    // than a few bytes.
    ASSERT_GT(bytes.size(), 200u);
    auto flipped = [&](size_t at)
    {
        std::vector<char> b = bytes;
        // Exclusive or with a mask other than zero changes the byte whatever its value was.
        b[at] = static_cast<char>(b[at] ^ 0x5a);
        return b;
    };
    const struct
    {
        const char* name;
        std::vector<char> content;
    } cases[] = {
        {"empty", {}},
        {"truncated", std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2))},
        {"flipped byte in a tile", flipped(bytes.size() - 40)},
        {"flipped magic", flipped(0)},
        {"trailing bytes",
         [&]
         {
             auto b = bytes;
             b.push_back(0);
             return b;
         }()},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    // The mesh in use comes from a much smaller ground than the one in the file, so a load that
    // got part of the way would show in the vertex count.
    load(navScene({navGround(10, 10)}));
    ASSERT_TRUE(mesh().ready());
    const size_t before = mesh().vertices().size();
    for (const auto& c : cases)
    {
        const fs::path bad = dir / "bad.navbake";
        // The same name is used for each case; write truncates, so no bytes of a longer case
        // remain behind a shorter one.
        write(bad, c.content);
        LogCapture log;
        EXPECT_FALSE(mesh().loadBakeFile(bad.string())) << c.name;
        EXPECT_TRUE(log.contains("bad.navbake")) << "the refusal names the file, " << c.name;
        EXPECT_TRUE(mesh().ready()) << c.name;
        EXPECT_EQ(mesh().vertices().size(), before) << c.name;
    }
    LogCapture log;
    EXPECT_FALSE(mesh().loadBakeFile((dir / "missing.navbake").string()));
}

TEST_F(NavBakeFile, TileChecksCatchSizesAndIndicesThatLeaveTheTile)
{
    load(navScene({navGround(10, 10)}));
    ASSERT_TRUE(mesh().ready());
    const dtMeshTile* tile = nullptr;
    // getMaxTiles is the number of slots, not of tiles in use. A free slot has no header, so the
    // loop goes on to the first one that has.
    for (int i = 0; !tile && i < mesh().detourMesh()->getMaxTiles(); ++i)
    {
        const dtMeshTile* t = mesh().detourMesh()->getTile(i);
        tile = t && t->header ? t : nullptr;
    }
    ASSERT_NE(tile, nullptr);
    // The spoiling is done on copies, as the live mesh still owns the tile's bytes.
    const std::vector<unsigned char> good(tile->data, tile->data + tile->dataSize);
    std::string why;
    EXPECT_TRUE(detail::validTileData(good.data(), static_cast<int>(good.size()), why)) << why;
    EXPECT_FALSE(detail::validTileData(good.data(), static_cast<int>(good.size()) - 4, why));

    std::vector<unsigned char> bad = good;
    // A Detour tile starts with its header, then the vertices at three floats, 12 bytes, each,
    // then the polygons, with every part padded to 4 bytes. The padding has to be counted, or the
    // casts below would hit the wrong fields.
    const size_t polys = static_cast<size_t>(dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(12 * tile->header->vertCount));
    // Vertex indices are 16 bits wide, so 60000 fits the field but lies far past this small tile's
    // vertices.
    reinterpret_cast<dtPoly*>(bad.data() + polys)->verts[1] = 60000;
    EXPECT_FALSE(detail::validTileData(bad.data(), static_cast<int>(bad.size()), why));
    // The reason is compared as well, so that a tile refused for something else does not pass as
    // caught.
    EXPECT_EQ(why, "a polygon refers past its tile");

    // A vertex far beyond the level, and a polygon without detail triangles: Detour's nearest-point
    // search reads through a null pointer on either.
    const size_t details = polys + static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtPoly)) * tile->header->polyCount) +
                                                       dtAlign4(static_cast<int>(sizeof(dtLink)) * tile->header->maxLinkCount));
    // The copy is renewed before each change, so one fault at a time is tested.
    bad = good;
    // Twelve bytes before the polygons is the last vertex, and index 1 is its height. The value is
    // finite, so a test for infinity or NaN alone would let it through.
    reinterpret_cast<float*>(bad.data() + polys - 12)[1] = 3e37f;
    EXPECT_FALSE(detail::validTileData(bad.data(), static_cast<int>(bad.size()), why));
    EXPECT_EQ(why, "a tile has a broken vertex");
    bad = good;
    reinterpret_cast<dtPolyDetail*>(bad.data() + details)->triCount = 0;
    EXPECT_FALSE(detail::validTileData(bad.data(), static_cast<int>(bad.size()), why));
    EXPECT_EQ(why, "a polygon has no detail triangles");

    // Header values Detour divides by or quantises with, and the tree's skip indices.
    ASSERT_GT(tile->header->bvNodeCount, 1);
    // The tree is found by counting back from the end of the data. That holds while no off-mesh
    // connections are stored behind it.
    const size_t tree = static_cast<size_t>(tile->dataSize) -
                        static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtBVNode)) * tile->header->bvNodeCount));
    struct Spoil
    {
        const char* name;
        std::function<void(dtMeshHeader&, dtBVNode*)> spoil;
        const char* why;
    };
    // A negative index in a tree node tells how many nodes to skip, so one larger than the tree
    // leads out of it. INT_MIN is listed separately because its negation does not fit an int: a
    // check that negates first would overflow.
    const Spoil spoils[] = {
        {"infinite bounds", [](dtMeshHeader& h, dtBVNode*) { h.bmax[0] = INFINITY; }, "a tile has broken bounds"},
        {"inverted bounds", [](dtMeshHeader& h, dtBVNode*) { h.bmin[2] = h.bmax[2] + 1; }, "a tile has broken bounds"},
        {"negative quantisation", [](dtMeshHeader& h, dtBVNode*) { h.bvQuantFactor = -4; },
         "a tile has broken agent sizes or tree quantisation"},
        {"a skip past the tree", [](dtMeshHeader& h, dtBVNode* n) { n[0].i = -(h.bvNodeCount + 5); },
         "a bounding volume refers past its tile"},
        {"the most negative index", [](dtMeshHeader&, dtBVNode* n) { n[0].i = INT_MIN; },
         "a bounding volume refers past its tile"},
        {"bounds beyond any level", [](dtMeshHeader& h, dtBVNode*) { h.bmax[1] = 3e37f; },
         "a tile has broken bounds"},
    };
    for (const Spoil& s : spoils)
    {
        std::vector<unsigned char> spoilt = good;
        s.spoil(*reinterpret_cast<dtMeshHeader*>(spoilt.data()), reinterpret_cast<dtBVNode*>(spoilt.data() + tree));
        EXPECT_FALSE(detail::validTileData(spoilt.data(), static_cast<int>(spoilt.size()), why)) << s.name;
        EXPECT_EQ(why, s.why) << s.name;
    }
}

TEST_F(NavBakeFile, ASceneWithABakeFileLoadsItInsteadOfBaking)
{
    bakeSample((dir / "navigation" / "city.navbake").string());
    const std::string previous = Content::directory();
    // The content directory is shared by the whole program, so it is put back at the end for the
    // tests that follow.
    Content::setDirectory(dir.string());
    // The scene's own input is a tiny pad: a bake of it would not reach across.
    load(navScene(
        {R"({"name": "Nav", "components": [{"type": "NavMeshSurface", "bakeFile": "navigation/city.navbake"}]})",
         navGround(4, 4)}));
    // The pad reaches just 2 m from the middle while the path runs from (-15, 12) to (15, -15), so
    // equal corners can only come from the file.
    const NavPath loaded = pathAcross();
    EXPECT_EQ(loaded.corners, path.corners);

    world = std::make_unique<World>();
    LogCapture log;
    load(navScene(
        {R"({"name": "Nav", "components": [{"type": "NavMeshSurface", "bakeFile": "navigation/none.navbake"}]})",
         navGround(40, 40)}));
    EXPECT_EQ(pathAcross().status, PathStatus::Complete) << "a missing bake file falls back to baking";
    EXPECT_TRUE(log.contains("none.navbake"));
    Content::setDirectory(previous);
}

TEST_F(NavBakeFile, TheContentCheckReadsTheBakeFileASceneNames)
{
    const std::string good = bakeSample((dir / "navigation" / "city.navbake").string());
    std::vector<char> bytes = read(good);
    // The same position as in the damaged file above, but saved under a name of its own, so the
    // intact city.navbake remains for the first case.
    bytes[bytes.size() - 40] ^= 0x5A;
    write(dir / "navigation" / "damaged.navbake", bytes);
    const std::string previous = Content::directory();
    Content::setDirectory(dir.string());
    struct Case
    {
        const char* file;
        const char* problem; // "" when the check passes
    };
    const Case cases[] = {
        {"navigation/city.navbake", ""},
        {"navigation/damaged.navbake", "content/navigation/damaged.navbake is damaged (checksum mismatch)"},
        {"navigation/none.navbake", "content/navigation/none.navbake cannot be read"},
        {"../city.navbake", "the path must stay inside the content folder"},
    };
    for (const Case& c : cases)
    {
        Value doc;
        std::string error;
        ASSERT_TRUE(parseJson(navScene({std::string(R"({"name": "Nav", "components": [{"type": "NavMeshSurface", )"
                                                     R"("bakeFile": ")") + c.file + R"("}]})"}),
                              doc, error))
            << error;
        // The check gets the parsed scene text and the name to report; the scene is not loaded
        // into the world first.
        const LoadReport r = SceneLoader::checkScene(*world, doc, "city.json");
        const std::string all = r.errors.empty() ? "" : r.errors.front();
        // An empty problem stands for a scene that must pass, and the message checks are skipped.
        if (*c.problem == '\0')
        {
            EXPECT_TRUE(r.ok) << all;
            continue;
        }
        EXPECT_FALSE(r.ok) << c.file;
        // The message has to lead to the spot: scene file, object path, then component and field.
        // The first error alone is looked at.
        EXPECT_NE(all.find("city.json: /Nav: NavMeshSurface.bakeFile: "), std::string::npos) << all;
        EXPECT_NE(all.find(c.problem), std::string::npos) << all;
    }
    Content::setDirectory(previous);
}
} // namespace
} // namespace bt::test
