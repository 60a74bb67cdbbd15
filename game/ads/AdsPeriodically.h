// Asks the ad manager for an interstitial at one location every period (and, if set, once early,
// a few seconds after the scene starts). It only asks: the manager's switches and timer decide.
#pragma once

#include "engine/core/Core.h"
#include "game/ads/AdsManager.h"

namespace game
{
class AdsPeriodically : public bt::Component
{
    BT_COMPONENT(AdsPeriodically, bt::Component)
public:
    bool showImmediate = false;
    float delayImmediate = 5.0f;
    float timeToShowAds = 0.0f; // the period as set; from start on, the countdown to the next request
    Location loc = Location::MainMenu;
    float initTimeToShowAds = 0.0f;

    static void describe(bt::TypeBuilder<AdsPeriodically>& t);
    void ShowAds();
    void onStart() override;
    void onUpdate() override;
};
} // namespace game
