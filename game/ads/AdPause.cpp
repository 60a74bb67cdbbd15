/*
 * Remembers the running time scale while an advert covers play.
 */
#include "game/ads/AdPause.h"

#include "engine/core/Core.h"
#include "game/common/Constants.h"

namespace game
{
void AdPause::follow(bool covered)
{
    // A repeated true must not save the frozen scale over the real one.
    if (!bt::World::exists() || covered == holding())
    {
        return;
    }
    if (covered)
    {
        _found = bt::Time::timeScale();
        bt::Time::setTimeScale(Constants::FREEZE_TIME);
    }
    else
    {
        bt::Time::setTimeScale(*_found);
        _found.reset();
    }
}
} // namespace game
