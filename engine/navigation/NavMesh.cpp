/*
 * Owns the mesh that paths are found on. It gathers triangles from the registered inputs and has
 * them built into tiles, or takes a ready mesh from a bake file. Input changes only raise
 * _inputsDirty; the next query, save, frame start or agent step goes through ensureBuilt, which
 * runs one bake for all of them. A mesh loaded from a file turns that automatic bake off until the
 * source changes. When the mesh is replaced or costs change, the state gets the area table and the
 * crowd is told, so queries and agents work from the same data.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/content/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Profiler.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationInput.h"
#include "engine/navigation/detail/NavBakeFile.h"
#include "engine/navigation/detail/NavCrowd.h"
#include "engine/navigation/detail/NavMeshState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace bt
{
namespace
{
double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string objectName(const Component& c) { return objectPathOf(&c.object()); }
} // namespace

// The state is declared before the crowd in the class, so it is built first and destroyed last.
// The crowd is handed a reference to a NavMesh that is still being constructed.
NavMesh::NavMesh(World&)
    : _state(std::make_unique<detail::NavMeshState>()), _crowd(std::make_unique<detail::NavCrowd>(*this))
{
    _state->applyCosts(_areas);
}

// Defaulted here because the header only forward-declares the state and the crowd, and unique_ptr
// needs the complete types to delete them.
NavMesh::~NavMesh() = default;

NavMesh& NavMesh::get() { return World::current().system<NavMesh>(); }

// ---- building ---------------------------------------------------------------------------------

bool NavMesh::bake()
{
    const auto start = std::chrono::steady_clock::now();
    // Cleared before any work, so a bake that fails is not tried again every frame; it takes
    // another change to start the next automatic one.
    _inputsDirty = false;
    _source = Source::Baked;
    std::string why;
    if (!_settings.valid(why))
    {
        Log::error("navigation bake refused: " + why);
        clear();
        _source = Source::Baked;
        return false;
    }
    // The slope limit as the smallest upward part of a unit normal: 45 degrees gives 0.707, so a
    // 30 degree ramp (0.866) passes and a 60 degree one (0.5) does not.
    const float minUp = std::cos(_settings.agentMaxSlope * math::DEG2RAD);
    detail::NavGeometry geometry;
    std::vector<float> vertices;
    std::vector<int> triangles;
    std::vector<unsigned char> areas;
    for (NavigationInput* input : _inputs)
    {
        if (!input->isActiveAndEnabled())
        {
            continue;
        }
        int area = _areas.find(input->area);
        if (area < 0)
        {
            Log::error("navigation: " + objectName(*input) + " names the unknown area \"" + input->area +
                       "\"; it is baked as Walkable");
            area = NavAreas::WALKABLE;
        }
        // Emptied for each input, so the indices collectTriangles appends count from vertex 0 of
        // this input's own list.
        vertices.clear();
        triangles.clear();
        input->collectTriangles(vertices, triangles);
        // Each triangle starts unwalkable and still goes into the geometry, so walls, steep faces
        // and unwalkable areas can block ground without becoming ground.
        areas.assign(triangles.size() / 3, RC_NULL_AREA);
        if (_areas.walkable(area))
        {
            // Either winding walks: only the slope decides.
            for (size_t t = 0; t < areas.size(); ++t)
            {
                const float* a = &vertices[static_cast<size_t>(triangles[t * 3]) * 3];
                const float* b = &vertices[static_cast<size_t>(triangles[t * 3 + 1]) * 3];
                const float* c = &vertices[static_cast<size_t>(triangles[t * 3 + 2]) * 3];
                const Vec3 n = glm::cross(Vec3(b[0] - a[0], b[1] - a[1], b[2] - a[2]),
                                          Vec3(c[0] - a[0], c[1] - a[1], c[2] - a[2]));
                const float len = glm::length(n);
                // A triangle without area has a zero-length normal; the first test leaves it
                // unwalkable and avoids dividing by zero.
                if (len > 0.0f && std::abs(n.y) / len >= minUp)
                {
                    areas[t] = NavAreaTable::recastId(area);
                }
            }
        }
        geometry.add(vertices, triangles, areas);
    }
    detail::BuiltMesh built;
    // hardware_concurrency may return 0 when the count is unknown, so the result is held between 1
    // and 4: 0 gives 1, 16 gives 4.
    const int threads = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    if (!detail::buildNavMesh(geometry, _settings, built, why, threads))
    {
        // A scene without inputs has nothing to build, so that case fails without a log line.
        if (!_inputs.empty())
        {
            Log::error("navigation bake made no mesh: " + why);
        }
        clear();
        _source = Source::Baked;
        _lastBuildMs = millisecondsSince(start);
        return false;
    }
    if (!_state->assign(built, why))
    {
        Log::error("navigation bake failed: " + why);
        clear();
        _source = Source::Baked;
        return false;
    }
    _lastBuildMs = millisecondsSince(start);
    meshReplaced();
    return true;
}

bool NavMesh::loadBakeFile(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    detail::BakeFileContents contents;
    std::string why;
    // Settings, areas and source change only after both the read and the assign succeed. The ||
    // skips assign when reading fails, so half-read contents do not reach the state.
    if (!detail::readBakeFile(path, contents, why) || !_state->assign(contents.mesh, why))
    {
        Log::error("navigation bake file " + path + " " + why);
        return false;
    }
    _settings = contents.settings;
    _areas.assign(std::move(contents.areas));
    if (_areas.find("Walkable") != NavAreas::WALKABLE)
    {
        _areas.reset(); // a file without the built-in areas keeps the usual names
    }
    _source = Source::File;
    _inputsDirty = false;
    _lastBuildMs = millisecondsSince(start);
    meshReplaced();
    return true;
}

bool NavMesh::saveBakeFile(const std::string& path)
{
    // Runs a pending bake first, so the file does not get a mesh older than the inputs; a mesh
    // that came from a file is written as it is.
    ensureBuilt();
    std::string why;
    if (!_state->mesh)
    {
        Log::error("navigation: no mesh to save to " + path);
        return false;
    }
    if (!detail::writeBakeFile(path, _settings, _areas.all(), *_state->mesh, why))
    {
        Log::error("navigation: " + why);
        return false;
    }
    return true;
}

bool NavMesh::ready()
{
    ensureBuilt();
    return _state->mesh != nullptr;
}

void NavMesh::clear()
{
    const bool had = _state->mesh != nullptr;
    _state->clear();
    _source = Source::None;
    if (had)
    {
        _crowd->meshChanged();
    }
}

void NavMesh::setBakeSettings(const NavBakeSettings& settings)
{
    _settings = settings;
    _inputsDirty = true;
}

int NavMesh::tileCount() const { return _state->tileCount(); }

void NavMesh::ensureBuilt()
{
    // _building stops a nested bake when code running inside bake() asks for the mesh. bake()
    // lowers the dirty flag at its start, so a change made meanwhile raises it again and waits for
    // the next call.
    if (_inputsDirty && _source != Source::File && !_building)
    {
        _building = true;
        bake();
        _building = false;
    }
}

void NavMesh::meshReplaced()
{
    _state->applyCosts(_areas);
    _crowd->meshChanged();
}

// ---- areas ------------------------------------------------------------------------------------

int NavMesh::defineArea(std::string_view name, float cost)
{
    const int area = _areas.define(name, cost);
    // Costs take effect without a new bake: they go to the state and the crowd, and the inputs are
    // not marked dirty.
    _state->applyCosts(_areas);
    _crowd->costsChanged();
    return area;
}

bool NavMesh::setAreaCost(int area, float cost)
{
    if (!_areas.setCost(area, cost))
    {
        return false;
    }
    _state->applyCosts(_areas);
    _crowd->costsChanged();
    return true;
}

// ---- queries ----------------------------------------------------------------------------------

bool NavMesh::samplePosition(Vec3 p, Vec3& out, float maxDistance, uint32_t areaMask)
{
    ensureBuilt();
    return _state->samplePosition(p, out, maxDistance, areaMask);
}

PathStatus NavMesh::calculatePath(Vec3 a, Vec3 b, uint32_t areaMask, NavPath& path, int maxCorners)
{
    ensureBuilt();
    return _state->calculatePath(a, b, snapExtents(), areaMask, path, maxCorners);
}

std::vector<Vec3> NavMesh::vertices()
{
    ensureBuilt();
    return _state->vertices();
}

// The raw accessors do not call ensureBuilt, so while a bake is pending they return the older mesh
// or null.
const dtNavMesh* NavMesh::detourMesh() const { return _state->mesh.get(); }

dtNavMeshQuery* NavMesh::detourQuery() { return _state->query.get(); }

// ---- frame loop -------------------------------------------------------------------------------

void NavMesh::beginFrame(World&) { ensureBuilt(); }

void NavMesh::afterUpdate(World& world) { stepAgents(world.time().deltaTime); }

void NavMesh::stepAgents(float dt)
{
    BT_PROFILE_SCOPE("crowd");
    ensureBuilt();
    // Negative, infinite and NaN steps become 0; the crowd is still stepped, but with no time
    // passing.
    _crowd->step(std::isfinite(dt) ? std::max(0.0f, dt) : 0.0f);
}

void NavMesh::componentRemoved(Component& c)
{
    // _inputs holds plain pointers, so a component that goes away must leave the list before the
    // next bake walks it. removeInput does nothing when the input has already left through
    // onDisable.
    if (auto* input = dynamic_cast<NavigationInput*>(&c))
    {
        removeInput(*input);
    }
    else if (auto* agent = dynamic_cast<NavAgent*>(&c))
    {
        removeAgent(*agent);
    }
}

// ---- registration -----------------------------------------------------------------------------

void NavMesh::addInput(NavigationInput& input)
{
    if (std::find(_inputs.begin(), _inputs.end(), &input) == _inputs.end())
    {
        _inputs.push_back(&input);
        _inputsDirty = true;
    }
}

void NavMesh::removeInput(NavigationInput& input)
{
    auto it = std::find(_inputs.begin(), _inputs.end(), &input);
    if (it != _inputs.end())
    {
        _inputs.erase(it);
        _inputsDirty = true;
    }
}

void NavMesh::surfaceEnabled(NavMeshSurface& surface)
{
    _settings = surface.settings;
    _areas.reset();
    for (const NavAreaDef& a : surface.areas)
    {
        if (_areas.define(a.name, a.cost) < 0)
        {
            Log::error("navigation: " + objectName(surface) + " area \"" + a.name +
                       "\" is refused (table full or cost not positive)");
        }
    }
    _state->applyCosts(_areas);
    _crowd->costsChanged();
    // Raised before the file is tried: a successful load lowers it again, while a failed one
    // leaves it up for the next ensureBuilt.
    _inputsDirty = true;
    if (!surface.bakeFile.empty())
    {
        const std::string path = Content::resolve(surface.bakeFile);
        if (path.empty() || !loadBakeFile(path))
        {
            Log::error("navigation: " + objectName(surface) + " cannot use bake file \"" + surface.bakeFile +
                       "\"; the scene is baked instead");
            // The source must not stay File after a failed load, or ensureBuilt would skip the
            // bake announced in the log.
            _source = _state->mesh ? Source::Baked : Source::None;
        }
    }
}

void NavMesh::surfaceDisabled(NavMeshSurface&)
{
    _settings = NavBakeSettings{};
    _areas.reset();
    _state->applyCosts(_areas);
    _crowd->costsChanged();
    // A file mesh goes with its surface, and clearing it also resets the source so that inputs can
    // be baked again. A baked mesh stays in use until the next ensureBuilt replaces it.
    if (_source == Source::File)
    {
        clear();
    }
    _inputsDirty = true;
}

void NavMesh::addAgent(NavAgent& agent) { _crowd->add(agent); }

void NavMesh::removeAgent(NavAgent& agent) { _crowd->remove(agent); }
} // namespace bt
