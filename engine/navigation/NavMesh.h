// The scene's navigation mesh (over Recast/Detour): a tiled bake of the navigation inputs, bake
// files, area names, nearest-point and path queries, and the crowd that moves every NavAgent.
// Queries refuse non-finite input and fail cleanly when there is no mesh.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/navigation/NavArea.h"
#include "engine/navigation/NavBakeSettings.h"
#include "engine/navigation/NavPath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;

namespace bt
{
class NavAgent;
class NavigationInput;
class NavMeshSurface;

namespace detail
{
struct NavMeshState;
class NavCrowd;
} // namespace detail

class NavMesh : public System
{
public:
    explicit NavMesh(World& world);
    ~NavMesh() override;

    // The current world's navigation mesh.
    static NavMesh& get();

    // ---- building
    // Bakes every enabled navigation input into a new mesh. False (with a log line) when the
    // settings are bad or no input gives walkable ground; the mesh is then empty.
    bool bake();
    // Reads a bake file; on failure (missing, damaged, another version) the current mesh stays.
    bool loadBakeFile(const std::string& path);
    bool saveBakeFile(const std::string& path);
    // True when a mesh with at least one tile is in place (an automatic bake happens first when
    // the inputs changed).
    bool ready();
    void clear();
    const NavBakeSettings& bakeSettings() const { return _settings; }
    void setBakeSettings(const NavBakeSettings& settings);
    int tileCount() const;
    // Milliseconds the last bake or bake file load took.
    double lastBuildMilliseconds() const { return _lastBuildMs; }

    // ---- areas
    int areaFromName(std::string_view name) const { return _areas.find(name); }
    const std::string& areaName(int area) const { return _areas.name(area); }
    // Adds an area (or re-costs one); -1 when full or the cost is not positive.
    int defineArea(std::string_view name, float cost);
    float areaCost(int area) const { return _areas.cost(area); }
    bool setAreaCost(int area, float cost);
    const NavAreaTable& areas() const { return _areas; }

    // ---- queries
    // The nearest mesh point within maxDistance of p in the areas of the mask. When none is
    // found the result is false and out = p (a harmless place to walk to).
    bool samplePosition(Vec3 p, Vec3& out, float maxDistance, uint32_t areaMask);
    // A path from a to b; at most maxCorners corners are kept (the first ones).
    PathStatus calculatePath(Vec3 a, Vec3 b, uint32_t areaMask, NavPath& path, int maxCorners = 256);
    // Every polygon vertex of the mesh (for its bounds).
    std::vector<Vec3> vertices();

    // ---- frame loop
    int order() const override { return 50; }
    void beginFrame(World&) override;
    void afterUpdate(World&) override;
    void componentRemoved(Component& c) override;
    // Moves every agent by dt seconds (the frame loop calls this after the updates).
    void stepAgents(float dt);

    // ---- used by the navigation components
    void addInput(NavigationInput& input);
    void removeInput(NavigationInput& input);
    void inputChanged() { _inputsDirty = true; }
    void surfaceEnabled(NavMeshSurface& surface);
    void surfaceDisabled(NavMeshSurface& surface);
    void addAgent(NavAgent& agent);
    void removeAgent(NavAgent& agent);
    detail::NavCrowd& crowd() { return *_crowd; }
    detail::NavMeshState& state() { return *_state; }
    // Raw Detour objects, for benchmarks and debug drawing; null without a mesh.
    const dtNavMesh* detourMesh() const;
    dtNavMeshQuery* detourQuery();
    // Half extents of the box in which positions are snapped onto the mesh (agents, path ends).
    static Vec3 snapExtents() { return {2.0f, 3.0f, 2.0f}; }

private:
    enum class Source
    {
        None,  // no mesh yet
        Baked, // from the inputs; rebuilt when they change
        File   // from a bake file; inputs do not rebuild it
    };
    void ensureBuilt();
    void meshReplaced();

    NavBakeSettings _settings;
    NavAreaTable _areas;
    std::vector<NavigationInput*> _inputs;
    std::unique_ptr<detail::NavMeshState> _state;
    std::unique_ptr<detail::NavCrowd> _crowd;
    Source _source = Source::None;
    bool _inputsDirty = false;
    bool _building = false;
    double _lastBuildMs = 0.0;
};
} // namespace bt
