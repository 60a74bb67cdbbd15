/*
 * Turns button presses into saved options and applies at once what can be applied at once. Apart
 * from the camera, which a listener in the scene may switch itself, a press works out the next
 * value from the current one, stores it through GameOptions, passes volume or window changes on
 * and ends in refresh(), which reads the values back and rewrites the labels. No option is cached
 * here, so storing has to come before refresh(). onCreate() shapes the loaded scene from the
 * stored options.
 */
#include "game/options/OptionsMenu.h"

#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"
#include "game/common/GameEvents.h"
#include "game/common/GameOptions.h"
#include "game/population/CreateAI.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
// Rounds instead of truncating, so a product that lands a hair below 60 still shows as "60 %".
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + " %"; }

void show(const bt::Ref<bt::Text>& label, const std::string& text)
{
    // A label that is not set is skipped, so a panel may leave out some of the options.
    if (bt::Text* t = label.get())
    {
        t->text = text;
    }
}
} // namespace

BT_REGISTER_COMPONENT(OptionsMenu)

void OptionsMenu::describe(bt::TypeBuilder<OptionsMenu>& t)
{
    t.field("cameraLabel", &OptionsMenu::cameraLabel)
        .field("shadowsLabel", &OptionsMenu::shadowsLabel)
        .field("drawDistanceLabel", &OptionsMenu::drawDistanceLabel)
        .field("populationLabel", &OptionsMenu::populationLabel)
        .field("soundLabel", &OptionsMenu::soundLabel)
        .field("musicLabel", &OptionsMenu::musicLabel)
        .field("resolutionLabel", &OptionsMenu::resolutionLabel)
        .field("fullscreenLabel", &OptionsMenu::fullscreenLabel)
        .method("OnBtnCamera", &OptionsMenu::OnBtnCamera)
        .method("OnBtnShadows", &OptionsMenu::OnBtnShadows)
        .method("OnBtnDrawDistance", &OptionsMenu::OnBtnDrawDistance)
        .method("OnBtnPopulation", &OptionsMenu::OnBtnPopulation)
        .method("OnBtnSound", &OptionsMenu::OnBtnSound)
        .method("OnBtnMusic", &OptionsMenu::OnBtnMusic)
        .method("OnBtnResolution", &OptionsMenu::OnBtnResolution)
        .method("OnBtnFullscreen", &OptionsMenu::OnBtnFullscreen);
}

// With the steps 0.5, 1, 1.5, 2: 1 gives 1.5, 2 wraps to 0.5, and 0.7, which is no step, gives
// 0.5. The list must not be empty, since its first element is read without a check.
float OptionsMenu::nextStep(float current, std::initializer_list<float> steps)
{
    for (auto it = steps.begin(); it != steps.end(); ++it)
    {
        // Compared with a tolerance, because a float need not match its step exactly.
        if (std::abs(*it - current) < 1e-3f)
        {
            return std::next(it) == steps.end() ? *steps.begin() : *std::next(it);
        }
    }
    return *steps.begin();
}

void OptionsMenu::onCreate()
{
    GameOptions::applyVolumes();
    if (!GameOptions::windowOptionsApply())
    {
        for (const bt::Ref<bt::Text>* label : {&resolutionLabel, &fullscreenLabel})
        {
            if (bt::Text* t = label->get())
            {
                // The label sits on its button.
                (t->transform().parent() ? t->transform().parent()->object() : t->object()).setActive(false);
            }
        }
    }
    const float far = GameOptions::drawDistance();
    const bool shadows = GameOptions::shadows();
    const float density = GameOptions::populationDensity();
    // Switched-off cameras count too: the car's and the on-foot cameras take turns.
    for (bt::Camera* camera : world().eachInactiveToo<bt::Camera>())
    {
        // Scales the far plane the scene came with, so this may run just once per load: at 150 % a
        // plane of 1000 becomes 1500, and a second pass would make it 2250. The lower bound keeps
        // the far plane at least 1 beyond the near one.
        camera->farClipPlane = std::max(camera->nearClipPlane + 1.0f, camera->farClipPlane * far);
    }
    for (bt::Light* light : world().eachInactiveToo<bt::Light>())
    {
        // The option can take shadows away but not add them: a light set up without shadows stays
        // without.
        light->shadows = light->shadows && shadows;
    }
    for (CreateAI* spawner : world().eachInactiveToo<CreateAI>())
    {
        // Rounded to the nearest whole number, halves upward: a cap of 5 at 50 % becomes 3. Like
        // the far plane, the cap is scaled in place, so a repeat would compound.
        spawner->maxHumans = static_cast<int32_t>(std::lround(static_cast<float>(spawner->maxHumans) * density));
        spawner->maxVehicles = static_cast<int32_t>(std::lround(static_cast<float>(spawner->maxVehicles) * density));
    }
}

// The options may have changed while the panel was hidden, so the labels are rebuilt at each
// showing.
void OptionsMenu::onEnable() { refresh(); }

void OptionsMenu::OnBtnCamera()
{
    // The scene's choice knows the default; without one the saved option alone flips.
    OnFootCameraAsked asked;
    asked.switchToOther = true;
    // The event carries the question out and the answer back: inUse is read right after publish(),
    // so a listener has to fill it in during the call.
    GameEvents::of(world()).publish(asked);
    if (!asked.inUse)
    {
        // Never having chosen counts as third person, so the first press stores the mobile camera.
        const OnFootCamera now = GameOptions::camera().value_or(OnFootCamera::ThirdPerson);
        GameOptions::setCamera(now == OnFootCamera::Mobile ? OnFootCamera::ThirdPerson : OnFootCamera::Mobile);
    }
    refresh();
}

void OptionsMenu::OnBtnShadows()
{
    GameOptions::setShadows(!GameOptions::shadows());
    refresh();
}

void OptionsMenu::OnBtnDrawDistance()
{
    // Stored only. The cameras in the scene already carry a scaled far plane, and scaling them
    // again here would multiply the two factors.
    GameOptions::setDrawDistance(nextStep(GameOptions::drawDistance(), {0.5f, 1.0f, 1.5f, 2.0f}));
    refresh();
}

void OptionsMenu::OnBtnPopulation()
{
    GameOptions::setPopulationDensity(nextStep(GameOptions::populationDensity(), {0.5f, 1.0f, 1.5f, 2.0f}));
    refresh();
}

void OptionsMenu::OnBtnSound()
{
    // Stored before applyVolumes(), which is handed no value of its own.
    GameOptions::setSoundVolume(nextStep(GameOptions::soundVolume(), {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    GameOptions::applyVolumes();
    refresh();
}

void OptionsMenu::OnBtnMusic()
{
    GameOptions::setMusicVolume(nextStep(GameOptions::musicVolume(), {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}));
    GameOptions::applyVolumes();
    refresh();
}

// Both sides have to fit: a 1920x1080 desktop gets the first three sizes, a 1366x768 one just
// 1280x720. The table must stay in ascending order, because OnBtnResolution() takes the first
// larger entry as the next step.
std::vector<ScreenResolution> OptionsMenu::windowSizes(int desktopWidth, int desktopHeight)
{
    static constexpr ScreenResolution ALL[] = {{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    std::vector<ScreenResolution> out;
    for (const ScreenResolution& r : ALL)
    {
        // A zero or negative side means the desktop's size is unknown, and then nothing is
        // filtered out.
        const bool known = desktopWidth > 0 && desktopHeight > 0;
        if (!known || (r.width <= desktopWidth && r.height <= desktopHeight))
        {
            out.push_back(r);
        }
    }
    if (out.empty())
    {
        out.push_back(ALL[0]); // a desktop smaller than the smallest: the window is resizable anyway
    }
    return out;
}

namespace
{
// Null when there is no display system or its window is not open; callers then work on the saved
// options alone.
bt::Display* openDisplay(bt::World& world)
{
    bt::Display* d = world.findSystem<bt::Display>();
    return d && d->isOpen() ? d : nullptr;
}

// The window size the game has now: the chosen one, else the open window's, else the default.
ScreenResolution currentWindowSize(bt::World& world)
{
    if (const std::optional<ScreenResolution> r = GameOptions::resolution())
    {
        return *r;
    }
    // A fullscreen display is passed over, since its width and height are not those of a window.
    if (const bt::Display* d = openDisplay(world); d && !d->fullscreen())
    {
        return {d->width(), d->height()};
    }
    return {1280, 720};
}

// What the window shows now (a run started with --fullscreen is, whatever was saved).
bool fullscreenNow(bt::World& world)
{
    const bt::Display* d = openDisplay(world);
    return d ? d->fullscreen() : GameOptions::fullscreen();
}
} // namespace

void OptionsMenu::OnBtnResolution()
{
    int dw = 0, dh = 0;
    bt::Display* display = openDisplay(world());
    if (display)
    {
        // Without an open display both sides stay 0, which windowSizes() takes as unknown.
        display->desktopSize(dw, dh);
    }
    const std::vector<ScreenResolution> sizes = windowSizes(dw, dh);
    const ScreenResolution now = currentWindowSize(world());
    // The next size up from the current one, after the largest the smallest.
    ScreenResolution next = sizes.front();
    for (const ScreenResolution& r : sizes)
    {
        // Compared by area, so a current size outside the list still finds its place: from
        // 1366x768 (1,049,088 pixels) the next is 1600x900 (1,440,000). When nothing is larger,
        // next keeps the smallest size it started with.
        if (r.width * r.height > now.width * now.height)
        {
            next = r;
            break;
        }
    }
    GameOptions::setResolution(next);
    if (display)
    {
        display->setWindowSize(next.width, next.height);
    }
    refresh();
}

void OptionsMenu::OnBtnFullscreen()
{
    // Flips what the window shows, not what was saved, so the first press has a visible effect
    // even when the two differ.
    const bool on = !fullscreenNow(world());
    GameOptions::setFullscreen(on);
    if (bt::Display* display = openDisplay(world()))
    {
        display->setFullscreen(on);
    }
    refresh();
}

void OptionsMenu::refresh()
{
    OnFootCameraAsked asked;
    GameEvents::of(world()).publish(asked);
    // The camera really in use wins, then the saved choice, then third person. The event is sent
    // without asking for a switch, so refreshing the labels does not set switchToOther.
    const OnFootCamera camera = asked.inUse.value_or(GameOptions::camera().value_or(OnFootCamera::ThirdPerson));
    show(cameraLabel, std::string("Camera: ") + (camera == OnFootCamera::Mobile ? "mobile" : "third person"));
    show(shadowsLabel, std::string("Shadows: ") + (GameOptions::shadows() ? "on" : "off"));
    show(drawDistanceLabel, "Draw distance: " + percent(GameOptions::drawDistance()));
    show(populationLabel, "Population: " + percent(GameOptions::populationDensity()));
    show(soundLabel, "Sound: " + percent(GameOptions::soundVolume()));
    show(musicLabel, "Music: " + percent(GameOptions::musicVolume()));
    const ScreenResolution window = currentWindowSize(world());
    show(resolutionLabel, "Window: " + std::to_string(window.width) + "x" + std::to_string(window.height));
    show(fullscreenLabel, std::string("Fullscreen: ") + (fullscreenNow(world()) ? "on" : "off"));
}
} // namespace game
