/*
 * Answers the main menu's buttons and, in a second component, fades a logo ahead of the next
 * scene. Play and garage share one switch routine that covers the screen, asks for an advert and
 * then loads the scene. ScreenFader hides its image and text on creation, then moves their alpha
 * each frame towards the target its up flag picks. The delayed ShowLogo call clears that flag, and
 * the fade out that follows ends in the scene load.
 */
#include "game/flow/MainMenu.h"

#include "engine/content/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/input/OpenUrl.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"

#include <algorithm>
#include <cmath>

namespace game
{
BT_REGISTER_COMPONENT(MainMenu)
BT_REGISTER_COMPONENT(ScreenFader)

void MainMenu::describe(bt::TypeBuilder<MainMenu>& t)
{
    t.field("btnRate", &MainMenu::btnRate)
        .field("loading", &MainMenu::loading)
        .field("gameSceneName", &MainMenu::gameSceneName, bt::SceneName{})
        .field("garageSceneName", &MainMenu::garageSceneName, bt::SceneName{})
        .field("vkLink", &MainMenu::vkLink)
        .field("fbLink", &MainMenu::fbLink)
        .field("rateLink", &MainMenu::rateLink)
        .field("moreLink", &MainMenu::moreLink)
        .field("moreLinkAm", &MainMenu::moreLinkAm)
        .method("OnBtnPlay", &MainMenu::OnBtnPlay)
        .method("OnBtnGarage", &MainMenu::OnBtnGarage)
        .method("OnBtnQuit", &MainMenu::OnBtnQuit)
        .method("OnBtnVK", &MainMenu::OnBtnVK)
        .method("OnBtnFb", &MainMenu::OnBtnFb)
        .method("OnBtnRate", &MainMenu::OnBtnRate)
        .method("OnBtnMore", &MainMenu::OnBtnMore);
}

// A market other than the two tested leaves the rate button as the scene set it, and so does a
// missing AdsManager or button.
void MainMenu::onStart()
{
    const AdsManager* ads = AdsManager::Instance();
    bt::SceneObject* rate = btnRate.get();
    if (!ads || !rate)
    {
        return;
    }
    if (ads->market == Market::GooglePlay)
    {
        rate->setActive(true);
    }
    else if (ads->market == Market::Amazon)
    {
        rate->setActive(false);
    }
}

// The overlay and the advert are both optional; the scene is loaded even when neither is there.
void MainMenu::switchTo(const std::string& scene)
{
    if (bt::SceneObject* overlay = loading.get())
    {
        overlay->setActive(true);
    }
    if (AdsManager* ads = AdsManager::Instance())
    {
        ads->ShowAds(Location::Loading);
    }
    bt::SceneManager::loadScene(scene);
}

void MainMenu::OnBtnPlay() { switchTo(gameSceneName); }
void MainMenu::OnBtnGarage() { switchTo(garageSceneName); }
void MainMenu::OnBtnQuit() { bt::Application::quit(); }
// openUrl accepts only web and store addresses, so a link set in content cannot open anything else.
void MainMenu::OnBtnVK() { bt::openUrl(vkLink); }
void MainMenu::OnBtnFb() { bt::openUrl(fbLink); }
void MainMenu::OnBtnRate() { bt::openUrl(rateLink); }

// Does nothing without an AdsManager or for a third market, since there is then no telling which
// link fits.
void MainMenu::OnBtnMore()
{
    const AdsManager* ads = AdsManager::Instance();
    if (!ads)
    {
        return;
    }
    if (ads->market == Market::GooglePlay)
    {
        bt::openUrl(moreLink);
    }
    else if (ads->market == Market::Amazon)
    {
        bt::openUrl(moreLinkAm);
    }
}

ScreenFader::Color32 ScreenFader::Color32::from(const bt::Color& c)
{
    // Rounds to the nearest byte, so 0.5 gives 127.5 and then 128. The clamp must come first: 1.2
    // would give 306, which wraps to 50 in a uint8_t.
    const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

bt::Color ScreenFader::Color32::toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

void ScreenFader::describe(bt::TypeBuilder<ScreenFader>& t)
{
    t.field("fadeSpeed", &ScreenFader::fadeSpeed, bt::Range{0.01, 1000})
        .field("showLogoDelay", &ScreenFader::showLogoDelay, bt::Range{0, 3600})
        .field("nextLevelName", &ScreenFader::nextLevelName, bt::SceneName{})
        .field("up", &ScreenFader::up)
        .field("isImage", &ScreenFader::isImage)
        .field("isText", &ScreenFader::isText)
        .method("ShowLogo", &ScreenFader::ShowLogo);
}

ScreenFader::Color32 ScreenFader::lerp(Color32 a, Color32 b, float f)
{
    f = std::clamp(f, 0.0f, 1.0f);
    const auto channel = [f](uint8_t x, uint8_t y) {
        // Works in float because y - x may be negative; from 255 to 0 at f = 0.25 gives 191.25,
        // cut to 191.
        return static_cast<uint8_t>(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * f);
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

void ScreenFader::onCreate()
{
    if (auto* img = getComponent<bt::Image>())
    {
        image = bt::Ref<bt::Component>(img);
        // The image's own tint is replaced here, while the text below loses only its alpha.
        img->color = colorWhite.toColor();
        isImage = true;
    }
    if (auto* label = getComponent<bt::Text>())
    {
        text = bt::Ref<bt::Component>(label);
        label->color.a = 0.0f;
        isText = true;
    }
    // Runs ShowLogo by the name registered in describe; until then up stays as set and the logo
    // fades in or holds.
    invoke("ShowLogo", showLogoDelay);
}

void ScreenFader::loadNextIfFaded(uint8_t alpha)
{
    // Alpha counts as gone at 2 or less: 2 / 255 is about 0.008, 3 / 255 about 0.012. With an
    // empty scene name the fader just stays faded out.
    if (!up && alpha / 255.0f <= 0.01f && !nextLevelName.empty())
    {
        bt::SceneManager::loadScene(nextLevelName); // asked again each frame until the switch
    }
}

void ScreenFader::onUpdate()
{
    const float f = fadeSpeed * bt::Time::time();
    if (auto* img = dynamic_cast<bt::Image*>(image.get()); isImage && img)
    {
        // Both targets are white and differ only in alpha, 255 for colorBlack and 0 for
        // colorWhite, so this changes opacity alone.
        const Color32 c = lerp(Color32::from(img->color), up ? colorBlack : colorWhite, f);
        img->color = c.toColor();
        if (!up)
        {
            loadNextIfFaded(c.a);
        }
    }
    if (auto* label = dynamic_cast<bt::Text*>(text.get()); isText && label)
    {
        const Color32 c = Color32::from(label->color);
        // The target repeats the label's own red, green and blue, so only its alpha moves.
        const Color32 target{c.r, c.g, c.b, static_cast<uint8_t>(up ? 255 : 0)};
        const Color32 next = lerp(c, target, f);
        label->color = next.toColor();
        if (!up)
        {
            loadNextIfFaded(next.a);
        }
    }
}
} // namespace game
