// The drawn pose of a transform: between the last two fixed steps for what the simulation moves.
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace bt
{
namespace
{
uint64_t g_fixedStep = 1; // a transform's _drawStep of 0 marks one the simulation never moved
float g_drawBlend = 1.0f;

const Quat NO_TURN{1, 0, 0, 0};
} // namespace

void Transform::beginFixedStep() { ++g_fixedStep; }
void Transform::setDrawBlend(float blend) { g_drawBlend = std::clamp(blend, 0.0f, 1.0f); }
float Transform::drawBlend() { return g_drawBlend; }

void Transform::noteSimulatedMove(const Vec3& fromPosition, const Quat& fromRotation)
{
    _drawMove = position() - fromPosition;
    _drawTurn = glm::normalize(rotation() * glm::inverse(fromRotation));
    _drawStep = g_fixedStep;
}

Mat4 Transform::drawnLocalToWorld() const
{
    // The nearest of this and its parents that the latest fixed step moved carries the rest along.
    const Transform* moved = this;
    while (moved && moved->_drawStep != g_fixedStep)
    {
        moved = moved->_parent;
    }
    if (!moved)
    {
        return localToWorld();
    }
    // Drawn (1 - blend) of the last step's move behind the simulated pose.
    const float behind = 1.0f - g_drawBlend;
    const Vec3 pivot = moved->position();
    const Quat turnBack = math::slerp(NO_TURN, glm::inverse(moved->_drawTurn), behind);
    const Mat4 lag = glm::translate(Mat4(1.0f), pivot - moved->_drawMove * behind) * glm::mat4_cast(turnBack) *
                     glm::translate(Mat4(1.0f), -pivot);
    return lag * localToWorld();
}

Vec3 Transform::drawnPosition() const { return Vec3(drawnLocalToWorld()[3]); }

Quat Transform::drawnRotation() const
{
    const Transform* moved = this;
    while (moved && moved->_drawStep != g_fixedStep)
    {
        moved = moved->_parent;
    }
    if (!moved)
    {
        return rotation();
    }
    const Quat turnBack = math::slerp(NO_TURN, glm::inverse(moved->_drawTurn), 1.0f - g_drawBlend);
    return glm::normalize(turnBack * rotation());
}
} // namespace bt
