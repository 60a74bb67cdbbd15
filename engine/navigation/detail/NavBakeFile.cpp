/*
 * Writes and reads a navigation mesh as one binary file: a short header with a checksum, then
 * settings, areas, mesh parameters and the raw Detour tiles. Writer and Reader copy values in the
 * machine's own layout, so both directions must handle the same fields in the same order. Reading
 * goes from the outside in: identity, version, checksum, header values, then each tile through
 * validTileData before it is kept. Detour follows the counts and indices inside a tile directly,
 * which is why they are checked here. When reading fails the output may be partly filled, so it is
 * only meaningful after a true result.
 */
#include "engine/navigation/detail/NavBakeFile.h"

#include "engine/core/Files.h"

#include <DetourCommon.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace bt::detail
{
namespace
{
constexpr char MAGIC[8] = {'B', 'T', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t VERSION = 1;
// A machine with the opposite byte order reads this as 0x04030201, so the comparison in
// readBakeBytes refuses the file.
constexpr uint32_t BYTE_ORDER_MARK = 0x01020304u;
constexpr uint64_t MAX_FILE_BYTES = 1ull << 30;
// 4,194,304. Bounding the counts keeps the size products in validTileData inside an int: that many
// 12-byte vertices are 50,331,648 bytes.
constexpr int MAX_COUNT = 1 << 22;
// Metres from the origin no level reaches; past it squared distances lose all precision.
constexpr float MAX_COORDINATE = 1.0e6f;

uint64_t checksum(const unsigned char* data, size_t size)
{
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (size_t i = 0; i < size; ++i)
    {
        h = (h ^ data[i]) * 1099511628211ull;
    }
    return h;
}

class Writer
{
public:
    std::vector<unsigned char> bytes;
    // Copies the object's bytes as they lie in memory, so T must be trivially copyable; a change
    // to its layout changes the file format.
    template <class T> void put(const T& v)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void putBytes(const unsigned char* p, size_t n) { bytes.insert(bytes.end(), p, p + n); }
    // The length goes first, without a terminator: "Road" takes 4 + 4 = 8 bytes.
    void putString(const std::string& s)
    {
        put(static_cast<uint32_t>(s.size()));
        putBytes(reinterpret_cast<const unsigned char*>(s.data()), s.size());
    }
};

// Bounds-checked reading: any read past the end turns the reader bad and yields zeros.
class Reader
{
public:
    Reader(const unsigned char* data, size_t size) : _data(data), _size(size) {}
    bool ok() const { return _ok; }
    bool atEnd() const { return _pos == _size; }
    // Copies with memcpy because values in the file follow each other without alignment. Since a
    // failed read gives zero, callers can read several values and check ok() once.
    template <class T> T get()
    {
        T v{};
        if (take(sizeof(T)))
        {
            std::memcpy(&v, _data + _pos - sizeof(T), sizeof(T));
        }
        return v;
    }
    // The pointer leads into the caller's buffer and lives only as long as that does.
    const unsigned char* getBytes(size_t n) { return take(n) ? _data + _pos - n : nullptr; }
    std::string getString(size_t maxLength)
    {
        // When this read itself fails, n is 0 and getBytes still returns null because the reader
        // is already bad, so the result is an empty string.
        const uint32_t n = get<uint32_t>();
        if (n > maxLength)
        {
            _ok = false;
            return {};
        }
        const unsigned char* p = getBytes(n);
        return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
    }

private:
    bool take(size_t n)
    {
        // Compared with the bytes left rather than as _pos + n, which could wrap for a huge n.
        // With 10 bytes and _pos 8, a request for 4 exceeds the 2 left and fails, and so does
        // every later one.
        if (!_ok || n > _size - _pos)
        {
            _ok = false;
            return false;
        }
        _pos += n;
        return true;
    }
    const unsigned char* _data;
    size_t _size;
    size_t _pos = 0;
    bool _ok = true;
};

// Twelve floats and then the tile size, 52 bytes in all. getSettings lists the fields in the same
// order; a change to one list needs the same change in the other and a new VERSION.
void putSettings(Writer& w, const NavBakeSettings& s)
{
    for (float f :
         {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.regionMinSize,
          s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
    {
        w.put(f);
    }
    w.put(s.tileSize);
}

NavBakeSettings getSettings(Reader& r)
{
    NavBakeSettings s;
    for (float* f : {&s.cellSize, &s.cellHeight, &s.agentRadius, &s.agentHeight, &s.agentMaxClimb, &s.agentMaxSlope,
                     &s.regionMinSize, &s.regionMergeSize, &s.edgeMaxLength, &s.edgeMaxError, &s.detailSampleDistance,
                     &s.detailSampleMaxError})
    {
        *f = r.get<float>();
    }
    s.tileSize = r.get<int32_t>();
    return s;
}

// The upper limits also matter to the reader, which uses maxTiles as the bound for the file's tile
// count.
bool finiteParams(const dtNavMeshParams& p)
{
    return std::isfinite(p.orig[0]) && std::isfinite(p.orig[1]) && std::isfinite(p.orig[2]) &&
           std::isfinite(p.tileWidth) && std::isfinite(p.tileHeight) && p.tileWidth > 0 && p.tileHeight > 0 &&
           p.maxTiles > 0 && p.maxTiles <= MAX_COUNT && p.maxPolys > 0 && p.maxPolys <= MAX_COUNT;
}

} // namespace

// Checks a tile in an order where each step makes the next one possible: header, counts, total
// size, then the contents. The data must be aligned for Detour's structs, because they are read in
// place.
bool validTileData(const unsigned char* data, int size, std::string& why)
{
    if (!data || size < static_cast<int>(sizeof(dtMeshHeader)))
    {
        why = "a tile is shorter than its header";
        return false;
    }
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
    {
        why = "a tile is not Detour data of this version";
        return false;
    }
    for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                  h.bvNodeCount, h.offMeshConCount})
    {
        // Done before any count is multiplied or used as a loop limit.
        if (n < 0 || n > MAX_COUNT)
        {
            why = "a tile has an impossible count";
            return false;
        }
    }
    if (h.offMeshConCount != 0 || h.detailMeshCount != h.polyCount || h.layer != 0)
    {
        why = "a tile has parts our bakes never make";
        return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (!std::isfinite(h.bmin[i]) || !std::isfinite(h.bmax[i]) || h.bmin[i] > h.bmax[i] ||
            std::fabs(h.bmin[i]) > MAX_COORDINATE || std::fabs(h.bmax[i]) > MAX_COORDINATE)
        {
            why = "a tile has broken bounds";
            return false;
        }
    }
    if (!std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb) ||
        (h.bvNodeCount > 0 && !(h.bvQuantFactor > 0.0f && std::isfinite(h.bvQuantFactor))))
    {
        why = "a tile has broken agent sizes or tree quantisation";
        return false;
    }
    // The sizes of the sections in the order Detour lays them out, each rounded up to 4 bytes.
    // Their sum must equal the tile size exactly, so that the section pointers formed below stay
    // inside the data.
    const int64_t header = dtAlign4(sizeof(dtMeshHeader));
    const int64_t verts = dtAlign4(static_cast<int>(sizeof(float) * 3) * h.vertCount);
    const int64_t polys = dtAlign4(static_cast<int>(sizeof(dtPoly)) * h.polyCount);
    const int64_t links = dtAlign4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount);
    const int64_t details = dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount);
    const int64_t detailVerts = dtAlign4(static_cast<int>(sizeof(float) * 3) * h.detailVertCount);
    const int64_t detailTris = dtAlign4(4 * h.detailTriCount);
    const int64_t bv = dtAlign4(static_cast<int>(sizeof(dtBVNode)) * h.bvNodeCount);
    if (header + verts + polys + links + details + detailVerts + detailTris + bv != size)
    {
        why = "a tile's size does not match its counts";
        return false;
    }
    const unsigned char* p = data + header;
    const auto* v = reinterpret_cast<const float*>(p);
    // Detour squares distances between vertices: finite but huge ones overflow to infinity, and
    // then its nearest-edge search finds no edge at all and reads through a null pointer.
    const auto brokenVertices = [](const float* xyz, int count)
    {
        for (int i = 0; i < count * 3; ++i)
        {
            if (!std::isfinite(xyz[i]) || std::fabs(xyz[i]) > MAX_COORDINATE)
            {
                return true;
            }
        }
        return false;
    };
    if (brokenVertices(v, h.vertCount) ||
        brokenVertices(reinterpret_cast<const float*>(p + verts + polys + links + details), h.detailVertCount))
    {
        why = "a tile has a broken vertex";
        return false;
    }
    const auto* poly = reinterpret_cast<const dtPoly*>(p + verts);
    const auto* detail = reinterpret_cast<const dtPolyDetail*>(p + verts + polys + links);
    const unsigned char* tris = p + verts + polys + links + details + detailVerts;
    const auto* nodes =
        reinterpret_cast<const dtBVNode*>(p + verts + polys + links + details + detailVerts + detailTris);
    for (int i = 0; i < h.polyCount; ++i)
    {
        const dtPoly& q = poly[i];
        if (q.vertCount < 3 || q.vertCount > DT_VERTS_PER_POLYGON || q.getType() != DT_POLYTYPE_GROUND)
        {
            why = "a tile has a broken polygon";
            return false;
        }
        for (int j = 0; j < q.vertCount; ++j)
        {
            // An edge's neighbour is 0 for none or the polygon index plus one, so with 4 polygons
            // the value 4 is allowed (polygon 3) and 5 is not. With DT_EXT_LINK set, the value
            // describes a tile border rather than a polygon and is not compared.
            const bool external = (q.neis[j] & DT_EXT_LINK) != 0;
            if (q.verts[j] >= h.vertCount || (!external && q.neis[j] > h.polyCount))
            {
                why = "a polygon refers past its tile";
                return false;
            }
        }
        const dtPolyDetail& d = detail[i];
        // The bases are 32-bit unsigned values from the file; adding in 64 bits keeps a large base
        // from wrapping round to a small sum.
        if (static_cast<int64_t>(d.vertBase) + d.vertCount > h.detailVertCount ||
            static_cast<int64_t>(d.triBase) + d.triCount > h.detailTriCount)
        {
            why = "a polygon's detail refers past its tile";
            return false;
        }
        // Detour finds heights and nearest points on a polygon's detail triangles, and reads
        // through a null pointer when it has none.
        if (d.triCount < 1)
        {
            why = "a polygon has no detail triangles";
            return false;
        }
        for (int t = 0; t < d.triCount; ++t)
        {
            const unsigned char* tri = tris + (static_cast<size_t>(d.triBase) + static_cast<size_t>(t)) * 4;
            // Indices below the polygon's vertex count name its own corners, and higher ones its
            // detail vertices. A polygon with 4 corners and 2 detail vertices allows 0 to 5, where
            // 4 is the first detail vertex. The fourth byte of each triangle is not an index.
            if (tri[0] >= q.vertCount + d.vertCount || tri[1] >= q.vertCount + d.vertCount ||
                tri[2] >= q.vertCount + d.vertCount)
            {
                why = "a detail triangle refers past its polygon";
                return false;
            }
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i)
    {
        // A leaf names a polygon; an inner node's negative index is how many nodes to skip.
        const int index = nodes[i].i;
        const bool leafOk = index >= 0 && index < h.polyCount;
        // The node reached by the skip may be at most one past the last, which ends the walk: node
        // 3 with index -4 leads to 7, allowed with 7 nodes but not with 6.
        const bool skipOk = index < 0 && static_cast<int64_t>(i) - static_cast<int64_t>(index) <= h.bvNodeCount;
        if (!leafOk && !skipOk)
        {
            why = "a bounding volume refers past its tile";
            return false;
        }
        for (int k = 0; k < 3; ++k)
        {
            if (nodes[i].bmin[k] > nodes[i].bmax[k])
            {
                why = "a bounding volume has broken bounds";
                return false;
            }
        }
    }
    return true;
}

bool writeBakeFile(const std::string& path, const NavBakeSettings& settings, const std::vector<NavAreaDef>& areas,
                   const dtNavMesh& mesh, std::string& error)
{
    // The body is built in memory first, because the header written before it holds its checksum.
    Writer body;
    putSettings(body, settings);
    body.put(static_cast<uint32_t>(areas.size()));
    for (const NavAreaDef& a : areas)
    {
        body.putString(a.name);
        body.put(a.cost);
    }
    body.put(*mesh.getParams());
    std::vector<const dtMeshTile*> tiles;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
    {
        const dtMeshTile* t = mesh.getTile(i);
        // Unused tile slots have no header or data. The used ones are collected first, since their
        // count is written ahead of them.
        if (t && t->header && t->data && t->dataSize > 0)
        {
            tiles.push_back(t);
        }
    }
    body.put(static_cast<uint32_t>(tiles.size()));
    for (const dtMeshTile* t : tiles)
    {
        body.put(static_cast<uint32_t>(t->dataSize));
        body.putBytes(t->data, static_cast<size_t>(t->dataSize));
    }
    Writer head;
    head.putBytes(reinterpret_cast<const unsigned char*>(MAGIC), sizeof(MAGIC));
    head.put(VERSION);
    head.put(BYTE_ORDER_MARK);
    head.put(checksum(body.bytes.data(), body.bytes.size()));

    // Written beside the target and renamed over it at the end, so a failed write leaves an
    // existing bake file as it was.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(head.bytes.data()), static_cast<std::streamsize>(head.bytes.size()));
        out.write(reinterpret_cast<const char*>(body.bytes.data()), static_cast<std::streamsize>(body.bytes.size()));
        // Flushed before the check, so that errors from buffered data show in the stream state.
        // The block then closes the stream before the rename.
        out.flush();
        if (!out)
        {
            error = "cannot write " + temp;
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec)
    {
        error = "cannot replace " + path + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool readBakeFile(const std::string& path, BakeFileContents& out, std::string& error)
{
    std::string bytes, why;
    if (!files::readRegular(path, bytes, why, MAX_FILE_BYTES))
    {
        error = "cannot be read (" + why + ")";
        return false;
    }
    return readBakeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out, error);
}

bool readBakeBytes(const unsigned char* fileData, size_t fileSize, BakeFileContents& out, std::string& error)
{
    Reader r(fileData, fileSize);
    const unsigned char* magic = r.getBytes(sizeof(MAGIC));
    const uint32_t version = r.get<uint32_t>();
    const uint32_t order = r.get<uint32_t>();
    const uint64_t sum = r.get<uint64_t>();
    // ok() is tested first: for a file shorter than the header, magic may be null and must not
    // reach memcmp.
    if (!r.ok() || std::memcmp(magic, MAGIC, sizeof(MAGIC)) != 0)
    {
        error = "is not a navigation bake file";
        return false;
    }
    // Tested before the checksum, so a file in another format gets the advice to bake again
    // instead of being called damaged.
    if (version != VERSION || order != BYTE_ORDER_MARK)
    {
        error = "was made by another version of the bake tool; bake it again";
        return false;
    }
    // 8 + 4 + 4 + 8 = 24 bytes, which is also where the reader stands now; the checksum covers
    // everything after it.
    const size_t headerSize = sizeof(MAGIC) + 4 + 4 + 8;
    if (fileSize < headerSize || checksum(fileData + headerSize, fileSize - headerSize) != sum)
    {
        error = "is damaged (checksum mismatch)";
        return false;
    }
    out.settings = getSettings(r);
    const uint32_t areaCount = r.get<uint32_t>();
    if (areaCount > static_cast<uint32_t>(NavAreas::MAX))
    {
        error = "has too many areas";
        return false;
    }
    out.areas.clear();
    // Stops at the first failed read; the ok() test after the tile count reports it.
    for (uint32_t i = 0; i < areaCount && r.ok(); ++i)
    {
        NavAreaDef a;
        a.name = r.getString(256);
        a.cost = r.get<float>();
        out.areas.push_back(a);
    }
    out.mesh.params = r.get<dtNavMeshParams>();
    const uint32_t tileCount = r.get<uint32_t>();
    std::string why;
    // why stays empty unless the settings are at fault, so the message names a reason only in that
    // case.
    if (!r.ok() || !out.settings.valid(why) || !finiteParams(out.mesh.params) ||
        tileCount > static_cast<uint32_t>(out.mesh.params.maxTiles))
    {
        error = "has a broken header" + (why.empty() ? std::string() : " (" + why + ")");
        return false;
    }
    out.mesh.tiles.clear();
    for (uint32_t i = 0; i < tileCount; ++i)
    {
        const uint32_t size = r.get<uint32_t>();
        const unsigned char* data = r.getBytes(size);
        // The upper limit is there because Detour takes tile sizes as int, and the size is cast to
        // one below.
        if (!r.ok() || size < sizeof(dtMeshHeader) || size > static_cast<uint32_t>(INT32_MAX))
        {
            error = "has a broken tile";
            return false;
        }
        // Copied first: Detour reads the data in place, so it must be aligned as malloc aligns.
        TileBlob blob;
        // Detour's own allocator, since tile data is released with dtFree.
        blob.data.reset(static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM)));
        if (!blob.data)
        {
            error = "does not fit in memory";
            return false;
        }
        std::memcpy(blob.data.get(), data, size);
        blob.size = static_cast<int>(size);
        if (!validTileData(blob.data.get(), blob.size, why))
        {
            error = "has a broken tile (" + why + ")";
            return false;
        }
        out.mesh.tiles.push_back(std::move(blob));
    }
    // The tiles must use up the file exactly; bytes left over mean that the counts and the content
    // disagree.
    if (!r.atEnd())
    {
        error = "has trailing bytes";
        return false;
    }
    return true;
}
} // namespace bt::detail
