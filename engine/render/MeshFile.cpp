/*
 * Converts meshes to and from a compact binary form and loads them from disk. load() reads the
 * whole file into memory and hands it to parse(), which proves the length from the header before
 * an unchecked Reader walks the body. write() produces the blocks in the same order, so a change
 * to the layout must be made in both. A loader registered during static initialization lets the
 * asset system reach load() by path.
 */
#include "engine/render/MeshFile.h"

#include "engine/content/Assets.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace bt::MeshFile
{
namespace
{
constexpr char MAGIC[4] = {'B', 'T', 'M', '1'};
constexpr size_t HEADER = 16;
// The largest mesh parse() accepts takes 36 bytes for each of 2^20 vertices and 4 for each of 3 *
// 2^20 indices, 48 MB plus the header, so this cap turns no valid file away.
constexpr size_t MAX_FILE = 64u << 20;

// Meshes named by Asset<Mesh> fields load through the content cache.
[[maybe_unused]] const bool g_loaderRegistered = []
{
    AssetLoaders::add<Mesh>([](const std::string& path, std::string& error) { return load(path, error); });
    return true;
}();

// Reads little-endian values from a span the caller has already measured.
class Reader
{
public:
    explicit Reader(std::span<const uint8_t> b) : _b(b) {}
    uint32_t u32()
    {
        // Assembling the value byte by byte gives the same result on any host byte order and needs
        // no alignment. Nothing checks the end of the span here.
        const uint8_t* p = _b.data() + _at;
        _at += 4;
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
    }
    float f32()
    {
        const uint32_t bits = u32();
        float f = 0.0f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    uint8_t u8() { return _b[_at++]; }

private:
    std::span<const uint8_t> _b;
    size_t _at = 0;
};

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void putF32(std::vector<uint8_t>& out, float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof f);
    putU32(out, bits);
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

bool parse(std::span<const uint8_t> bytes, Mesh& out, std::string& error)
{
    // The size is tested first, so memcmp and the three header reads below stay inside the bytes.
    if (bytes.size() < HEADER || std::memcmp(bytes.data(), MAGIC, 4) != 0)
    {
        error = "not a mesh file (it must start with BTM1 and a 16-byte header)";
        return false;
    }
    Reader r(bytes.subspan(4));
    const uint32_t vertices = r.u32();
    const uint32_t indices = r.u32();
    const uint32_t flags = r.u32();
    if (vertices > MAX_VERTICES || indices > MAX_INDICES)
    {
        error = "a mesh of " + std::to_string(vertices) + " vertices and " + std::to_string(indices) +
                " indices is larger than the limits (" + std::to_string(MAX_VERTICES) + ", " +
                std::to_string(MAX_INDICES) + ")";
        return false;
    }
    // An unknown flag could mean an extra block whose size is not known here, so the file is
    // refused instead of being read at wrong offsets.
    if ((flags & ~(HAS_COLOURS | HAS_UVS)) != 0)
    {
        error = "unknown flags " + std::to_string(flags);
        return false;
    }
    if (indices % 3 != 0)
    {
        error = std::to_string(indices) + " indices do not make whole triangles";
        return false;
    }
    // Counts are limited above, so this sum stays far inside size_t.
    const size_t perVertex = 24 + ((flags & HAS_COLOURS) ? 4 : 0) + ((flags & HAS_UVS) ? 8 : 0);
    // Three coloured vertices without uvs and one triangle need 16 + 28 * 3 + 4 * 3 = 112 bytes.
    // Demanding exactly this size is what lets the Reader go unchecked, and it comes before the
    // arrays are allocated.
    const size_t expected = HEADER + perVertex * vertices + 4ull * indices;
    if (bytes.size() != expected)
    {
        error = "the file holds " + std::to_string(bytes.size()) + " bytes but its header needs " +
                std::to_string(expected);
        return false;
    }
    Mesh m;
    Reader body(bytes.subspan(HEADER));
    m.positions.resize(vertices);
    m.normals.resize(vertices);
    for (Vec3& p : m.positions)
    {
        // Braces matter here: they evaluate their elements from left to right, whereas the
        // arguments of an ordinary call may be read in any order and mix up x, y and z.
        p = {body.f32(), body.f32(), body.f32()};
    }
    for (Vec3& n : m.normals)
    {
        n = {body.f32(), body.f32(), body.f32()};
    }
    for (uint32_t i = 0; i < vertices; ++i)
    {
        // A single infinite position would make the bounds computed by markChanged() infinite too.
        if (!finite(m.positions[i]) || !finite(m.normals[i]))
        {
            error = "vertex " + std::to_string(i) + " is not a finite number";
            return false;
        }
    }
    if (flags & HAS_COLOURS)
    {
        m.colors.resize(vertices);
        for (Color& c : m.colors)
        {
            const uint8_t rgba[4] = {body.u8(), body.u8(), body.u8(), body.u8()};
            c = {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
        }
    }
    if (flags & HAS_UVS)
    {
        m.uvs.resize(vertices);
        for (Vec2& uv : m.uvs)
        {
            uv = {body.f32(), body.f32()};
            if (!std::isfinite(uv.x) || !std::isfinite(uv.y))
            {
                error = "a texture coordinate is not a finite number";
                return false;
            }
        }
    }
    m.indices.resize(indices);
    for (uint32_t i = 0; i < indices; ++i)
    {
        m.indices[i] = body.u32();
        // With no vertices every index fails this test, so an empty mesh passes only without
        // indices.
        if (m.indices[i] >= vertices)
        {
            error = "index " + std::to_string(i) + " names vertex " + std::to_string(m.indices[i]) + " of " +
                    std::to_string(vertices);
            return false;
        }
    }
    // Must come before the assignment, which copies the bounds into `out` along with the arrays.
    m.markChanged();
    out = std::move(m);
    return true;
}

// The caller must keep to the limits, whole triangles and valid indices that parse() demands, as
// none of them is checked here.
std::vector<uint8_t> write(const Mesh& mesh)
{
    const uint32_t n = static_cast<uint32_t>(mesh.positions.size());
    const bool colours = !mesh.colors.empty();
    const bool uvs = !mesh.uvs.empty();
    std::vector<uint8_t> out(MAGIC, MAGIC + 4);
    putU32(out, n);
    putU32(out, static_cast<uint32_t>(mesh.indices.size()));
    putU32(out, (colours ? HAS_COLOURS : 0u) | (uvs ? HAS_UVS : 0u));
    for (const Vec3& p : mesh.positions)
    {
        putF32(out, p.x), putF32(out, p.y), putF32(out, p.z);
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        // Short arrays are filled up with defaults, because parse() expects exactly one entry per
        // vertex in each block present.
        const Vec3 v = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
        putF32(out, v.x), putF32(out, v.y), putF32(out, v.z);
    }
    for (uint32_t i = 0; colours && i < n; ++i)
    {
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        for (float f : {c.r, c.g, c.b, c.a})
        {
            // Clamping comes before the cast, since a value outside 0 to 255 would wrap. fmax also
            // turns NaN into 0. A channel of 0.5 becomes 127.5, is stored as 128 and reads back as
            // about 0.502.
            out.push_back(static_cast<uint8_t>(std::lround(std::fmin(std::fmax(f, 0.0f), 1.0f) * 255.0f)));
        }
    }
    for (uint32_t i = 0; uvs && i < n; ++i)
    {
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0.0f);
        putF32(out, uv.x), putF32(out, uv.y);
    }
    for (uint32_t i : mesh.indices)
    {
        putU32(out, i);
    }
    return out;
}

std::shared_ptr<Mesh> load(const std::string& path, std::string& error)
{
    // Opening at the end makes tellg() return the file's size, which is checked before any memory
    // is reserved; seekg(0) then goes back for the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
    {
        error = "cannot open mesh " + path;
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > MAX_FILE)
    {
        error = "cannot read mesh " + path + ": larger than " + std::to_string(MAX_FILE >> 20) + " MB";
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
    {
        error = "cannot read mesh " + path;
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    std::string why;
    // An empty file gets this far and is refused by the header check. The reason goes into `why`
    // first so the path can be put in front of it.
    if (!parse(bytes, *mesh, why))
    {
        error = "cannot read mesh " + path + ": " + why;
        return nullptr;
    }
    return mesh;
}
} // namespace bt::MeshFile
