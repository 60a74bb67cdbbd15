/*
 * Builds a piece of the city behind the menu over many frames, driven by a stage that onUpdate
 * steps through. Reading parses the scene file and cuts out an excerpt, building turns its pieces
 * into objects a few per frame, and fading thins the cover panel once the traffic has been
 * started. A failed read ends in its own final stage. The camera circles in every stage, whatever
 * the city is doing.
 */
#include "game/flow/MenuBackdrop.h"

#include "engine/content/Json.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/SceneManager.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "game/vehicles/CarColor.h"
#include "kits/spline/SplineMover.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleEngineSound.h"

#include <algorithm>
#include <cmath>

namespace game
{
BT_REGISTER_COMPONENT(MenuBackdrop)

void MenuBackdrop::describe(bt::TypeBuilder<MenuBackdrop>& t)
{
    t.field("cityScene", &MenuBackdrop::cityScene)
        .field("parts", &MenuBackdrop::parts)
        .field("centre", &MenuBackdrop::centre)
        .field("radius", &MenuBackdrop::radius)
        .field("traffic", &MenuBackdrop::traffic)
        .field("trafficCars", &MenuBackdrop::trafficCars)
        .field("trafficSpeed", &MenuBackdrop::trafficSpeed)
        .field("camera", &MenuBackdrop::camera)
        .field("orbitRadius", &MenuBackdrop::orbitRadius)
        .field("orbitHeight", &MenuBackdrop::orbitHeight)
        .field("degreesPerSecond", &MenuBackdrop::degreesPerSecond)
        .field("cover", &MenuBackdrop::cover)
        .field("coverAlpha", &MenuBackdrop::coverAlpha)
        .field("fadeSeconds", &MenuBackdrop::fadeSeconds)
        .field("piecesPerFrame", &MenuBackdrop::piecesPerFrame);
}

// Puts the camera on its orbit before the first update.
void MenuBackdrop::onStart() { moveCamera(); }

void MenuBackdrop::onUpdate()
{
    switch (_stage)
    {
    case Stage::FirstFrame:
        _stage = Stage::Reading; // this frame draws the menu alone; the city waits for the next
        break;
    case Stage::Reading:
        read();
        break;
    case Stage::Building:
        buildSome();
        break;
    case Stage::Fading:
        fadeCover();
        break;
    case Stage::Shown:
    case Stage::Failed:
        break;
    }
    moveCamera();
}

void MenuBackdrop::read()
{
    std::string text, error;
    bt::Value scene;
    const std::string file = "content/scenes/" + cityScene + ".json";
    // The parse runs only if the read succeeded, so error holds the message of whichever step
    // failed.
    if (!bt::readTextFile(bt::SceneManager::scenePath(cityScene), text, error) || !bt::parseJson(text, scene, error))
    {
        bt::Log::error("menu backdrop: " + file + ": " + error + "; the menu keeps its plain backing");
        _stage = Stage::Failed;
        return;
    }
    _excerpt = CityExcerpt::of(scene, parts, centre, radius);
    // One slot per piece, under the same index, so that a later piece can look up its parent's
    // object.
    _built.assign(_excerpt.pieces.size(), bt::ObjectRef());
    _stage = Stage::Building;
}

void MenuBackdrop::buildSome()
{
    const std::string file = "content/scenes/" + cityScene + ".json";
    // At least one piece a frame: a setting of 0 would otherwise never leave this stage.
    for (int i = 0; i < std::max(piecesPerFrame, 1); ++i)
    {
        // Tested before each piece, so the end is noticed one turn after the last one. With three
        // pieces at one a frame, the fourth call starts the traffic; an empty excerpt does so on
        // the first.
        if (_next >= _excerpt.pieces.size())
        {
            // The parsed definitions are no longer needed once everything is built.
            _excerpt = {};
            startTraffic();
            _stage = Stage::Fading;
            return;
        }
        const CityExcerpt::Piece& piece = _excerpt.pieces[_next];
        // A negative parent index means the backdrop object itself. Otherwise the parent must
        // stand earlier in the list, or its slot is still empty here.
        bt::SceneObject* parent = piece.parent >= 0 ? _built[static_cast<size_t>(piece.parent)].get() : &object();
        const bt::LoadReport r = bt::SceneLoader::buildObject(world(), piece.definition, file, parent, true);
        if (!r.ok || r.roots.empty())
        {
            bt::Log::error("menu backdrop: " + (r.errors.empty() ? file : r.errors.front()) + "; piece left out");
        }
        else
        {
            _built[_next] = r.roots.front()->ref();
        }
        // Moves on after a failure too, so a broken piece is logged once and not tried again.
        ++_next;
    }
}

namespace
{
// The lane points within reach of the centre, nearest lanes first: the cars start where the camera
// looks, not at the far edge of what was built.
std::vector<std::pair<bt::SplinePath*, int>> startPoints(bt::World& world, bt::Vec3 centre, float reach)
{
    std::vector<std::pair<bt::SplinePath*, int>> out;
    for (bt::SplinePath* lane : world.each<bt::SplinePath>())
    {
        const std::vector<bt::Vec3>& points = lane->points();
        // Takes every tenth point but never the last, so a lane of 21 points offers 0 and 10.
        // Writing i + 1 on the left also keeps an empty lane from wrapping the unsigned size.
        for (size_t i = 0; i + 1 < points.size(); i += 10)
        {
            const bt::Vec3 d = points[i] - centre;
            // Distance is measured flat, without height, and compared as squares to spare the
            // root.
            if (d.x * d.x + d.z * d.z <= reach * reach)
            {
                out.emplace_back(lane, static_cast<int>(i));
            }
        }
    }
    return out;
}

// A show car: kinematic on its lane, silent under the menu's music, a paint of its own.
void setOff(bt::SceneObject& car, bt::SplinePath& lane, int at, float speed)
{
    if (auto* sound = car.getComponent<bt::VehicleEngineSound>())
    {
        sound->setEnabled(false);
    }
    if (auto* controller = car.getComponent<bt::VehicleController>())
    {
        // The controller is switched off and the body made kinematic so that neither engine nor
        // physics forces work against the spline mover.
        controller->setEnabled(false);
    }
    if (auto* body = car.getComponent<bt::RigidBody>())
    {
        body->setKinematic(true);
    }
    if (auto* paint = car.getComponent<CarColor>())
    {
        paint->ChangeColor();
    }
    if (auto* mover = car.getComponent<bt::SplineMover>())
    {
        mover->setEnabled(true);
        mover->speed = speed;
        mover->setPath(bt::Ref<bt::SplinePath>(&lane), at);
        mover->startMove();
    }
}
} // namespace

void MenuBackdrop::startTraffic()
{
    // At the default orbit radius of 48 this reaches 72 units from the centre.
    std::vector<std::pair<bt::SplinePath*, int>> starts = startPoints(world(), centre, orbitRadius * 1.5f);
    // Ends early when the start points run out, so there may be fewer cars than asked for. The
    // check for an empty model list also guards the modulo below.
    for (int i = 0; i < trafficCars && !starts.empty() && !traffic.empty(); ++i)
    {
        // Spread over the points in reach: one car per point, drawn at random.
        const size_t pick = static_cast<size_t>(bt::Random::range(0, static_cast<int>(starts.size())));
        // Copies the pair, which the erase on the next line would otherwise pull away.
        const auto [lane, at] = starts[pick];
        starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(pick));
        // Models are used in turn: with three of them, car 3 gets model 0 again.
        const bt::TemplateRef& model = traffic[static_cast<size_t>(i) % traffic.size()];
        if (bt::SceneObject* car =
                bt::instantiate(model, lane->points()[static_cast<size_t>(at)], bt::Quat(1, 0, 0, 0), &object()))
        {
            setOff(*car, *lane, at, trafficSpeed);
        }
    }
}

void MenuBackdrop::fadeCover()
{
    // Unscaled time keeps the fade going while game time is stopped. A fade time of 0 finishes at
    // once instead of dividing by it.
    _fade = fadeSeconds > 0.0f ? std::min(1.0f, _fade + bt::Time::unscaledDeltaTime() / fadeSeconds) : 1.0f;
    if (bt::SceneObject* panel = cover.get())
    {
        if (auto* image = panel->getComponent<bt::Image>())
        {
            // Runs from 1 down to coverAlpha: with 0.25, half way through it is 1 - 0.75 * 0.5 =
            // 0.625.
            image->color.a = 1.0f + (coverAlpha - 1.0f) * _fade;
        }
    }
    // Reached without a cover panel as well, so ready() still turns true.
    if (_fade >= 1.0f)
    {
        _stage = Stage::Shown;
    }
}

void MenuBackdrop::moveCamera()
{
    bt::SceneObject* cam = camera.get();
    if (!cam)
    {
        return;
    }
    _angle += degreesPerSecond * bt::Time::unscaledDeltaTime();
    const float a = _angle * bt::math::DEG2RAD;
    // Angle 0 lies on the positive z side of the centre; with the defaults that is 48 units out
    // and 22 up.
    const bt::Vec3 at = centre + bt::Vec3(std::sin(a) * orbitRadius, orbitHeight, std::cos(a) * orbitRadius);
    cam->transform().setPosition(at);
    // Looks past the middle, a little along the way it turns: the streets slide by below.
    const float ahead = a + 0.5f;
    // Done after the move, since the direction depends on where the camera now stands. The target
    // is half a radian ahead, 0.4 * 48 = 19.2 units from the centre.
    cam->transform().lookAt(centre +
                            bt::Vec3(std::sin(ahead) * orbitRadius * 0.4f, 0.0f, std::cos(ahead) * orbitRadius * 0.4f));
}
} // namespace game
