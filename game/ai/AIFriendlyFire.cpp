// Whether the soldier's next shot could strike a friend. A shot does not fly along the aim ray: the
// fire point scatters around the smoothed aim point, the gun spreads its rounds in a cone, the
// muzzle climbs with each shot and may still be swinging onto the target. So the whole cone the
// round may take is checked against every friend's body, not only the ray.
#include "game/ai/AIController.h"

#include "engine/physics/RaycastHit.h"
#include "kits/shooter/CharacterRegistry.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/KitGun.h"

#include <algorithm>
#include <cmath>

namespace game
{
using namespace bt;

namespace
{
constexpr float BODY_MARGIN = 0.1f; // kept clear around a friend's capsule
constexpr int BODY_SAMPLES = 5;     // points along a friend's capsule axis, feet to head
constexpr float WIDEST_CONE = 60.0f;

float degreesBetween(const Vec3& a, const Vec3& b)
{
    return std::acos(std::clamp(glm::dot(math::normalized(a), math::normalized(b)), -1.0f, 1.0f)) * math::RAD2DEG;
}

// A sphere of `radius` at `p` meets the cone from `apex` along unit `axis` with the half-angle
// whose tangent is `tanHalf`, within `range`.
bool sphereInCone(const Vec3& p, float radius, const Vec3& apex, const Vec3& axis, float tanHalf, float range)
{
    const Vec3 d = p - apex;
    const float along = glm::dot(d, axis);
    if (along < -radius || along > range)
    {
        return false;
    }
    const float across = glm::length(d - axis * along);
    return across <= std::max(along, 0.0f) * tanHalf + radius * std::sqrt(1.0f + tanHalf * tanHalf);
}
} // namespace

bool AIController::isPossibleFriendlyFire() const
{
    const CombatCharacter* motor = ownMotor();
    const KitGun* gun = motor ? motor->gun() : nullptr;
    if (!gun)
    {
        return false;
    }
    RaycastHit hit;
    if (gun->aimRay(hit))
    {
        SceneObject* hitObject = hit.object();
        if (hitObject && CharacterRecord::of(object()).isSameSide(CharacterRecord::of(*hitObject)))
        {
            return true;
        }
    }
    return isFriendInShotCone(*motor, *gun);
}

bool AIController::isFriendInShotCone(const CombatCharacter& motor, const KitGun& gun) const
{
    const SceneObject* enemyObject = _enemy.get();
    const Vec3 me = m_Transform->position();
    const float r =
        enemyObject ? Fighting.TargetRadius.Get(glm::length(enemyObject->transform().position() - me)) : 0.0f;
    // The fire point lands anywhere in a box reaching r below the smoothed aim point on each axis:
    // the cone is aimed at its middle and wide enough for its corners.
    const Vec3 apex = gun.aimOrigin();
    const Vec3 toMiddle = _currentTarget - Vec3(0.5f * r) - apex;
    const float distance = glm::length(toMiddle);
    if (distance < 1e-3f)
    {
        return false;
    }
    const Vec3 axis = toMiddle / distance;
    const float scatter = std::asin(std::min(1.0f, 0.5f * std::sqrt(3.0f) * r / distance)) * math::RAD2DEG;
    const float swing = degreesBetween(gun.aimDirection(), axis);
    const float kick = gun.recoil * motor.aim.maxRecoilAngle;
    const float half = std::min(WIDEST_CONE, std::max(gun.spread, gun.preciseSpread) + scatter + swing + kick);
    const float tanHalf = std::tan(half * math::DEG2RAD);

    const CharacterRecord self = CharacterRecord::of(object());
    for (const CharacterRecord& rec : CharacterRegistry::get().records())
    {
        const CombatCharacter* body = rec.character.get();
        if (!body || !body->isAlive() || rec.object.get() == &object() || !rec.hasBrain() || !self.isSameSide(rec))
        {
            continue;
        }
        const float radius = body->move.radius + BODY_MARGIN;
        const float span = std::max(0.0f, body->currentHeight() - 2.0f * radius);
        for (int k = 0; k < BODY_SAMPLES; ++k)
        {
            const float height = radius + span * static_cast<float>(k) / static_cast<float>(BODY_SAMPLES - 1);
            if (sphereInCone(body->position() + math::up() * height, radius, apex, axis, tanHalf, gun.range))
            {
                return true;
            }
        }
    }
    return false;
}
} // namespace game
