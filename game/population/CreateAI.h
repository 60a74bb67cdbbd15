// Keeps the city alive around its own object: every few seconds it places a pedestrian on the
// walkable navigation mesh nearby and traffic cars on road nodes at medium distance, never next to
// another pedestrian, car or the player. Switched-off pedestrians and cars come back through the
// two pools and are reused before anything new is created; the number ever created is capped.
#pragma once

#include "engine/content/Template.h"
#include "engine/core/Core.h"

#include <string_view>
#include <vector>

namespace game
{
class CreateAI : public bt::Component
{
    BT_COMPONENT(CreateAI, bt::Component)
public:
    static constexpr float HUMAN_SOURCE_RADIUS = 100.0f; // random source around the spawner
    static constexpr float HUMAN_SEARCH_RADIUS = 100.0f; // nearest walkable point from the source
    static constexpr float CLEAR_RADIUS = 25.0f;         // nothing spawns this close to people or cars
    static constexpr float NODE_SEARCH_RADIUS = 150.0f;
    static constexpr float NODE_MIN_SQR = 10000.0f; // nodes strictly farther than 100 ...
    static constexpr float NODE_MAX_SQR = 39601.0f; // ... and nearer than 199
    static constexpr int POINTS_PER_NODE = 10;      // waypoint n starts its car at path point 10 n

    // The spawner of the loaded scene, and the containers new objects are put under.
    static inline bt::Ref<CreateAI> CREATE_AI;
    static inline bt::ObjectRef CROWD_CONTAINER;
    static inline bt::ObjectRef TRAFFIC_CONTAINER;

    float humanInstantiateTime = 2.0f;
    float vehicleInstantiateTime = 4.0f; // the wait is drawn from [t, 2t]
    bool createHumans = false;
    bool createVehicles = false;
    int32_t maxHumans = 0;   // pedestrians ever created
    int32_t maxVehicles = 0; // traffic cars ever created
    int32_t nodeMask = -1;   // layers of the road node colliders
    std::vector<bt::TemplateRef> humanTemplates;
    std::vector<bt::TemplateRef> vehicleTemplates;
    std::vector<bt::TemplateRef> tempHumanList;    // this cycle's unused pedestrian templates
    std::vector<bt::ObjectRef> availableHumanList; // switched-off pedestrians ready for reuse
    std::vector<bt::TemplateRef> tempVehicleList;
    std::vector<bt::ObjectRef> availableVehicleList;
    float vehicleTimer = 0.0f;
    float humanTimer = 0.0f;
    int32_t currentHumans = 0;   // never lowered
    int32_t currentVehicles = 0; // never lowered

    static void describe(bt::TypeBuilder<CreateAI>& t);

    // The path point index a node's name starts its car at: every "Waypoint " removed, the rest
    // trimmed and read as a decimal integer, times ten; 0 when it is no integer or does not fit.
    static int NodeStartIndex(std::string_view nodeName);

    void FillTempHumanList();
    void FillTempVehicleList();
    void CreateAIHuman();
    void CreateAIVehicle();
    void EnableVehicle(bt::Transform& currentNode);
    void ActivateCar(bt::SceneObject& car, bt::Transform& node);

    // Keeps a switched-off pedestrian (AiHuman) or traffic car (AIVehicle) for reuse.
    void takeBack(bt::SceneObject& object);

    void onStart() override;
    void onUpdate() override;

private:
    // A wrecked traffic car comes back for reuse; the player's own car and parked cars stay wrecks.
    void onCarWrecked(bt::SceneObject& car);
    // Something that a new pedestrian (or car) must keep clear of lies within 25 of the point.
    bool blocked(const bt::Vec3& point, bool humansBlock) const;
    // Takes a live entry out of a pool at a random index (entries whose object is gone are dropped).
    static bt::SceneObject* takeFromPool(std::vector<bt::ObjectRef>& pool);
    static bt::TemplateRef takeFromBag(std::vector<bt::TemplateRef>& bag);
};
} // namespace game
