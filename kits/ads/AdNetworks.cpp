// The offline stand-ins of the three networks' clients.
#include "kits/ads/AdNetworks.h"

#include "kits/ads/AdStandIn.h"

#include <set>

namespace bt::ads
{
namespace AdColony
{
namespace
{
struct State
{
    bool configured = false;
    int nextId = 1;
};
State& state()
{
    static State s;
    return s;
}
} // namespace

void Configure(const std::string& appId, const std::string&, const std::vector<std::string>&)
{
    // An empty app id leaves the client unconfigured, and requests then go unanswered.
    state().configured = !appId.empty();
}

bool configured() { return state().configured; }

void RequestInterstitialAd(const std::string& zoneId, const std::string&)
{
    // Fill is tested when the advert is requested, not when it is shown, so one already loaded
    // survives a later change of fill.
    if (!state().configured || !AdStandIn::fill(Network::AdColony))
    {
        return; // no advert comes back
    }
    auto ad = std::make_shared<InterstitialAd>(InterstitialAd{zoneId, state().nextId++});
    // The captured shared pointer keeps the advert alive until the notification goes out.
    AdStandIn::deliverLater([ad] { OnRequestInterstitial().raise(ad); });
}

void ShowAd(const AdRef& ad)
{
    if (!ad)
    {
        return;
    }
    // Settled once and captured, so the reward callback agrees with the kind of advert that was
    // put up even if the zone list changes meanwhile.
    const bool rewarded = AdStandIn::isRewardedZone(ad->zoneId);
    AdStandIn::show(Network::AdColony, rewarded ? AdKind::RewardedVideo : AdKind::Interstitial,
                    [ad, rewarded](bool watched) {
                        if (rewarded)
                        {
                            // A video closed early is reported too, with false and an amount of 0;
                            // listeners must check the flag.
                            OnRewardGranted().raise(ad->zoneId, watched, "coins", watched ? 1 : 0);
                        }
                    });
    // A shown advert cannot be shown again: the network says so, and a new one must be loaded.
    AdStandIn::deliverLater([ad] { OnExpiring().raise(ad); });
}

Notification<AdRef>& OnRequestInterstitial()
{
    static Notification<AdRef> n;
    return n;
}
Notification<AdRef>& OnExpiring()
{
    static Notification<AdRef> n;
    return n;
}
Notification<std::string, bool, std::string, int>& OnRewardGranted()
{
    static Notification<std::string, bool, std::string, int> n;
    return n;
}
} // namespace AdColony

namespace Chartboost
{
namespace
{
std::set<std::string>& cached()
{
    static std::set<std::string> c;
    return c;
}
} // namespace

void showInterstitial(const std::string&)
{
    if (AdStandIn::fill(Network::Chartboost))
    {
        AdStandIn::show(Network::Chartboost, AdKind::Interstitial);
    }
}

bool hasRewardedVideo(const std::string& location) { return cached().contains(location); }

void showRewardedVideo(const std::string& location)
{
    // erase both tests for the cached video and uses it up, so each show needs a fresh
    // cacheRewardedVideo for that location.
    if (!cached().erase(location))
    {
        return;
    }
    AdStandIn::show(Network::Chartboost, AdKind::RewardedVideo, [location](bool watched) {
        if (watched)
        {
            didCompleteRewardedVideo().raise(location, 1);
        }
        // Sent whether or not the video was watched, and after the completion, so a listener that
        // resumes play on closing already has the reward.
        didCloseRewardedVideo().raise(location);
    });
}

void cacheRewardedVideo(const std::string& location)
{
    if (AdStandIn::fill(Network::Chartboost))
    {
        // The location enters the set in a later frame, so hasRewardedVideo still says false right
        // after this call. Being a set, it holds one video per location however often it is asked.
        AdStandIn::deliverLater([location] { cached().insert(location); });
    }
}

Notification<std::string, int>& didCompleteRewardedVideo()
{
    static Notification<std::string, int> n;
    return n;
}
Notification<std::string>& didCloseRewardedVideo()
{
    static Notification<std::string> n;
    return n;
}
} // namespace Chartboost

namespace PlatformAds
{
namespace
{
struct State
{
    bool initialized = false;
    std::set<std::string> loading; // shown placements, ready again once reloaded
};
State& state()
{
    static State s;
    return s;
}

void showPlacement(const std::string& placementId, AdKind kind, std::function<void(ShowResult)> result)
{
    if (!IsReady(placementId))
    {
        if (result)
        {
            // Deferred, so that a failed show, like a finished one, answers after Show has
            // returned and not from inside it.
            AdStandIn::deliverLater([result] { result(ShowResult::Failed); });
        }
        return;
    }
    state().loading.insert(placementId);
    AdStandIn::show(Network::PlatformAds, kind, [placementId, result](bool watched) {
        if (result)
        {
            // Runs before the placement leaves the loading set: a handler that asks IsReady for
            // the same placement is still told false.
            result(watched ? ShowResult::Finished : ShowResult::Skipped);
        }
        state().loading.erase(placementId); // the service loads the next one by itself
    });
}
} // namespace

void Initialize(const std::string& gameId) { state().initialized = !gameId.empty(); }
bool isInitialized() { return state().initialized; }

bool IsReady(const std::string& placementId)
{
    // Fill is read afresh at each call, so switching it off makes every placement unready at once.
    return state().initialized && !placementId.empty() && AdStandIn::fill(Network::PlatformAds) &&
           !state().loading.contains(placementId);
}

void Show(const std::string& placementId) { showPlacement(placementId, AdKind::Interstitial, {}); }

void Show(const std::string& placementId, const ShowOptions& options)
{
    // A show with a result handler is how the game asks for a rewarded video.
    showPlacement(placementId, AdKind::RewardedVideo, options.resultCallback);
}
} // namespace PlatformAds

namespace AdCover
{
bool shown() { return AdStandIn::showing(); }

Notification<bool>& changed()
{
    static Notification<bool> n;
    return n;
}
} // namespace AdCover
} // namespace bt::ads

namespace bt::ads::detail
{
// Called from AdStandIn::reset. Clearing a Notification drops its listeners but not its id
// counter, so an id from before the reset cannot remove a listener added after it.
void resetStandInClients()
{
    AdColony::state() = {};
    AdColony::OnRequestInterstitial().clear();
    AdColony::OnExpiring().clear();
    AdColony::OnRewardGranted().clear();
    Chartboost::cached().clear();
    Chartboost::didCompleteRewardedVideo().clear();
    Chartboost::didCloseRewardedVideo().clear();
    PlatformAds::state() = {};
    AdCover::changed().clear();
}
} // namespace bt::ads::detail
