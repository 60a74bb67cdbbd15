/*
 * Counts down in scaled game time and asks the manager for an advert at each end, so frozen play
 * also halts the count.
 */
#include "game/ads/AdsPeriodically.h"

namespace game
{
BT_REGISTER_COMPONENT(AdsPeriodically)

void AdsPeriodically::describe(bt::TypeBuilder<AdsPeriodically>& t)
{
    t.field("showImmediate", &AdsPeriodically::showImmediate)
        .field("delayImmediate", &AdsPeriodically::delayImmediate, bt::Range{0, 86400})
        .field("timeToShowAds", &AdsPeriodically::timeToShowAds, bt::Range{0, 86400})
        .field("loc", &AdsPeriodically::loc)
        .field("initTimeToShowAds", &AdsPeriodically::initTimeToShowAds, bt::Range{0, 86400})
        .method("ShowAds", &AdsPeriodically::ShowAds);
}

void AdsPeriodically::onStart()
{
    // Saved before the early delay overwrites it: a period of 60 with a delay of 5 asks after
    // about 5 s, then about every 60 s.
    initTimeToShowAds = timeToShowAds;
    if (showImmediate)
    {
        timeToShowAds = delayImmediate;
    }
}

void AdsPeriodically::onUpdate()
{
    timeToShowAds -= bt::Time::deltaTime();
    if (timeToShowAds < 0.0f)
    {
        ShowAds();
        timeToShowAds = initTimeToShowAds; // the overshoot is not carried over
    }
}

void AdsPeriodically::ShowAds()
{
    // Without a manager the request is simply lost.
    if (AdsManager* m = AdsManager::Instance())
    {
        m->ShowAds(loc);
    }
}
} // namespace game
