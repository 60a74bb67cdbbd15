// What happens in play that other parts of the game react to, told without knowing who listens:
// the part that makes it happen publishes the event, and the parts that care listen for its kind.
// This is how lower folders tell higher ones (a wrecked car tells the getting-in code to put the
// player out, and the spawner to take the car back), so includes only ever point down.
// Handlers run at once, in the order they started listening; a listener that is gone is skipped.
#pragma once

#include "engine/core/Core.h"
#include "game/common/GameOptions.h"

#include <functional>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace game
{
// The player has just been put into the car, the on-foot body hidden (none when the car was given
// no body): the play mode turns to driving.
struct PlayerEnteredCar
{
    bt::SceneObject& car;
    bt::SceneObject* body;
};

// The player has just got out of the car (or was thrown out of it), the body shown again: the play
// mode turns back to on foot.
struct PlayerLeftCar
{
    bt::SceneObject& car;
    bt::SceneObject* body;
};

// The car has been swapped for its wreck and is about to be switched off: whoever is inside must
// get out now, and a traffic car may go back to the spawner.
struct CarWrecked
{
    bt::SceneObject& car;
};

// The car has crashed into something hard (a wall, a post, another car), or a crash under way has
// just turned out harder than first felt. One impact is one crash however many colliders touch:
// `strength` (0..1) is what this report adds to the crash, so a camera shaken by each report's
// strength shakes once per impact. `impactSpeed` is the crash's closing speed so far, m/s.
struct CarCrashed
{
    bt::SceneObject& car;
    float impactSpeed = 0.0f;
    float strength = 0.0f;
    bt::Vec3 point{0.0f};
};

// Something blew up (a car's wreck as it appears): `radius` is how far its push reaches, the blast
// is heard much farther (a crowd runs from it).
struct ExplosionWentOff
{
    bt::SceneObject& source;
    bt::Vec3 centre{0.0f};
    float radius = 0.0f;
};

// The options menu asks which on-foot camera is in use, or to switch to the other one first. The
// scene's camera choice answers (inUse set); with none, the options go by the saved choice alone.
struct OnFootCameraAsked
{
    bool switchToOther = false;
    std::optional<OnFootCamera> inUse;
};

class GameEvents : public bt::System
{
public:
    explicit GameEvents(bt::World&) {}
    static GameEvents& of(bt::World& world) { return world.system<GameEvents>(); }

    // The owner's handler for events of kind E, for as long as the owner lives.
    template <class E> void listen(bt::Component& owner, std::function<void(E&)> handler)
    {
        std::vector<Listener>& list = _listeners[std::type_index(typeid(E))];
        if (_delivering == 0)
        {
            dropGone(list); // cars come and go all game; their listeners must not pile up
        }
        list.push_back({bt::ComponentRef(&owner), [h = std::move(handler)](void* e) { h(*static_cast<E*>(e)); }});
    }

    // A handler for as long as the world lives, for a service of the world (a system) that no
    // scene object owns.
    template <class E> void listenForWorld(std::function<void(E&)> handler)
    {
        _listeners[std::type_index(typeid(E))].push_back(
            {bt::ComponentRef(), [h = std::move(handler)](void* e) { h(*static_cast<E*>(e)); }, true});
    }

    template <class E> void publish(E& event) { deliver(std::type_index(typeid(E)), &event); }
    template <class E> void publish(E&& event) { deliver(std::type_index(typeid(E)), &event); }

private:
    struct Listener
    {
        bt::ComponentRef owner;
        std::function<void(void*)> call;
        bool forWorld = false; // no owner: it lasts as long as the world
    };
    void deliver(std::type_index kind, void* event);
    static void dropGone(std::vector<Listener>& list);

    std::unordered_map<std::type_index, std::vector<Listener>> _listeners;
    int _delivering = 0; // gone listeners are dropped only outside a delivery
};
} // namespace game
