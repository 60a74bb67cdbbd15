/*
 * Creates a child object with a mesh renderer, placed and scaled in its parent's space.
 */
#include "kits/shooter/detail/FigurePart.h"

#include "engine/core/World.h"

namespace bt::detail
{
SceneObject& addFigurePart(SceneObject& parent, const FigurePart& shape, Color color, const Asset<Mesh>& model)
{
    SceneObject& part = parent.world().createObject(shape.name, &parent);
    part.transform().setLocalPosition(shape.position);
    part.transform().setLocalScale(shape.size);
    MeshRenderer& r = part.addComponent<MeshRenderer>();
    r.setMeshKind(shape.mesh);
    r.hideNearCamera = shape.hideNearCamera;
    if (model)
    {
        // The shape's size still scales the model, and white replaces the caller's colour so that
        // it doesn't tint the model's own.
        r.meshFile = model; // its colours are in the model
        color = Color::white();
    }
    r.material().setColor("_Color", color);
    return part;
}
} // namespace bt::detail
