/*
 * Chooses an advert network for each request and turns the networks' separate notifications into
 * one answer for the game. An interstitial request passes a countdown and a switch for its place,
 * then an advert is asked for, the rotation moves on and the countdown restarts. Rewarded videos
 * ignore that countdown and have a rotation of their own; their results arrive later through
 * callbacks that meet in videoEnded. AdColony adverts are requested ahead and kept until shown or
 * expired, sorted by the zone ids that onStart copies for the market.
 */
#include "game/ads/AdsManager.h"

#include "engine/content/SceneManager.h"
#include "engine/input/OpenUrl.h"
#include "kits/ads/AdStandIn.h"

namespace game
{
namespace ads = bt::ads;

BT_REGISTER_COMPONENT(AdsManager)

namespace
{
// The cycle runs 0, 1, 2, 0. The cast needs the enum values to stay consecutive, with Chartboost
// last.
Ads next(Ads a) { return a == Ads::Chartboost ? Ads::PlatformAds : static_cast<Ads>(static_cast<int>(a) + 1); }
const std::string& chartboostDefault() { return ads::Chartboost::CBLocationDefault; }
} // namespace

void AdsManager::describe(bt::TypeBuilder<AdsManager>& t)
{
    t.field("market", &AdsManager::market)
        .onePerObject()
        .field("pubLinkGP", &AdsManager::pubLinkGP)
        .field("pubLinkAm", &AdsManager::pubLinkAm)
        .field("pubLinkIOS", &AdsManager::pubLinkIOS)
        .field("adcolonyAppId_GP", &AdsManager::adcolonyAppId_GP)
        .field("adcolonyZone_GP", &AdsManager::adcolonyZone_GP)
        .field("adcolonyZoneV4VC_GP", &AdsManager::adcolonyZoneV4VC_GP)
        .field("adcolonyAppId_Amazon", &AdsManager::adcolonyAppId_Amazon)
        .field("adcolonyZone_Amazon", &AdsManager::adcolonyZone_Amazon)
        .field("adcolonyZoneV4VC_Amazon", &AdsManager::adcolonyZoneV4VC_Amazon)
        .field("adcolonyAppId_AppStore", &AdsManager::adcolonyAppId_AppStore)
        .field("adcolonyZone_AppStore", &AdsManager::adcolonyZone_AppStore)
        .field("adcolonyZoneV4VC_AppStore", &AdsManager::adcolonyZoneV4VC_AppStore)
        .field("platformAdsZoneV4VC", &AdsManager::platformAdsZoneV4VC)
        .field("platformAdsDefaultZone", &AdsManager::platformAdsDefaultZone)
        .field("adsInMainMenu", &AdsManager::adsInMainMenu)
        .field("adsInGarage", &AdsManager::adsInGarage)
        .field("adsInLoading", &AdsManager::adsInLoading)
        .field("adsAtPause", &AdsManager::adsAtPause)
        .field("adsAtMissionEnd", &AdsManager::adsAtMissionEnd)
        .field("adsInGame", &AdsManager::adsInGame)
        .field("delayBetweenAds", &AdsManager::delayBetweenAds, bt::Range{0, 86400})
        .field("autoLoadNextScene", &AdsManager::autoLoadNextScene)
        .field("levelName", &AdsManager::levelName, bt::SceneName{})
        .field("curAdsId", &AdsManager::curAdsId)
        .field("curAdsV4VCId", &AdsManager::curAdsV4VCId)
        .field("adcolonyAppId", &AdsManager::adcolonyAppId)
        .field("adcolonyZone", &AdsManager::adcolonyZone)
        .field("adcolonyZoneV4VC", &AdsManager::adcolonyZoneV4VC)
        .field("timeToShowAdsDelay", &AdsManager::timeToShowAdsDelay, bt::Range{0, 86400})
        .field("adsEnabled", &AdsManager::adsEnabled)
        .method("ShowAds", &AdsManager::ShowAds)
        .method("ShowThreeAdsType", &AdsManager::ShowThreeAdsType)
        .method("ResetAdsTimer", &AdsManager::ResetAdsTimer)
        .method("ShowMoreGames", &AdsManager::ShowMoreGames)
        .method("RewardUser", &AdsManager::RewardUser);
}

void AdsManager::onCreate()
{
    if (AdsManager* live = Instance(); live && live != this)
    {
        // The first manager's settings stay in force; a later scene's copy goes at once.
        world().destroyNow(object());
        return;
    }
    // Only the manager that stays gets this far, so a duplicate never replaces the live instance.
    object().setSurvivesSceneLoad(true);
    setInstance(this);
}

void AdsManager::onEnable()
{
    // The handlers hold a Ref and test it on each call, so a notification that outlives the
    // manager does nothing.
    bt::Ref<AdsManager> self(this);
    _chartboostComplete = ads::Chartboost::didCompleteRewardedVideo().subscribe([self](const std::string& loc, int reward) {
        if (AdsManager* m = self.get())
        {
            m->didCompleteRewardedVideo(loc, reward);
        }
    });
    // The close notification does not say whether the video was finished, so the mark left by the
    // completion handler decides: completion then close reports true, close alone reports false.
    // Clearing the mark afterwards keeps one finished video from counting for the next.
    _chartboostClose = ads::Chartboost::didCloseRewardedVideo().subscribe([self](const std::string&) {
        if (AdsManager* m = self.get())
        {
            m->videoEnded(m->_chartboostWatched);
            m->_chartboostWatched = false;
        }
    });
    _adCover = ads::AdCover::changed().subscribe([self](bool covered) {
        if (AdsManager* m = self.get())
        {
            m->_adPause.follow(covered);
        }
    });
}

void AdsManager::onDisable()
{
    ads::Chartboost::didCompleteRewardedVideo().unsubscribe(_chartboostComplete);
    ads::Chartboost::didCloseRewardedVideo().unsubscribe(_chartboostClose);
    ads::AdCover::changed().unsubscribe(_adCover);
    _adPause.release(); // no one would see the advert go: the game must not stay frozen
}

void AdsManager::onStart()
{
    // The ids copied here are the ones the rest of the class compares and requests with. Amazon
    // does not initialize PlatformAds, which agrees with MarketUsingPlatformAds.
    switch (market)
    {
    case Market::GooglePlay:
        adcolonyAppId = adcolonyAppId_GP, adcolonyZone = adcolonyZone_GP, adcolonyZoneV4VC = adcolonyZoneV4VC_GP;
        ads::PlatformAds::Initialize(ads::AdNetworkStandIns::gameId());
        break;
    case Market::AppStore:
        adcolonyAppId = adcolonyAppId_AppStore, adcolonyZone = adcolonyZone_AppStore,
        adcolonyZoneV4VC = adcolonyZoneV4VC_AppStore;
        ads::PlatformAds::Initialize(ads::AdNetworkStandIns::gameId());
        break;
    case Market::Amazon:
        adcolonyAppId = adcolonyAppId_Amazon, adcolonyZone = adcolonyZone_Amazon,
        adcolonyZoneV4VC = adcolonyZoneV4VC_Amazon;
        break;
    }
    // Without an app id no handler fills the AdColony slots, so the show methods pass on to the
    // other networks.
    if (!adcolonyAppId.empty())
    {
        ads::AdColony::Configure(adcolonyAppId, {}, {adcolonyZone, adcolonyZoneV4VC});
        bt::Ref<AdsManager> self(this);
        // These three subscriptions last until onDestroy, not onDisable, so an advert that loads
        // while the component is disabled is still stored.
        _adLoaded = ads::AdColony::OnRequestInterstitial().subscribe([self](const ads::AdColony::AdRef& ad) {
            if (AdsManager* m = self.get())
            {
                m->onAdLoaded(ad);
            }
        });
        _rewardGranted = ads::AdColony::OnRewardGranted().subscribe(
            [self](const std::string& zone, bool success, const std::string& name, int amount) {
                if (AdsManager* m = self.get())
                {
                    m->OnV4VCResult(zone, success, name, amount);
                }
            });
        _adExpiring = ads::AdColony::OnExpiring().subscribe([self](const ads::AdColony::AdRef& ad) {
            if (AdsManager* m = self.get())
            {
                m->onAdExpiring(ad);
            }
        });
    }
    // This replaces whatever value the field was given, so ShowAds refuses until the 9 seconds
    // have been counted down.
    timeToShowAdsDelay = 9.0f;
    if (autoLoadNextScene)
    {
        // The manager outlives this load because onCreate marked its object to survive it.
        bt::SceneManager::loadScene(levelName);
    }
}

void AdsManager::onDestroy()
{
    ads::AdColony::OnRequestInterstitial().unsubscribe(_adLoaded);
    ads::AdColony::OnRewardGranted().unsubscribe(_rewardGranted);
    ads::AdColony::OnExpiring().unsubscribe(_adExpiring);
}

void AdsManager::onUpdate()
{
    // With adsEnabled off the countdown stands still, and it resumes from the same value when
    // adverts are enabled again.
    if (timeToShowAdsDelay > 0.0f && adsEnabled)
    {
        // The pause between adverts counts from each one's start, so the time an advert is on screen
        // (with play stopped under it) counts too.
        const float dt = _adPause.holding() ? bt::Time::unscaledDeltaTime() : bt::Time::deltaTime();
        const float t = timeToShowAdsDelay - dt;
        // ShowAds tests for exactly zero, so the count must end there. With 0.010 s left and a
        // 0.016 s frame, t is -0.006 and 0 is stored; a negative value would never change again
        // and would block ShowAds.
        timeToShowAdsDelay = t > 0.0f ? t : 0.0f;
    }
}

void AdsManager::onAdLoaded(const ads::AdColony::AdRef& ad)
{
    // An empty reference leaves the adverts already stored in place.
    if (!ad)
    {
        return;
    }
    // If both zones had the same id, the advert would count as rewarded. One from an unknown zone
    // is ignored.
    if (ad->zoneId == adcolonyZoneV4VC) // the rewarded zone is compared first
    {
        _adReward = ad;
    }
    else if (ad->zoneId == adcolonyZone)
    {
        _adRegular = ad;
    }
}

void AdsManager::onAdExpiring(const ads::AdColony::AdRef& ad)
{
    if (!ad)
    {
        return;
    }
    if (ad->zoneId == adcolonyZoneV4VC)
    {
        // With the slot empty, the next ShowAdsReward falls back to another network and requests a
        // new advert. The regular slot is refilled in the same way by ResetAdsTimer.
        _adReward = nullptr;
    }
    else if (ad->zoneId == adcolonyZone)
    {
        _adRegular = nullptr;
    }
}

void AdsManager::ShowAds(Location loc)
{
    // A refused request is dropped, not queued: the caller has to ask again later.
    if (timeToShowAdsDelay != 0.0f || !adsEnabled)
    {
        return;
    }
    switch (loc)
    {
    case Location::MainMenu:
        if (adsInMainMenu) ShowThreeAdsType();
        break;
    case Location::Garage:
        if (adsInGarage) ShowThreeAdsType();
        break;
    case Location::Loading:
        if (adsInLoading) ShowThreeAdsType();
        break;
    case Location::MissionEnd:
        if (adsAtMissionEnd) ShowThreeAdsType();
        break;
    case Location::Pause:
    case Location::InGame:
        // These two places go straight to Chartboost, yet the reset still moves the shared
        // rotation. If PlatformAds was next, a pause advert comes from Chartboost and the
        // following menu advert starts with AdColony.
        if ((loc == Location::Pause && adsAtPause) || (loc == Location::InGame && adsInGame))
        {
            ads::Chartboost::showInterstitial(chartboostDefault());
            ResetAdsTimer();
        }
        break;
    }
}

bool AdsManager::platformReady(const std::string& placement) const
{
    // The market is tested first, so PlatformAds is not asked on a market where onStart did not
    // initialize it.
    return MarketUsingPlatformAds() && ads::PlatformAds::IsReady(placement);
}

// Tests neither the countdown nor the place switches; ShowAds does that before calling. The
// current network is tried first, then the others: with AdColony current and no regular advert
// stored, PlatformAds is shown if ready, otherwise Chartboost is asked.
void AdsManager::ShowThreeAdsType()
{
    switch (curAdsId)
    {
    case Ads::PlatformAds:
        if (platformReady(platformAdsDefaultZone))
            ads::PlatformAds::Show(platformAdsDefaultZone);
        else if (_adRegular)
            ads::AdColony::ShowAd(_adRegular);
        else
            ads::Chartboost::showInterstitial(chartboostDefault());
        break;
    case Ads::AdColony:
        if (_adRegular)
            ads::AdColony::ShowAd(_adRegular);
        else if (platformReady(platformAdsDefaultZone))
            ads::PlatformAds::Show(platformAdsDefaultZone);
        else
            ads::Chartboost::showInterstitial(chartboostDefault());
        break;
    case Ads::Chartboost:
        ads::Chartboost::showInterstitial(chartboostDefault()); // the last resort, asked untested
        break;
    }
    // The wait restarts whether or not an advert appeared, as no result is checked here.
    ResetAdsTimer();
}

void AdsManager::ResetAdsTimer()
{
    // A direct call to this method also uses up a network's turn, not just the wait.
    curAdsId = next(curAdsId);
    timeToShowAdsDelay = delayBetweenAds;
    // Loading takes time, so the next regular advert is requested now, and only when none is
    // stored.
    if (!_adRegular)
    {
        ads::AdColony::RequestInterstitialAd(adcolonyZone);
    }
}

bool AdsManager::ShowAdsReward()
{
    bt::Ref<AdsManager> self(this);
    // Each of the three lambdas returns true once it has handed a video to its network, and false
    // without side effects when that network has none ready.
    const auto platform = [this, self] {
        if (!platformReady(platformAdsZoneV4VC))
        {
            return false;
        }
        ads::PlatformAds::ShowOptions options;
        // PlatformAds reports through a callback given with each show, whereas AdColony and
        // Chartboost report through the subscriptions made earlier.
        options.resultCallback = [self](ads::PlatformAds::ShowResult r) {
            if (AdsManager* m = self.get())
            {
                m->HandleShowResult(r);
            }
        };
        ads::PlatformAds::Show(platformAdsZoneV4VC, options);
        return true;
    };
    const auto adColony = [this] {
        if (!_adReward)
        {
            return false;
        }
        ads::AdColony::ShowAd(_adReward);
        return true;
    };
    const auto chartboost = [] {
        if (!ads::Chartboost::hasRewardedVideo(chartboostDefault()))
        {
            return false;
        }
        ads::Chartboost::showRewardedVideo(chartboostDefault());
        return true;
    };
    bool shown = false;
    // The || chain stops at the first network that has a video, so one call starts at most one.
    // With Chartboost current and nothing cached, PlatformAds is tried, then AdColony.
    switch (curAdsV4VCId)
    {
    case Ads::PlatformAds:
        shown = platform() || adColony() || chartboost();
        break;
    case Ads::AdColony:
        shown = adColony() || platform() || chartboost();
        break;
    case Ads::Chartboost:
        shown = chartboost() || platform() || adColony();
        break;
    }
    curAdsV4VCId = next(curAdsV4VCId); // also when nothing was shown
    // Both refills prepare for a later call; they come too late to change what this one shows.
    if (!ads::Chartboost::hasRewardedVideo(chartboostDefault()))
    {
        ads::Chartboost::cacheRewardedVideo(chartboostDefault());
    }
    if (!_adReward)
    {
        ads::AdColony::RequestInterstitialAd(adcolonyZoneV4VC);
    }
    // True means only that a video was started. Whether it was watched reaches the listeners
    // later, through videoEnded.
    return shown;
}

// Keep this list in step with the markets for which onStart initializes PlatformAds.
bool AdsManager::MarketUsingPlatformAds() const { return market == Market::GooglePlay || market == Market::AppStore; }

void AdsManager::ShowMoreGames()
{
    switch (market)
    {
    case Market::GooglePlay:
        bt::openUrl(pubLinkGP);
        break;
    case Market::Amazon:
        bt::openUrl(pubLinkAm);
        break;
    case Market::AppStore:
        bt::openUrl(pubLinkIOS);
        break;
    }
}

void AdsManager::HandleShowResult(ads::PlatformAds::ShowResult result)
{
    switch (result)
    {
    case ads::PlatformAds::ShowResult::Failed:
        bt::Log::error("The ad failed to be shown.");
        break;
    case ads::PlatformAds::ShowResult::Skipped:
        bt::Log::info("The ad was skipped before reaching the end.");
        break;
    case ads::PlatformAds::ShowResult::Finished:
        bt::Log::info("The ad was successfully shown.");
        break;
    }
    // Failed and Skipped both become false, so listeners cannot tell them apart; only the log
    // does.
    videoEnded(result == ads::PlatformAds::ShowResult::Finished);
}

void AdsManager::OnV4VCResult(const std::string& zoneId, bool success, const std::string&, int)
{
    // Results for other zones are ignored. Reward name and amount are dropped, since listeners
    // learn only whether the video counted.
    if (zoneId == adcolonyZoneV4VC)
    {
        videoEnded(success);
    }
}

// Listeners hear nothing yet: the close handler set up in onEnable reads this mark and reports.
void AdsManager::didCompleteRewardedVideo(const std::string&, int) { _chartboostWatched = true; }

// The caller must keep the returned id, which removeRewardedVideoListener needs.
int AdsManager::addRewardedVideoListener(std::function<void(bool)> listener)
{
    return _rewardedVideoEnded.subscribe(std::move(listener));
}

void AdsManager::removeRewardedVideoListener(int id) { _rewardedVideoEnded.unsubscribe(id); }

// Results from all three networks pass through here, so listeners need not know which one played.
void AdsManager::videoEnded(bool watched) { _rewardedVideoEnded.raise(watched); }
} // namespace game
