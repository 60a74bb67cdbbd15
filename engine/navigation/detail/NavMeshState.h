// The Detour side of NavMesh: the tiled mesh, the query object with its filter, and the buffers
// queries reuse so they allocate nothing.
#pragma once

#include "engine/core/Math.h"
#include "engine/navigation/NavArea.h"
#include "engine/navigation/NavPath.h"
#include "engine/navigation/detail/DetourHandles.h"
#include "engine/navigation/detail/NavBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bt::detail
{
struct NavMeshState
{
    static constexpr int MAX_PATH_POLYS = 4096;
    static constexpr int MAX_SEARCH_NODES = 8192;

    RecastPtr<dtNavMesh> mesh;
    RecastPtr<dtNavMeshQuery> query;
    dtQueryFilter filter;
    std::vector<dtPolyRef> pathPolys = std::vector<dtPolyRef>(MAX_PATH_POLYS);
    std::vector<float> cornerBuffer;
    std::vector<unsigned char> cornerFlags;

    bool empty() const { return !mesh; }
    void clear();
    // Replaces the mesh with built tiles. False (mesh unchanged) when Detour refuses them.
    bool assign(BuiltMesh& built, std::string& error);
    void applyCosts(const NavAreaTable& areas);
    void useMask(uint32_t areaMask) { filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffffu)); }

    // The nearest polygon within the half extents (0 when none) and the nearest point on it.
    dtPolyRef nearest(const Vec3& p, const Vec3& halfExtents, Vec3& point) const;
    bool samplePosition(const Vec3& p, Vec3& out, float maxDistance, uint32_t areaMask);
    PathStatus calculatePath(const Vec3& a, const Vec3& b, const Vec3& snapExtents, uint32_t areaMask, NavPath& path,
                             int maxCorners);
    std::vector<Vec3> vertices() const;
    int tileCount() const;
};
} // namespace bt::detail
