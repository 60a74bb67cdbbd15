/*
 * Simulates the ad networks' screen and timing within the game. The network clients call show,
 * which records a single advert in state shared by all worlds, blocks game input and announces the
 * cover at once. AdStandInSystem then counts the advert down each frame, draws it and passes
 * presses of the close button or Return to close. Answers to the clients take another path:
 * deliverLater queues them with the current frame number, and beginFrame runs them in a later
 * frame. The AdNetworkStandIns component loads fill, lengths and rewarded zones from content,
 * which the ad-fill option can override.
 */
#include "kits/ads/AdStandIn.h"

#include "kits/ads/AdNetworks.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiSystem.h"
#include "kits/input/InputKit.h"

#include <algorithm>
#include <cstdio>
#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

namespace bt::ads
{
namespace
{
// A notification waiting for its frame. One queued in frame 10 is held back during frame 10 and
// runs in the beginFrame of frame 11.
struct Pending
{
    uint64_t afterFrame = 0;
    std::function<void()> notify;
};

struct State
{
    std::array<bool, 3> fill{true, true, true};
    float interstitialSeconds = 3.0f;
    float videoSeconds = 5.0f;
    std::optional<ShownAdvert> shown;
    std::vector<Pending> pending;
    // Adverts shown so far, by network and then by kind.
    std::array<std::array<int, 2>, 3> counts{};
    std::vector<std::string> rewardedZones;
};

State& state()
{
    static State s;
    return s;
}

// With no world the stamp is 0, so the notification falls due from frame 1 of the world that
// comes.
uint64_t frameNow() { return World::exists() ? World::current().time().frameCount : 0; }

// Only the address matters: it is the key under which the modal layer and the input block are set
// and later released.
const int g_modalOwner = 0;
const void* const MODAL_OWNER = &g_modalOwner;

void onModalPress(Vec2 screenPoint)
{
    // Presses come in screen pixels with y up; the button's rectangle is from the top left.
    const Rect r = AdStandIn::closeButtonRect();
    // On a screen 1080 high, a press at y 1000 lies 80 from the top, inside the button's 24 to 94.
    const float topDown = static_cast<float>(Screen::height()) - screenPoint.y;
    if (screenPoint.x >= r.x && screenPoint.x <= r.xMax() && topDown >= r.y && topDown <= r.yMax())
    {
        AdStandIn::close();
    }
}

// Advances the shown advert, delivers due notifications and draws the placeholder, in every world.
class AdStandInSystem : public System
{
public:
    explicit AdStandInSystem(World&)
    {
        if (const std::optional<std::string> fillText = Application::option("ad-fill"))
        {
            AdStandIn::parseFill(*fillText);
        }
    }
    int order() const override { return 1200; } // the overlay after the widgets'

    // Tools watching the game (the browser page's status) see the advert on screen and its countdown.
    static void publishAdvert(const State& s)
    {
        std::string json = "null";
        if (s.shown)
        {
            char left[32];
            std::snprintf(left, sizeof left, "%.2f", static_cast<double>(s.shown->secondsLeft));
            json = std::string("{\"kind\":\"") + (s.shown->kind == AdKind::Interstitial ? "interstitial" : "video") +
                   "\",\"secondsLeft\":" + left + "}";
        }
        Application::setReadout("advert", json);
    }

    void beginFrame(World& world) override
    {
        State& s = state();
        if (s.shown)
        {
            // Unscaled time keeps the countdown running while the game's time scale is 0. Stopping
            // at exactly 0 gives close its test for a fully watched advert.
            s.shown->secondsLeft = std::max(0.0f, s.shown->secondsLeft - world.time().unscaledDeltaTime);
            if (Input::getKeyDown(Key::Return)) // Escape stays the game's pause and back key
            {
                // close applies its own rule, so Return does nothing to an interstitial that still
                // has time left.
                AdStandIn::close();
            }
        }
        if (Application::readoutsWanted())
        {
            publishAdvert(s);
        }
        const uint64_t now = world.time().frameCount;
        std::vector<Pending> due;
        // Due entries are moved out before any is run, because a callback may call deliverLater
        // and grow the pending list during the loop. What it adds carries the present frame number
        // and so waits for the next frame.
        std::erase_if(s.pending, [&](Pending& p) {
            if (p.afterFrame < now)
            {
                due.push_back(std::move(p));
                return true;
            }
            return false;
        });
        for (const Pending& p : due)
        {
            p.notify();
        }
    }

    void overlay(World&) override
    {
        const ShownAdvert* ad = AdStandIn::current();
        if (!ad)
        {
            return;
        }
        const float w = static_cast<float>(Screen::width());
        const float h = static_cast<float>(Screen::height());
        Overlay::rect({0, 0, w, h}, Color{0.08f, 0.1f, 0.16f, 1.0f});
        Overlay::rect({w * 0.15f, h * 0.2f, w * 0.7f, h * 0.55f}, Color{0.95f, 0.75f, 0.2f, 1.0f});
        const bool video = ad->kind == AdKind::RewardedVideo;
        LabelStyle title;
        title.fontSize = 44.0f;
        title.color = Color{0.1f, 0.1f, 0.1f, 1.0f};
        title.alignment = TextAlign::MiddleCenter;
        Overlay::label({w * 0.15f, h * 0.25f, w * 0.7f, h * 0.2f},
                       std::string(video ? "Rewarded video" : "Advert") + " - " + AdStandIn::networkName(ad->network),
                       title);
        LabelStyle small = title;
        small.fontSize = 28.0f;
        std::ostringstream left;
        // Rounded up, so 2.1 seconds reads 3 and the count stays at 1 or more until the time is
        // really over.
        left << static_cast<int>(std::ceil(ad->secondsLeft));
        const std::string line = ad->secondsLeft > 0.0f
                                     ? (video ? "Watch to the end for your reward: " : "Close in ") + left.str()
                                     : (video ? std::string("Reward earned - close to collect") : std::string("Thanks for watching"));
        Overlay::label({w * 0.15f, h * 0.45f, w * 0.7f, h * 0.2f}, line, small);
        // Must match the rule in close: a video may be left at any moment, an interstitial only at
        // 0. The grey button is just a hint, since the refusal itself happens there.
        const bool closable = video || ad->secondsLeft <= 0.0f;
        const Rect r = AdStandIn::closeButtonRect();
        Overlay::rect(r, closable ? Color{0.85f, 0.2f, 0.2f, 1.0f} : Color{0.4f, 0.4f, 0.4f, 1.0f});
        LabelStyle x = small;
        x.color = Color::white();
        Overlay::label(r, "Close", x);
    }
};


// parseFill writes slots 0, 1 and 2 directly for platform, adcolony and chartboost, so the enum's
// values have to keep that order.
size_t index(Network n) { return static_cast<size_t>(n); }

// The game sets up the stand-ins' view in every world it runs; a world it did not set up (a tool's,
// a test's) gets it when an advert or a notification first needs it.
void serveInCurrentWorld()
{
    if (World::exists())
    {
        World::current().system<AdStandInSystem>();
    }
}
} // namespace

namespace AdStandIn
{
void install(World& world) { world.system<AdStandInSystem>(); }

const char* networkName(Network n)
{
    switch (n)
    {
    case Network::PlatformAds:
        return "PlatformAds";
    case Network::AdColony:
        return "AdColony";
    case Network::Chartboost:
        return "Chartboost";
    }
    return "?";
}

void setFill(Network n, bool ready) { state().fill[index(n)] = ready; }
bool fill(Network n) { return state().fill[index(n)]; }

bool parseFill(const std::string& fillText)
{
    // Starts from the present settings, so networks the text leaves out keep theirs. Nothing is
    // stored until the whole text has parsed: "platform:0,other:1" returns false and changes
    // nothing, while an empty text succeeds without a change.
    std::array<bool, 3> parsed = state().fill;
    std::istringstream in(fillText);
    for (std::string item; std::getline(in, item, ',');)
    {
        const size_t colon = item.find(':');
        const std::string name = item.substr(0, colon);
        // An item without a colon gets an empty value and is rejected just below.
        const std::string value = colon == std::string::npos ? "" : item.substr(colon + 1);
        if (value != "0" && value != "1")
        {
            return false;
        }
        if (name == "platform")
            parsed[0] = value == "1";
        else if (name == "adcolony")
            parsed[1] = value == "1";
        else if (name == "chartboost")
            parsed[2] = value == "1";
        else
            return false;
    }
    state().fill = parsed;
    return true;
}

void setLengths(float interstitialSeconds, float videoSeconds)
{
    // Negative lengths become 0, which makes an interstitial closable at once.
    state().interstitialSeconds = std::max(0.0f, interstitialSeconds);
    state().videoSeconds = std::max(0.0f, videoSeconds);
}

void setRewardedZones(std::vector<std::string> zones) { state().rewardedZones = std::move(zones); }

bool isRewardedZone(const std::string& zone)
{
    const auto& z = state().rewardedZones;
    return std::find(z.begin(), z.end(), zone) != z.end();
}

void show(Network n, AdKind kind, std::function<void(bool)> onClosed)
{
    State& s = state();
    if (s.shown)
    {
        return; // one advert at a time, as on a phone
    }
    serveInCurrentWorld();
    ++s.counts[index(n)][static_cast<size_t>(kind)];
    // Stored before the cover change is raised, so a listener that asks showing() is already told
    // true.
    s.shown = ShownAdvert{n, kind, kind == AdKind::RewardedVideo ? s.videoSeconds : s.interstitialSeconds,
                          std::move(onClosed)};
    Log::info(std::string("ads: showing ") + (kind == AdKind::RewardedVideo ? "a rewarded video" : "an interstitial") +
              " from " + networkName(n));
    UiSystem::setModalLayer(MODAL_OWNER, onModalPress);
    InputKit::blockGameInput(MODAL_OWNER, true);
    AdCover::changed().raise(true);
}

bool showing() { return state().shown.has_value(); }
const ShownAdvert* current() { return state().shown ? &*state().shown : nullptr; }

bool close()
{
    State& s = state();
    // A video passes with time left; it then counts as not watched.
    if (!s.shown || (s.shown->kind == AdKind::Interstitial && s.shown->secondsLeft > 0.0f))
    {
        return false;
    }
    const bool watched = s.shown->secondsLeft <= 0.0f;
    // Taken out first, since the reset on the next line destroys the advert that holds it.
    std::function<void(bool)> onClosed = std::move(s.shown->onClosed);
    s.shown.reset();
    UiSystem::clearModalLayer(MODAL_OWNER);
    InputKit::blockGameInput(MODAL_OWNER, false);
    // Comes after the advert, modal layer and input block are gone, so listeners find the game
    // playable again.
    AdCover::changed().raise(false);
    if (onClosed)
    {
        // The cover change is told in this frame, the result only in a later one; code resuming
        // play must not expect the reward yet.
        deliverLater([onClosed, watched] { onClosed(watched); });
    }
    return true;
}

Rect closeButtonRect()
{
    const float w = static_cast<float>(Screen::width());
    // On a screen 1280 wide the button spans x 1080 to 1250, leaving a margin of 30.
    return {w - 200.0f, 24.0f, 170.0f, 70.0f};
}

void deliverLater(std::function<void()> notify)
{
    serveInCurrentWorld();
    state().pending.push_back({frameNow(), std::move(notify)});
}

int shownCount(Network n, AdKind kind) { return state().counts[index(n)][static_cast<size_t>(kind)]; }

void reset()
{
    if (state().shown)
    {
        // The advert's onClosed is dropped without being called, and the notifications still
        // pending go with the state below.
        state().shown.reset();
        AdCover::changed().raise(false); // whoever stopped play for it gets it back
    }
    UiSystem::clearModalLayer(MODAL_OWNER);
    InputKit::blockGameInput(MODAL_OWNER, false);
    // Back to the defaults: every network fills, 3 seconds for an interstitial and 5 for a video,
    // counts at 0 and no rewarded zones.
    state() = State{};
    detail::resetStandInClients();
}
} // namespace AdStandIn

BT_REGISTER_COMPONENT(AdNetworkStandIns)

namespace
{
// Held outside the component so that the static gameId() can answer without an instance. It is
// empty until an onCreate has run, and AdStandIn::reset leaves it alone.
std::string& gameIdSetting()
{
    static std::string id;
    return id;
}
} // namespace

void AdNetworkStandIns::describe(TypeBuilder<AdNetworkStandIns>& t)
{
    t.field("platformAdsFill", &AdNetworkStandIns::platformAdsFill)
        .field("adColonyFill", &AdNetworkStandIns::adColonyFill)
        .field("chartboostFill", &AdNetworkStandIns::chartboostFill)
        .field("interstitialSeconds", &AdNetworkStandIns::interstitialSeconds, Range{0, 600})
        .field("videoSeconds", &AdNetworkStandIns::videoSeconds, Range{0, 600})
        .field("platformAdsGameId", &AdNetworkStandIns::platformAdsGameId)
        .field("adColonyRewardedZones", &AdNetworkStandIns::adColonyRewardedZones);
}

const std::string& AdNetworkStandIns::gameId() { return gameIdSetting(); }

void AdNetworkStandIns::onCreate()
{
    // Content goes in first, because parseFill below changes only the networks the option names
    // and keeps these values for the rest.
    AdStandIn::setFill(Network::PlatformAds, platformAdsFill);
    AdStandIn::setFill(Network::AdColony, adColonyFill);
    AdStandIn::setFill(Network::Chartboost, chartboostFill);
    AdStandIn::setLengths(interstitialSeconds, videoSeconds);
    gameIdSetting() = platformAdsGameId;
    AdStandIn::setRewardedZones(adColonyRewardedZones);
    // The command line has the last word over content.
    if (const std::optional<std::string> fillText = Application::option("ad-fill"); fillText && !AdStandIn::parseFill(*fillText))
    {
        // A malformed option is reported and otherwise ignored: the fill from content stays in
        // force.
        Log::error("--set ad-fill=" + *fillText + ": expected platform:0|1,adcolony:0|1,chartboost:0|1");
    }
}
} // namespace bt::ads
