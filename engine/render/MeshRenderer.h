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

#include <memory>
#include <string>

namespace bt
{
class MeshRenderer : public Component
{
    BT_COMPONENT(MeshRenderer, Component)
public:
    static void describe(TypeBuilder<MeshRenderer>& t);
    ~MeshRenderer() override;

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
    // Never moves or changes while enabled (the merged meshes of a StaticBatch): its shadow is drawn
    // once into a kept map instead of every frame. Not a content field: only code that owns the
    // promise sets it.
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

    // World-space bounds of the mesh where it is drawn this frame.
    void worldBounds(Vec3& outMin, Vec3& outMax) const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    void ensureShared();

    std::shared_ptr<const Mesh> _mesh;
    std::shared_ptr<Material> _shared;
    std::shared_ptr<Material> _instance;
};
} // namespace bt
