// Draws a mesh with a material at its object's transform. The renderer's enabled flag switches
// the drawing; an inactive object draws nothing.
//
// Materials: sharedMaterial() is the material the renderer was given (its own, made from the
// content colours, or a named shared one); material() makes a copy for this renderer on first
// use, so repainting one car leaves every other car of the same model alone.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <cstddef>
#include <memory>
#include <string>

namespace bt
{
namespace detail
{
class RendererList;
}

class MeshRenderer : public Component
{
    BT_COMPONENT(MeshRenderer, Component)
public:
    static void describe(TypeBuilder<MeshRenderer>& t);

    // Content fields.
    MeshKind mesh = MeshKind::Box;
    Asset<Mesh> meshFile;             // "meshFile": a model under content/ (see MeshFile.h); drawn instead of `mesh`
    Color color = Color::white();     // sets "_Color"
    Color maskColor = Color::white(); // sets "_MaskColor"
    std::string materialName;         // "material": a shared material by name; empty = own material
    bool castShadows = true;
    // Not drawn by a camera that comes this close to its bounds (metres; 0: always drawn), so a
    // third-person camera pushed against the player's head sees past it. It still casts its shadow.
    float hideNearCamera = 0.0f;
    // Past this distance from the camera to its bounds (metres; 0: never) the renderer draws its
    // far mesh instead, or nothing when it has none: detail a few pixels across far away costs a
    // software rasteriser as much to set up as it does near. The shadow always comes from the far
    // mesh when there is one, else from the full mesh.
    float farDistance = 0.0f;
    Asset<Mesh> farMeshFile; // "farMeshFile": the far mesh from a model file
    // Never moves or changes while enabled (the merged meshes of a StaticBatch): its shadow goes
    // into the kept shadow map at once, where other casters only go after standing still for a
    // while. Not a content field: only code that owns the promise sets it.
    bool still = false;

    // The renderer's own instance of its material, copied from the shared one on first access.
    Material& material();
    std::shared_ptr<Material> materialPtr();
    // Makes `m` this renderer's material (several renderers may share one instance this way).
    void setMaterial(std::shared_ptr<Material> m);
    // The material being drawn: the instance when there is one, else the shared material.
    Material& sharedMaterial();
    void setSharedMaterial(std::shared_ptr<Material> m);
    bool hasInstance() const { return _instance != nullptr; }

    const Mesh& meshData() const;
    // Draws a mesh made in code (sets `mesh` to Custom).
    void setMesh(std::shared_ptr<const Mesh> m);
    void setMeshKind(MeshKind kind);
    // The mesh drawn past `farDistance`: one made in code, else `farMeshFile`; null draws nothing.
    const Mesh* farMeshData() const;
    void setFarMesh(std::shared_ptr<const Mesh> m) { _farMesh = std::move(m); }

    // World-space bounds of the mesh where it is drawn this frame.
    void worldBounds(Vec3& outMin, Vec3& outMax) const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class detail::RendererList;
    void ensureShared();

    std::shared_ptr<const Mesh> _mesh;
    std::shared_ptr<const Mesh> _farMesh;
    std::shared_ptr<Material> _shared;
    std::shared_ptr<Material> _instance;
    size_t _drawSlot = static_cast<size_t>(-1); // its place in its world's draw list, while enabled
};
} // namespace bt
