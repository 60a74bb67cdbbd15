// The options panel, opened from the main menu and from the pause menu: each button steps one
// option through its values, keeps it in the saved settings and shows it in its label. The camera
// switches at once, the sound and music volumes are heard at once, and the window takes its new
// size or fullscreen at once; shadows, draw distance and population density take effect at the
// next scene load (the population caps count every object ever created), when this component is
// created with the scene.
#pragma once

#include "engine/core/Core.h"

#include "game/common/GameOptions.h"

#include <string>
#include <vector>

namespace bt
{
class Text;
} // namespace bt

namespace game
{
class OptionsMenu : public bt::Component
{
    BT_COMPONENT(OptionsMenu, bt::Component)
public:
    // The labels that show the options' values (the Text on each button).
    bt::Ref<bt::Text> cameraLabel, shadowsLabel, drawDistanceLabel, populationLabel, soundLabel, musicLabel;
    // The window's size and fullscreen; their buttons are hidden where the options do not apply
    // (a phone).
    bt::Ref<bt::Text> resolutionLabel, fullscreenLabel;

    static void describe(bt::TypeBuilder<OptionsMenu>& t);

    void OnBtnCamera();
    void OnBtnShadows();
    void OnBtnDrawDistance();
    void OnBtnPopulation();
    void OnBtnSound();
    void OnBtnMusic();
    void OnBtnResolution();
    void OnBtnFullscreen();

    // The window sizes offered, smallest first: those that fit the desktop (all of them when its
    // size is unknown), never none.
    static std::vector<ScreenResolution> windowSizes(int desktopWidth, int desktopHeight);

    // The next value of a cycle of steps after the current one (the first after the last, or
    // after a value that is not a step).
    static float nextStep(float current, std::initializer_list<float> steps);

    // At the scene's load, before any frame: the volume, and the options that shape the scene (far
    // planes of its cameras, its lights' shadows, its population caps).
    void onCreate() override;
    void onEnable() override;
    void refresh();
};
} // namespace game
