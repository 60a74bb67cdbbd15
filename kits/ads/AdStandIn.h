// The offline stand-ins behind the three ad networks: which network has an advert to give (its
// fill), the placeholder advert the game draws (full screen, a countdown and a close button), and
// the delivery of notifications on the main thread in a later frame.
//
// A shown advert lives outside every scene, so a scene load requested in the same frame (the
// menu's play button asks for an advert and loads the city at once) does not end it. While it is
// shown it takes every press and switches game input off, and AdCover says it covers the game. An
// interstitial can be closed once its countdown has run out; a rewarded video can be closed at any
// time, and counts as watched only when its countdown has run out first.
#pragma once

#include "engine/core/Core.h"
#include "engine/render/Rect.h"

#include <functional>
#include <string>
#include <vector>

namespace bt::ads
{
enum class Network
{
    PlatformAds,
    AdColony,
    Chartboost
};

enum class AdKind
{
    Interstitial,
    RewardedVideo
};

struct ShownAdvert
{
    Network network = Network::Chartboost;
    AdKind kind = AdKind::Interstitial;
    float secondsLeft = 0.0f;                  // real time: adverts run while the game is paused
    std::function<void(bool watched)> onClosed; // delivered in a later frame
};

namespace AdStandIn
{
// Puts the stand-ins' advert view in this world: the game does so in every world it runs, so an
// advert can show over any scene from its first frame.
void install(World& world);
const char* networkName(Network n);
// Fill: whether the network has an advert to give when asked (all do by default).
void setFill(Network n, bool ready);
bool fill(Network n);
// "platform:0,adcolony:1,chartboost:1" (the --set ad-fill=... option); false when malformed.
bool parseFill(const std::string& fillText);
void setLengths(float interstitialSeconds, float videoSeconds);
// AdColony zones set up as rewarded-video zones (on the real network, a setting of the zone).
void setRewardedZones(std::vector<std::string> zones);
bool isRewardedZone(const std::string& zone);

void show(Network n, AdKind kind, std::function<void(bool watched)> onClosed = {});
bool showing();
const ShownAdvert* current();
// The close button: closes an advert that may be closed now; false otherwise.
bool close();
// The close button's rectangle, pixels from the top left.
Rect closeButtonRect();

// Runs `notify` on the main thread at the start of a later frame.
void deliverLater(std::function<void()> notify);
// Shown adverts by network and kind, for tests and the stand-ins' report.
int shownCount(Network n, AdKind kind);
// Forgets every advert, notification, count and setting (tests).
void reset();
} // namespace AdStandIn

// The stand-ins' settings on a scene object (the "init" scene's ad manager holds one). The game id
// is what the platform ad service reads from its own settings.
class AdNetworkStandIns : public Component
{
    BT_COMPONENT(AdNetworkStandIns, Component)
public:
    bool platformAdsFill = true;
    bool adColonyFill = true;
    bool chartboostFill = true;
    float interstitialSeconds = 3.0f;
    float videoSeconds = 5.0f;
    std::string platformAdsGameId = "blocktown-offline";
    std::vector<std::string> adColonyRewardedZones;

    static void describe(TypeBuilder<AdNetworkStandIns>& t);
    static const std::string& gameId();
    void onCreate() override;
};
} // namespace bt::ads
