// What a soldier thinks, drawn in the world while the debug drawing is on: its state, its chosen
// cover and destination (or that its last cover search found none), the candidates of that search
// and this frame's sight rays.
#include "game/ai/AIController.h"

#include "engine/render/DebugDraw.h"

namespace game
{
using namespace bt;

namespace
{
const Color STATE_COLOR{1.0f, 0.95f, 0.4f, 1.0f};
const Color DESTINATION{0.3f, 0.7f, 1.0f, 1.0f};
const Color CHOSEN_COVER{0.2f, 0.5f, 1.0f, 1.0f};
const Color ACCEPTED{0.3f, 1.0f, 0.4f, 1.0f};
const Color REJECTED{1.0f, 0.35f, 0.3f, 1.0f};
const Color CLEAR_RAY{0.4f, 1.0f, 0.5f, 0.8f};
const Color BLOCKED_RAY{1.0f, 0.3f, 0.2f, 0.8f};
const Color NO_COVER{1.0f, 0.6f, 0.3f, 1.0f};
} // namespace

void AIController::drawDebugView() const
{
    if (!DebugDraw::enabled())
    {
        return;
    }
    const Vec3 me = m_Transform->position();
    DebugDraw::label(me + math::up() * 2.9f, _isAware ? stateName(_state) : (_isGettingAware ? "noticing" : "unaware"),
                     STATE_COLOR);
    if (!_isAware)
    {
        return;
    }
    if (_situation.IsCoverSearchFailed)
    {
        DebugDraw::label(me + math::up() * 2.6f, "no cover, looking again", NO_COVER);
    }
    const Vec3 lift = math::up() * 0.1f;
    DebugDraw::line(me + lift, _situation.TargetPosition + lift, DESTINATION);
    DebugDraw::sphere(_situation.TargetPosition + math::up() * 0.3f, 0.3f, DESTINATION);
    if (const CoverObject* c = _situation.TargetCover.get())
    {
        const float h = c->top();
        DebugDraw::line(c->leftCorner(h), c->rightCorner(h), CHOSEN_COVER);
        DebugDraw::line(c->leftCorner(c->bottom()), c->leftCorner(h), CHOSEN_COVER);
        DebugDraw::line(c->rightCorner(c->bottom()), c->rightCorner(h), CHOSEN_COVER);
    }
    for (const Candidate& k : _candidates)
    {
        DebugDraw::sphere(k.position + math::up() * 0.15f, 0.15f, k.accepted ? ACCEPTED : REJECTED);
    }
    for (const SightRay& r : _sightRays)
    {
        DebugDraw::line(r.from, r.to, r.clear ? CLEAR_RAY : BLOCKED_RAY);
    }
}
} // namespace game
