// The one ad manager, kept across scene loads: interstitials at named places of the game flow,
// rate-limited (none in the first 9 s, none within delayBetweenAds of the last) and rotated among
// the three networks; rewarded videos through the rotation with fall-backs. It never grants a
// reward itself: it tells its listeners how a rewarded video ended, and the garage decides. While
// any advert covers the game, play stands still (AdPause).
#pragma once

#include "engine/core/Core.h"
#include "game/ads/AdPause.h"
#include "kits/ads/AdNetworks.h"

#include <functional>
#include <string>

namespace game
{
enum class Location
{
    MainMenu = 0,
    Garage = 1,
    Loading = 2,
    Pause = 3,
    MissionEnd = 4,
    InGame = 5
};

enum class Market
{
    GooglePlay = 0,
    Amazon = 1,
    AppStore = 2
};

enum class Ads
{
    PlatformAds = 0,
    AdColony = 1,
    Chartboost = 2
};

class AdsManager : public bt::Component
{
    BT_COMPONENT(AdsManager, bt::Component)
public:
    // The live manager, or none. Callers test it before every use.
    static AdsManager* Instance() { return _instance.get(); }
    static void setInstance(AdsManager* m) { _instance = bt::Ref<AdsManager>(m); }

    Market market = Market::GooglePlay;
    std::string pubLinkGP;
    std::string pubLinkAm;
    std::string pubLinkIOS;
    std::string adcolonyAppId_GP, adcolonyZone_GP, adcolonyZoneV4VC_GP;
    std::string adcolonyAppId_Amazon, adcolonyZone_Amazon, adcolonyZoneV4VC_Amazon;
    std::string adcolonyAppId_AppStore, adcolonyZone_AppStore, adcolonyZoneV4VC_AppStore;
    std::string platformAdsZoneV4VC;
    std::string platformAdsDefaultZone;
    bool adsInMainMenu = false;
    bool adsInGarage = false;
    bool adsInLoading = false;
    bool adsAtPause = false;
    bool adsAtMissionEnd = false;
    bool adsInGame = false;
    float delayBetweenAds = 0.0f;
    bool autoLoadNextScene = false;
    std::string levelName;
    Ads curAdsId = Ads::PlatformAds;
    Ads curAdsV4VCId = Ads::PlatformAds;
    std::string adcolonyAppId, adcolonyZone, adcolonyZoneV4VC; // in force, copied at start
    bt::ads::AdColony::AdRef _adRegular;
    bt::ads::AdColony::AdRef _adReward;
    float timeToShowAdsDelay = 0.0f;
    bool adsEnabled = true;

    static void describe(bt::TypeBuilder<AdsManager>& t);

    void ShowAds(Location loc);
    void ShowThreeAdsType();
    bool ShowAdsReward();
    void ResetAdsTimer();
    bool MarketUsingPlatformAds() const;
    void ShowMoreGames();
    void HandleShowResult(bt::ads::PlatformAds::ShowResult result);
    void RewardUser() {}
    void OnV4VCResult(const std::string& zoneId, bool success, const std::string& name, int amount);
    void didCompleteRewardedVideo(const std::string& location, int reward);

    // How each rewarded video ended: true when it was watched to the end.
    int addRewardedVideoListener(std::function<void(bool watchedToEnd)> listener);
    void removeRewardedVideoListener(int id);

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void onAdLoaded(const bt::ads::AdColony::AdRef& ad);
    void onAdExpiring(const bt::ads::AdColony::AdRef& ad);
    void videoEnded(bool watched);
    bool platformReady(const std::string& placement) const;

    static inline bt::Ref<AdsManager> _instance;
    bt::ads::Notification<bool> _rewardedVideoEnded;
    int _chartboostComplete = 0, _chartboostClose = 0;
    int _adLoaded = 0, _adExpiring = 0, _rewardGranted = 0, _adCover = 0;
    AdPause _adPause;
    bool _chartboostWatched = false;
};
} // namespace game

template <>
struct bt::EnumNames<game::Location>
{
    static constexpr std::pair<const char*, game::Location> values[] = {
        {"MainMenu", game::Location::MainMenu}, {"Garage", game::Location::Garage},
        {"Loading", game::Location::Loading},   {"Pause", game::Location::Pause},
        {"MissionEnd", game::Location::MissionEnd}, {"InGame", game::Location::InGame}};
};

template <>
struct bt::EnumNames<game::Market>
{
    static constexpr std::pair<const char*, game::Market> values[] = {
        {"GooglePlay", game::Market::GooglePlay}, {"Amazon", game::Market::Amazon}, {"AppStore", game::Market::AppStore}};
};

template <>
struct bt::EnumNames<game::Ads>
{
    static constexpr std::pair<const char*, game::Ads> values[] = {
        {"PlatformAds", game::Ads::PlatformAds}, {"AdColony", game::Ads::AdColony}, {"Chartboost", game::Ads::Chartboost}};
};
