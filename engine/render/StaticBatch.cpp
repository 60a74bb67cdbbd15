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
    // (shadow casting, cell x, cell z) -> merged mesh
    std::map<std::tuple<bool, int, int>, Mesh> meshes;
    for (MeshRenderer* r : renderers)
    {
        if (!mergeable(*r))
        {
            continue;
        }
        Vec3 mn, mx;
        r->worldBounds(mn, mx);
        const Vec3 centre = (mn + mx) * 0.5f;
        const auto key = std::make_tuple(r->castShadows, static_cast<int>(std::floor(centre.x / cell)),
                                         static_cast<int>(std::floor(centre.z / cell)));
        meshes[key].append(r->meshData(), toRoot * r->transform().localToWorld(), r->sharedMaterial().drawColor());
        r->setEnabled(false);
        ++_merged;
    }
    for (auto& [key, mesh] : meshes)
    {
        SceneObject& o = world().createObject("Batch " + std::to_string(_batches.size()), &object());
        o.setLayer(object().layer());
        MeshRenderer& r = o.addComponent<MeshRenderer>();
        r.castShadows = std::get<0>(key);
        r.still = true;
        r.setMesh(std::make_shared<const Mesh>(std::move(mesh)));
        _batches.push_back(o.ref());
    }
}
} // namespace bt
