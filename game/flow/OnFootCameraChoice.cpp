/*
 * Decides which of two on-foot cameras is in use and passes the decision on to everything that
 * depends on it. Requests come from choose, from the OnFootCameraAsked event and from a change of
 * touch state seen in onUpdate, and they all end in apply. There current() is worked out afresh
 * from the saved option, the scene default and the device, so an option has to be saved before
 * apply runs.
 */
#include "game/flow/OnFootCameraChoice.h"

#include "engine/input/Input.h"
#include "game/cameras/MobileCamera.h"
#include "game/common/GameEvents.h"
#include "game/flow/EnterExitPlayer.h"
#include "game/flow/GameController.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/TouchController.h"
#include "kits/vehicle/VehicleKitSettings.h"

namespace game
{
namespace
{
void setActive(const bt::ObjectRef& ref, bool active)
{
    bt::SceneObject* o = ref.get();
    // Leaves alone an object that is being destroyed or already has the wanted state, so apply can
    // be run repeatedly.
    if (o && !o->pendingDestroy() && o->activeSelf() != active)
    {
        o->setActive(active);
    }
}
} // namespace

BT_REGISTER_COMPONENT(OnFootCameraChoice)

bool isTouchDevice() { return bt::Input::touchFirst() || bt::VehicleKitSettings::get().isMobile(); }

void OnFootCameraChoice::describe(bt::TypeBuilder<OnFootCameraChoice>& t)
{
    t.field("thirdPersonCamera", &OnFootCameraChoice::thirdPersonCamera)
        .field("mobileCamera", &OnFootCameraChoice::mobileCamera)
        .field("player", &OnFootCameraChoice::player)
        .field("defaultCamera", &OnFootCameraChoice::defaultCamera);
}

OnFootCamera OnFootCameraChoice::current() const
{
    if (const std::optional<OnFootCamera> saved = GameOptions::camera())
    {
        return *saved;
    }
    switch (defaultCamera)
    {
    case DefaultOnFootCamera::ThirdPerson:
        return OnFootCamera::ThirdPerson;
    case DefaultOnFootCamera::Mobile:
        return OnFootCamera::Mobile;
    case DefaultOnFootCamera::ByDevice:
        // ByDevice leaves the switch and is settled by the touch test below.
        break;
    }
    return isTouchDevice() ? OnFootCamera::Mobile : OnFootCamera::ThirdPerson;
}

void OnFootCameraChoice::choose(OnFootCamera camera)
{
    // Saved first, because apply reads the choice back through current().
    GameOptions::setCamera(camera);
    apply();
}

EnterExitPlayer* OnFootCameraChoice::findPlayer()
{
    if (!player)
    {
        // The body is switched off while driving, so inactive players count too.
        for (EnterExitPlayer* p : world().eachInactiveToo<EnterExitPlayer>())
        {
            // The first one found is kept in player, so later calls need no search.
            player = bt::Ref<EnterExitPlayer>(p);
            break;
        }
    }
    return player.get();
}

void OnFootCameraChoice::onCreate()
{
    GameEvents::of(world()).listen<OnFootCameraAsked>(
        *this,
        [this](OnFootCameraAsked& asked)
        {
            // The first choice in the scene answers, as long as it is in play.
            if (asked.inUse || !object().activeInHierarchy() || pendingDestroy())
            {
                return;
            }
            if (asked.switchToOther)
            {
                choose(current() == OnFootCamera::Mobile ? OnFootCamera::ThirdPerson : OnFootCamera::Mobile);
            }
            // Read after the switch, so the asker learns the new camera and not the one it left.
            asked.inUse = current();
        });
    apply();
}

void OnFootCameraChoice::onUpdate()
{
    // The first finger on a desktop makes it a touch device: the default camera changes at once.
    if (isTouchDevice() != _appliedForTouch)
    {
        apply();
    }
}

void OnFootCameraChoice::apply()
{
    // Noted before the early return below; otherwise a missing camera would be logged again every
    // frame by onUpdate.
    _appliedForTouch = isTouchDevice();
    const bool mobile = current() == OnFootCamera::Mobile;
    const bt::ObjectRef& chosen = mobile ? mobileCamera : thirdPersonCamera;
    const bt::ObjectRef& other = mobile ? thirdPersonCamera : mobileCamera;
    // Returns before anything is switched, so the other camera is not turned off with nothing to
    // replace it.
    if (!chosen)
    {
        bt::Log::error("OnFootCameraChoice on " + bt::objectPathOf(&object()) + " has no " +
                       (mobile ? "mobile" : "third-person") + " camera to switch to");
        return;
    }
    EnterExitPlayer* onFoot = findPlayer();
    // While driving the body is switched off, so walking is false and both cameras stay off. With
    // no player at all the chosen one is shown.
    const bool walking = onFoot && onFoot->isActiveAndEnabled();
    // Off before on, so the two cameras are not active together even for a moment.
    setActive(other, false);
    setActive(chosen, walking || !onFoot);
    if (!onFoot)
    {
        return;
    }
    // Handed over while driving too, ready for the next get-out.
    onFoot->TPSCamera = chosen;
    if (GameController* controller = GameController::current(world()))
    {
        controller->tpsCamera = chosen;
    }
    bt::SceneObject& root = onFoot->transform().root().object();
    bt::CombatCharacter* character = root.getComponentInChildren<bt::CombatCharacter>(true);
    if (bt::TouchController* touch = root.getComponent<bt::TouchController>())
    {
        touch->setEnabled(mobile); // it aims by itself; behind the shoulder the camera aims
    }
    bt::SceneObject* mobileObject = mobileCamera.get();
    MobileCamera* high = mobileObject ? mobileObject->getComponent<MobileCamera>() : nullptr;
    // Fills only an empty target; one set in the scene is kept.
    if (high && !high->Target && character)
    {
        high->Target = bt::Ref<bt::CombatCharacter>(character);
    }
}
} // namespace game
