/*
 * Lists a box with its world's render registry while enabled, and builds the matrix that places
 * it.
 */
#include "engine/render/Occluder.h"

#include "engine/render/detail/RenderRegistry.h"

#include <glm/gtc/matrix_transform.hpp>

namespace bt
{
BT_REGISTER_COMPONENT(Occluder)

void Occluder::describe(TypeBuilder<Occluder>& t)
{
    t.field("center", &Occluder::center);
    t.field("size", &Occluder::size);
}

Mat4 Occluder::boxToWorld() const
{
    // Applied right to left, so size does not scale center: with size (2, 4, 2) and center (0, 1,
    // 0), corner (0.5, 0.5, 0.5) lands at (1, 3, 1).
    return transform().drawnLocalToWorld() * glm::translate(Mat4(1.0f), center) * glm::scale(Mat4(1.0f), size);
}

void Occluder::onEnable() { detail::RenderRegistry::of(world()).occluders().add(*this); }

void Occluder::onDisable()
{
    if (detail::RenderRegistry* registry = detail::RenderRegistry::find(world()))
    {
        registry->occluders().remove(*this);
    }
}
} // namespace bt
