/*
 * Resolves which material and which mesh a renderer uses, and lists it in its world's render
 * registry while it is enabled. Two material pointers are kept: _shared is built from the content
 * fields when first needed, and _instance, once present, takes its place everywhere. Meshes are
 * resolved again on every call, so a changed field or setter shows at the next query.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/detail/RenderRegistry.h"

#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t)
{
    t.field("mesh", &MeshRenderer::mesh);
    t.field("meshFile", &MeshRenderer::meshFile);
    t.field("color", &MeshRenderer::color);
    t.field("maskColor", &MeshRenderer::maskColor);
    t.field("material", &MeshRenderer::materialName);
    t.field("castShadows", &MeshRenderer::castShadows);
    t.field("hideNearCamera", &MeshRenderer::hideNearCamera);
    t.field("farDistance", &MeshRenderer::farDistance);
    t.field("farMeshFile", &MeshRenderer::farMeshFile);
}

// The material is made on first use rather than at creation, so code that adds a renderer and
// then sets its colour fields gets those colours.
void MeshRenderer::ensureShared()
{
    if (_shared)
    {
        return;
    }
    if (materialName.empty())
    {
        _shared = std::make_shared<Material>();
    }
    else
    {
        _shared = Material::shared(materialName);
        // The presence of "_Color" marks a named material as set up, so later renderers naming it
        // have their own color and maskColor ignored.
        if (_shared->hasColor(Material::colorId()))
        {
            return; // another renderer already set the shared material up
        }
    }
    _shared->setColor(Material::colorId(), color);
    _shared->setColor(Material::maskColorId(), maskColor);
}

Material& MeshRenderer::material() { return *materialPtr(); }

std::shared_ptr<Material> MeshRenderer::materialPtr()
{
    if (!_instance)
    {
        ensureShared();
        // The copy takes the colours as they are now; later changes to the shared material do not
        // reach it. The texture is still the same object, since only its pointer is copied.
        _instance = std::make_shared<Material>(*_shared);
    }
    return _instance;
}

void MeshRenderer::setMaterial(std::shared_ptr<Material> m)
{
    if (m)
    {
        _instance = std::move(m);
    }
}

Material& MeshRenderer::sharedMaterial()
{
    if (_instance)
    {
        return *_instance;
    }
    ensureShared();
    return *_shared;
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m)
{
    // Null is ignored and the present material stays.
    if (m)
    {
        _shared = std::move(m);
        // Without this the old instance would go on hiding the new shared material.
        _instance.reset();
    }
}

const Mesh& MeshRenderer::meshData() const
{
    // Custom wins over a model file, which is why setMesh can leave meshFile set.
    if (meshFile && mesh != MeshKind::Custom)
    {
        return *meshFile.data;
    }
    if (mesh == MeshKind::Custom)
    {
        if (_mesh)
        {
            return *_mesh;
        }
        return *Mesh::builtin(MeshKind::Custom);
    }
    return *Mesh::builtin(mesh);
}

const Mesh* MeshRenderer::farMeshData() const
{
    if (_farMesh)
    {
        return _farMesh.get();
    }
    return farMeshFile ? farMeshFile.data.get() : nullptr;
}

void MeshRenderer::setMesh(std::shared_ptr<const Mesh> m)
{
    _mesh = std::move(m);
    mesh = MeshKind::Custom;
}

void MeshRenderer::setMeshKind(MeshKind kind)
{
    mesh = kind;
    if (kind != MeshKind::Custom)
    {
        _mesh.reset();
        // A file left here would be returned by meshData() in place of the chosen shape.
        meshFile = {};
    }
}

void MeshRenderer::worldBounds(Vec3& outMin, Vec3& outMax) const
{
    const Mesh& m = meshData();
    math::transformBounds(transform().drawnLocalToWorld(), m.boundsMin(), m.boundsMax(), outMin, outMax);
}

// A named material takes its colours from the first renderer created with it (in file order),
// not from whichever happens to be drawn or asked first.
void MeshRenderer::onCreate()
{
    if (!materialName.empty())
    {
        ensureShared();
    }
}

void MeshRenderer::onEnable() { detail::RenderRegistry::of(world()).renderers().add(*this); }

void MeshRenderer::onDisable()
{
    if (detail::RenderRegistry* registry = detail::RenderRegistry::find(world()))
    {
        registry->renderers().remove(*this);
    }
}
} // namespace bt
