// A part of the figure a combat character builds when the level gives it no model: a box or a
// sphere at its size, or the part's own mesh where the art has one.
#pragma once

#include "engine/render/MeshRenderer.h"

namespace bt::detail
{
struct FigurePart
{
    const char* name;
    MeshKind mesh;
    Vec3 position;
    Vec3 size;
    // Third-person cameras pressed against the figure (aiming over a low wall puts the camera
    // beside the head) see past a part this close to them instead of into it.
    float hideNearCamera;
};

// How fast a limp figure's parts lose speed (a body's drag): a body thrown out of a fast car tumbles
// and slides some tens of metres on the road, as the scrape of clothes on tarmac would stop it,
// instead of gliding on for a hundred.
constexpr float RAGDOLL_DRAG = 1.0f;

// The part under `parent`, in `color`, or in the model's own colours when there is a model.
SceneObject& addFigurePart(SceneObject& parent, const FigurePart& shape, Color color, const Asset<Mesh>& model);
} // namespace bt::detail
