#include "engine/render/StaticBatch.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace bt
{
BT_REGISTER_COMPONENT(StaticBatch)

namespace
{
bool mergeable(MeshRenderer& r)
{
    return r.isActiveAndEnabled() && r.hideNearCamera <= 0.0f && !r.sharedMaterial().mainTexture() &&
           r.sharedMaterial().drawColor().a >= 0.999f && !r.meshData().indices.empty();
}
} // namespace

void StaticBatch::describe(TypeBuilder<StaticBatch>& t) { t.field("cellSize", &StaticBatch::cellSize); }

void StaticBatch::onStart()
{
    std::vector<MeshRenderer*> renderers;
    object().getComponentsInChildren(renderers);
    const Mat4 toRoot = transform().worldToLocal();
    const float cell = std::max(cellSize, 1.0f);
    // Renderers that change to a far mesh at some distance merge with others of the same distance,
    // their far meshes into the cell's far mesh; the cell then changes as a whole, when the camera
    // is that far from the nearest part of it (a little later than each part would alone).
    struct Merged
    {
        Mesh near, far;
    };
    // (shadow casting, far distance, ground, cell x, cell z) -> merged meshes. The ground (what
    // faces up, as drawn) merges apart from the rest, so it keeps the cheaper shadows it gets alone.
    std::map<std::tuple<bool, float, bool, int, int>, Merged> meshes;
    for (MeshRenderer* r : renderers)
    {
        if (!mergeable(*r))
        {
            continue;
        }
        Vec3 mn, mx;
        r->worldBounds(mn, mx);
        const Vec3 centre = (mn + mx) * 0.5f;
        const float farDistance = std::max(r->farDistance, 0.0f);
        const Mat4 pose = toRoot * r->transform().localToWorld();
        const bool ground = r->meshData().facesUp(glm::mat3(pose));
        const auto key = std::make_tuple(r->castShadows, farDistance, ground,
                                         static_cast<int>(std::floor(centre.x / cell)),
                                         static_cast<int>(std::floor(centre.z / cell)));
        Merged& m = meshes[key];
        const Color colour = r->sharedMaterial().drawColor();
        m.near.append(r->meshData(), pose, colour);
        if (const Mesh* far = r->farMeshData(); far && farDistance > 0.0f)
        {
            m.far.append(*far, pose, colour);
        }
        r->setEnabled(false);
        ++_merged;
    }
    for (auto& [key, mesh] : meshes)
    {
        SceneObject& o = world().createObject("Batch " + std::to_string(_batches.size()), &object());
        o.setLayer(object().layer());
        MeshRenderer& r = o.addComponent<MeshRenderer>();
        r.castShadows = std::get<0>(key);
        r.farDistance = std::get<1>(key);
        r.still = true;
        r.setMesh(std::make_shared<const Mesh>(std::move(mesh.near)));
        if (!mesh.far.indices.empty())
        {
            r.setFarMesh(std::make_shared<const Mesh>(std::move(mesh.far)));
        }
        _batches.push_back(o.ref());
    }
}
} // namespace bt
