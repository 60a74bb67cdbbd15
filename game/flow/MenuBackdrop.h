// The main menu's live backdrop: a light part of the city (the streets and blocks about a
// crossroads), a few traffic cars on its lanes, and the menu's camera circling slowly over them.
// The menu draws at once: the city file is read only after the menu's first frame, then built a
// piece or two a frame, so the buttons answer all along. When the last
// piece stands, the cars set off and the menu's backing panel fades to let the city show through.
// A missing or broken city file leaves the plain backing, with an error line.
#pragma once

#include "engine/content/Template.h"
#include "engine/core/Core.h"
#include "game/flow/CityExcerpt.h"

#include <string>
#include <vector>

namespace game
{
class MenuBackdrop : public bt::Component
{
    BT_COMPONENT(MenuBackdrop, bt::Component)
public:
    std::string cityScene = "freeRide2";
    std::vector<std::string> parts{"Sun", "Ground", "Streets", "Blocks", "TrafficLanes"};
    bt::Vec3 centre{0.0f, 0.0f, 0.0f};
    float radius = 170.0f; // of the city taken: the menu's fog hides what lies beyond
    std::vector<bt::TemplateRef> traffic;
    int trafficCars = 12;
    float trafficSpeed = 7.0f; // units per second: an unhurried town
    bt::ObjectRef camera;
    float orbitRadius = 48.0f;
    float orbitHeight = 22.0f;
    float degreesPerSecond = 2.5f;
    bt::ObjectRef cover;      // the menu's backing panel
    float coverAlpha = 0.25f; // what is left of it over the city
    float fadeSeconds = 1.2f;
    // A piece is a block of houses or one kind of street: a few milliseconds each. Counted, not
    // timed, so a run with a fixed frame time shows the same picture at the same frame.
    int piecesPerFrame = 1;

    static void describe(bt::TypeBuilder<MenuBackdrop>& t);

    bool ready() const { return _stage == Stage::Shown; }
    bool failed() const { return _stage == Stage::Failed; }

    void onStart() override;
    void onUpdate() override;

private:
    enum class Stage
    {
        FirstFrame, // the menu draws alone
        Reading,
        Building,
        Fading,
        Shown,
        Failed
    };
    void read();
    void buildSome();
    void startTraffic();
    void fadeCover();
    void moveCamera();

    Stage _stage = Stage::FirstFrame;
    CityExcerpt _excerpt;
    size_t _next = 0;
    std::vector<bt::ObjectRef> _built; // per piece, for the pieces built under it
    float _angle = 0.0f;
    float _fade = 0.0f;
};
} // namespace game
