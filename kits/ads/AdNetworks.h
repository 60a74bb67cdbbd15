// The client side of the three ad networks, shaped as their SDKs are: Chartboost, AdColony and the
// platform ad service. This build links the offline stand-ins (AdStandIn.h): no network code, a
// placeholder advert drawn by the game, fill set per network. A phone build replaces a stand-in
// by a binding of the real SDK behind these same declarations (docs/ads.md).
//
// Every notification reaches its listeners on the main thread, in a frame after the call that
// caused it, as the real SDKs deliver theirs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bt::ads
{
// A multicast notification; listeners are added and removed by id.
template <class... Args>
class Notification
{
public:
    int subscribe(std::function<void(Args...)> listener)
    {
        const int id = _next++;
        _listeners.emplace_back(id, std::move(listener));
        return id;
    }
    void unsubscribe(int id) { std::erase_if(_listeners, [id](const auto& l) { return l.first == id; }); }
    void clear() { _listeners.clear(); }
    void raise(Args... args) const
    {
        const auto copy = _listeners; // a listener may unsubscribe itself
        for (const auto& [id, listener] : copy)
        {
            listener(args...);
        }
    }

private:
    std::vector<std::pair<int, std::function<void(Args...)>>> _listeners;
    int _next = 1;
};

namespace AdColony
{
// A loaded advert of one zone.
struct InterstitialAd
{
    std::string zoneId;
    int id = 0;
};
using AdRef = std::shared_ptr<InterstitialAd>;

void Configure(const std::string& appId, const std::string& appOptions, const std::vector<std::string>& zoneIds);
bool configured();
// Asks for an advert of the zone; the answer comes through OnRequestInterstitial.
void RequestInterstitialAd(const std::string& zoneId, const std::string& adOptions = {});
// Shows a loaded advert (an interstitial, or a rewarded video for a rewarded zone).
void ShowAd(const AdRef& ad);

Notification<AdRef>& OnRequestInterstitial(); // an advert was loaded
Notification<AdRef>& OnExpiring();            // a loaded advert can no longer be shown
// After a rewarded video: zone, watched to the end, reward name, amount.
Notification<std::string, bool, std::string, int>& OnRewardGranted();
} // namespace AdColony

namespace Chartboost
{
inline const std::string CBLocationDefault = "Default";

void showInterstitial(const std::string& location);
bool hasRewardedVideo(const std::string& location);
void showRewardedVideo(const std::string& location);
void cacheRewardedVideo(const std::string& location);

Notification<std::string, int>& didCompleteRewardedVideo(); // location, reward: watched to the end
Notification<std::string>& didCloseRewardedVideo();         // location: the video went away
} // namespace Chartboost

namespace PlatformAds
{
enum class ShowResult
{
    Failed,
    Skipped,
    Finished
};
struct ShowOptions
{
    std::function<void(ShowResult)> resultCallback;
};

// The game id comes from the service's own settings (the stand-in's content component).
void Initialize(const std::string& gameId);
bool isInitialized();
bool IsReady(const std::string& placementId);
void Show(const std::string& placementId);
void Show(const std::string& placementId, const ShowOptions& options);
} // namespace PlatformAds

// Whether an advert covers the game now, whichever network shows it, and each change of that. Unlike
// the networks' answers this is told at once, in the frame the advert comes or goes, so the game can
// stop its play before another step runs beneath it. A phone build raises it from each SDK's
// open and close callbacks.
namespace AdCover
{
bool shown();
Notification<bool>& changed(); // true when an advert came, false when it went
} // namespace AdCover

namespace detail
{
// Forgets the stand-ins' state and listeners (AdStandIn::reset calls it).
void resetStandInClients();
} // namespace detail
} // namespace bt::ads
