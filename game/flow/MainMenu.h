// The main menu's buttons: play, garage, quit, the maker's pages and the rate button, which it
// shows or hides by the store the build is made for.
#pragma once

#include "engine/core/Core.h"

#include <string>

namespace game
{
class MainMenu : public bt::Component
{
    BT_COMPONENT(MainMenu, bt::Component)
public:
    bt::ObjectRef btnRate;
    bt::ObjectRef loading; // shown when a scene switch starts
    std::string gameSceneName;
    std::string garageSceneName;
    std::string vkLink;
    std::string fbLink;
    std::string rateLink;
    std::string moreLink;
    std::string moreLinkAm;

    static void describe(bt::TypeBuilder<MainMenu>& t);

    void OnBtnPlay();
    void OnBtnGarage();
    void OnBtnQuit();
    void OnBtnVK();
    void OnBtnFb();
    void OnBtnRate();
    void OnBtnMore();

    void onStart() override;

private:
    void switchTo(const std::string& scene);
};

// Fades a logo (its image, its text, or both) in, holds it, fades it out and loads the next scene.
class ScreenFader : public bt::Component
{
    BT_COMPONENT(ScreenFader, bt::Component)
public:
    struct Color32
    {
        uint8_t r = 255, g = 255, b = 255, a = 255;
        bool operator==(const Color32&) const = default;
        static Color32 from(const bt::Color& c);
        bt::Color toColor() const;
    };

    float fadeSpeed = 1.5f;
    float showLogoDelay = 5.0f;
    std::string nextLevelName;
    bt::Ref<bt::Component> image;
    bt::Ref<bt::Component> text;
    Color32 colorWhite{255, 255, 255, 0};
    Color32 colorBlack{255, 255, 255, 255};
    bool up = true;
    bool isImage = false;
    bool isText = false;

    static void describe(bt::TypeBuilder<ScreenFader>& t);
    // Each channel a + (b - a) * f, f held to [0, 1], truncated to a whole byte.
    static Color32 lerp(Color32 a, Color32 b, float f);

    void ShowLogo() { up = false; }
    void onCreate() override;
    void onUpdate() override;

private:
    void loadNextIfFaded(uint8_t alpha);
};
} // namespace game
