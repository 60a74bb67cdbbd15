/*
 * Checks that a mesh survives being written to bytes and parsed back, and that damaged or absent
 * files fail with a useful reason. The damage test starts from one good file and spoils a single
 * thing per case, so each case aims at one of the parser's checks. On failure the parser must
 * leave the caller's mesh as it was.
 */
#include "engine/render/MeshFile.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace bt
{
namespace
{
Mesh colouredTriangle()
{
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    m.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    // The order 0, 2, 1 makes cross(b - a, c - a) point along -z, in line with the normals above.
    m.indices = {0, 2, 1};
    m.markChanged();
    return m;
}

// Overwrites four bytes in place, lowest byte first. The vector must already hold at + 4 bytes, as
// nothing here grows it.
void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
}

TEST(MeshFile, AMeshWrittenAndReadBackKeepsItsVerticesColoursAndTriangles)
{
    const Mesh original = colouredTriangle();
    Mesh read;
    std::string error;
    ASSERT_TRUE(MeshFile::parse(MeshFile::write(original), read, error)) << error;
    EXPECT_EQ(read.positions, original.positions);
    EXPECT_EQ(read.normals, original.normals);
    EXPECT_EQ(read.indices, original.indices);
    ASSERT_EQ(read.colors.size(), 3u);
    EXPECT_FLOAT_EQ(read.colors[1].g, 1.0f);
    EXPECT_TRUE(read.uvs.empty());
    EXPECT_EQ(read.boundsMax(), Vec3(1, 1, 0));
}

TEST(MeshFile, DamagedFilesAreRefusedWithAReasonAndLeaveTheMeshAlone)
{
    const std::vector<uint8_t> good = MeshFile::write(colouredTriangle());
    // The file ends with its indices, four bytes each, so this is where the last one starts.
    const size_t indexAt = good.size() - 4;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits = 0;
    std::memcpy(&nanBits, &nan, 4);
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    };
    // The offsets follow the header: vertex count at 4, index count at 8, flags at 12 and the
    // first vertex value at 16. Changing a count also makes the file size wrong, so the limit and
    // whole-triangle checks must come before the size check to give the reasons expected here.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "not a mesh file"},
        {"wrong magic", [](auto& b) { b[0] = 'X'; }, "not a mesh file"},
        {"cut short", [](auto& b) { b.resize(b.size() - 3); }, "bytes but its header needs"},
        {"trailing bytes", [](auto& b) { b.push_back(0); }, "bytes but its header needs"},
        {"huge vertex count", [](auto& b) { putU32(b, 4, 0xFFFFFFFFu); }, "larger than the limits"},
        {"huge index count", [](auto& b) { putU32(b, 8, 0xFFFFFFF0u); }, "larger than the limits"},
        {"count claiming more than the file", [](auto& b) { putU32(b, 4, 1000); }, "bytes but its header needs"},
        {"half a triangle", [](auto& b) { putU32(b, 8, 4); }, "whole triangles"},
        {"unknown flag", [](auto& b) { putU32(b, 12, 8); }, "unknown flags"},
        {"index past the vertices", [indexAt](auto& b) { putU32(b, indexAt, 3); }, "names vertex 3 of 3"},
        {"not a number", [nanBits](auto& b) { putU32(b, 16, nanBits); }, "not a finite number"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        // The mesh starts out filled, so a parser that cleared it before failing would be caught.
        Mesh out = colouredTriangle();
        std::string error;
        EXPECT_FALSE(MeshFile::parse(bytes, out, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(out.positions.size(), 3u) << c.what;
    }
}

TEST(MeshFile, AMissingFileIsAnErrorNamingIt)
{
    std::string error;
    EXPECT_EQ(MeshFile::load("/nonexistent/car.btm", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/car.btm"), std::string::npos);
}
} // namespace
} // namespace bt
