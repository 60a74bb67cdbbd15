// An exact ray test against a plain box, for ray callbacks written on Bullet. Bullet casts rays
// against convex shapes iteratively, with an error that grows with the shape: a short ray just
// above a floor hundreds of metres wide may hit it centimetres off, or miss it altogether.
#pragma once

class btCollisionObject;
class btVector3;

namespace bt
{
struct ExactRayHit
{
    bool tested = false; // the object's shape is a plain box, so the answer below holds
    bool hit = false;
    float fraction = 1.0f;       // of the way from `from` to `to`
    float normal[3] = {0, 0, 0}; // world space, out of the face hit
};

// A ray that starts inside the box does not hit it (as Bullet's own test).
ExactRayHit exactBoxRay(const btCollisionObject& obj, const btVector3& from, const btVector3& to);
} // namespace bt
