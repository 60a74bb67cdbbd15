#include "game/flow/EnterExitPlayer.h"

#include "engine/core/Application.h"

#include "engine/physics/Physics.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Screen.h"
#include "engine/ui/Overlay.h"
#include "game/common/Controls.h"
#include "game/common/GameEvents.h"
#include "game/common/UiScale.h"
#include "game/flow/EnterExitCar.h"
#include "game/flow/EnterExitInput.h"
#include "game/flow/GameController.h"
#include "kits/vehicle/VehicleCamera.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleKitSettings.h"

#include <algorithm>

namespace game
{
namespace
{
void setActive(const bt::ObjectRef& ref, bool active)
{
    // A scene being torn down disables its components; objects on their way out stay as they are.
    bt::SceneObject* o = ref.get();
    if (o && !o->pendingDestroy())
    {
        o->setActive(active);
    }
}
} // namespace

BT_REGISTER_COMPONENT(EnterExitPlayer)

void EnterExitPlayer::describe(bt::TypeBuilder<EnterExitPlayer>& t)
{
    t.field("playerType", &EnterExitPlayer::playerType)
        .field("rootOfPlayer", &EnterExitPlayer::rootOfPlayer)
        .field("meshOfPlayer", &EnterExitPlayer::meshOfPlayer)
        .field("maxRayDistance", &EnterExitPlayer::maxRayDistance)
        .field("rayHeight", &EnterExitPlayer::rayHeight)
        .field("TPSCamera", &EnterExitPlayer::TPSCamera)
        .field("showGui", &EnterExitPlayer::showGui);
}

std::string EnterExitPlayer::promptText()
{
    // The player's get-in key when they remapped it, else the kit's enter/exit key.
    const PlayerControls* controls = PlayerControls::find();
    const std::string key =
        controls ? controls->promptKey("InOutCar") : bt::keyName(bt::VehicleKitSettings::get().enterExitKeyCode());
    return "Press ''" + key + "'' key to Get In";
}

void EnterExitPlayer::onCreate()
{
    // The car says when the player got in or out, and with which body.
    GameEvents& events = GameEvents::of(world());
    events.listen<PlayerEnteredCar>(*this,
                                    [this](PlayerEnteredCar& e)
                                    {
                                        if (isMine(e.body))
                                        {
                                            setOnFootMode(false);
                                        }
                                    });
    events.listen<PlayerLeftCar>(*this,
                                 [this](PlayerLeftCar& e)
                                 {
                                     if (isMine(e.body))
                                     {
                                         setOnFootMode(true);
                                     }
                                 });
}

// Play begins on foot.
void EnterExitPlayer::onEnable()
{
    if (!_began)
    {
        _began = true;
        setOnFootMode(true);
    }
}

bool EnterExitPlayer::isMine(const bt::SceneObject* body) const
{
    return body && (body == &object() || transform().isChildOf(body->transform()));
}

void EnterExitPlayer::setOnFootMode(bool onFoot)
{
    // For tools watching from outside (the browser page's status): walking or driving.
    bt::Application::setReadout("onFoot", onFoot ? "true" : "false");
    bt::Application::setReadout("driving", onFoot ? "false" : "true");
    if (onFoot)
    {
        bt::Application::setReadout("speed", "0"); // the driven car reports it while driving
    }
    setActive(TPSCamera, onFoot);
    if (GameController* controller = GameController::current(world()))
    {
        setActive(controller->tpsControls, onFoot);
        setActive(controller->carControls, !onFoot);
        if (!onFoot)
        {
            // The driving panel has its own get-out button; on foot, the next frame shows this one
            // again beside a car.
            setActive(controller->buttonGetInOutCar, false);
        }
    }
}

void EnterExitPlayer::onStart()
{
    if (!rootOfPlayer)
    {
        rootOfPlayer = transform().root().object().ref();
    }
    // Play begins on foot: the vehicle camera comes on when the player gets into a car.
    if (bt::VehicleCamera* camera = world().findObjectOfType<bt::VehicleCamera>())
    {
        camera->object().setActive(false);
    }
}

void EnterExitPlayer::onUpdate()
{
    const bt::Vec3 lift = playerType == PlayerType::TPS ? bt::Vec3(0, rayHeight, 0) : bt::Vec3(0.0f);
    bt::RaycastHit hit;
    bt::SceneObject* hitObject = nullptr;
    if (bt::Physics::raycast(transform().position() + lift, transform().forward(), hit, maxRayDistance,
                             bt::Layers::defaultRayMask()))
    {
        hitObject = hit.object();
    }
    showGui = hitObject && hitObject->getComponentInParent<EnterExitCar>();
    if (showGui && enterExitPressed())
    {
        tryEnter(*hitObject);
        if (!isActiveAndEnabled())
        {
            return; // in the car: the driving panel took over, with its own get-out button
        }
    }
    if (bt::VehicleKitSettings::get().isMobile())
    {
        if (GameController* controller = GameController::Instance.get())
        {
            setActive(controller->buttonGetInOutCar, showGui);
        }
    }
}

void EnterExitPlayer::tryEnter(bt::SceneObject& hitObject)
{
    bt::VehicleController* car = hitObject.getComponentInParent<bt::VehicleController>();
    if (!car)
    {
        return;
    }
    // The body first, so the car knows what to hide when it takes the player in.
    bt::sendMessage(car->object(), "Act2", meshOfPlayer, bt::Receiver::Optional);
    bt::sendMessage(car->object(), "Act", rootOfPlayer, bt::Receiver::Optional);
}

void EnterExitPlayer::onOverlay()
{
    if (!showGui || !bt::VehicleKitSettings::get().isKeyboard())
    {
        return;
    }
    const float w = static_cast<float>(bt::Screen::width());
    const float h = static_cast<float>(bt::Screen::height());
    drawPrompt(bt::Rect{w - w / 1.7f, h - h / 1.2f, 800.0f, 100.0f}, promptText());
}

void EnterExitPlayer::drawPrompt(const bt::Rect& area, const std::string& text)
{
    // The text scales with the screen inside the fixed rectangle, on a panel so it reads against the sky.
    bt::LabelStyle style;
    style.fontSize = UiScale::font(PROMPT_FONT);
    style.wrap = false;
    const bt::Vec2 size = bt::Draw2D::measureText(text, style.fontSize);
    const float pad = UiScale::px(10.0f);
    bt::Overlay::rect(bt::Rect{area.x, area.y, size.x + 2.0f * pad, size.y + 2.0f * pad}, PROMPT_BACKING);
    bt::Overlay::label(bt::Rect{area.x + pad, area.y + pad, std::max(area.width, size.x), size.y + pad}, text, style);
}
} // namespace game
