// Play stands still while an advert covers the game, as it does under the pause menu: a player
// shot at behind an interstitial would otherwise die unseen. When the advert goes, time runs at the
// scale it had when the advert came, so an advert shown under the pause menu leaves the game paused.
#pragma once

#include <optional>

namespace game
{
class AdPause
{
public:
    // Follows the advert cover: true freezes game time (once), false gives back the scale it found.
    void follow(bool covered);
    // Gives back the time scale if an advert holds it (the one who follows the cover is going away).
    void release() { follow(false); }
    bool holding() const { return _found.has_value(); }

private:
    std::optional<float> _found; // the time scale when the advert came
};
} // namespace game
