// Whether something placed at a point would pop up before the player's eyes: inside the main
// camera's view, with a margin for the object's size, nearer than the camera draws, and not hidden
// from it behind the city's fixed scenery (a house). The spawner refuses such points for everything
// it places after the city's first fill.
#pragma once

#include "engine/core/Core.h"

namespace game::SpawnView
{
// `feet` is where the object will stand; `radius` about half its length. False with no camera.
bool seen(const bt::World& world, const bt::Vec3& feet, float radius);
} // namespace game::SpawnView
