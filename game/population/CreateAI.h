// Keeps the city alive around its own object. On its first frame it fills its caps at once (cars on
// any road node in reach, pedestrians on any walkable point near it), so the streets are busy from
// the start; after that, every few seconds it places a pedestrian on the walkable navigation mesh
// nearby and traffic cars on road nodes at medium distance, never next to another pedestrian, car
// or the player, and never where the player's camera would see it appear. Switched-off pedestrians
// and cars come back through the two pools and are reused before anything new is created; the
// number made is capped, and a pedestrian killed gives its place back once its body is removed.
#pragma once

#include "engine/content/Template.h"
#include "engine/core/Core.h"
#include "engine/physics/Collider.h"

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
    // The first fill: pedestrians spread evenly over walkable points within this reach (inside what
    // the clean-up keeps), at least this far from the player and a step from anyone else.
    static constexpr float FILL_HUMAN_REACH = 140.0f;
    static constexpr float FILL_HUMAN_SNAP = 4.0f; // a drawn point this near the walkable mesh
    static constexpr float FILL_HUMAN_FROM_PLAYER = 10.0f;
    static constexpr float FILL_HUMAN_SPACE = 1.5f;
    static constexpr int FILL_TRIES_PER_HUMAN = 8;
    // About half the size of what appears, for the camera's view test.
    static constexpr float HUMAN_VIEW_RADIUS = 1.0f;
    static constexpr float CAR_VIEW_RADIUS = 3.0f;
    static constexpr float TRIM_INTERVAL = 1.0f; // how often a surplus over the live limits is sent back

    // The spawner of the loaded scene, and the containers new objects are put under.
    static inline bt::Ref<CreateAI> CREATE_AI;
    static inline bt::ObjectRef CROWD_CONTAINER;
    static inline bt::ObjectRef TRAFFIC_CONTAINER;

    float humanInstantiateTime = 2.0f;
    int32_t humanAttempts = 1; // pedestrian attempts each time the timer runs out
    // How far a new pedestrian keeps from the others (from cars and the player it keeps 25). A dense
    // crowd needs less: at 25 a street that has emptied takes in little more than one per 40 m.
    float humanSpacing = CLEAR_RADIUS;
    float vehicleInstantiateTime = 4.0f; // the wait is drawn from [t, 2t]
    bool createHumans = false;
    bool createVehicles = false;
    bool fillAtStart = true; // the first frame fills both caps at once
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
    int32_t currentHumans = 0;   // lowered only when a pedestrian made here is gone for good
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

    // How many pedestrians and cars may be out at once, below the caps (negative: up to the caps).
    // Lowering them sends the surplus that is out of the camera's view back to the pools, a few
    // each second, and keeps new ones from being placed; raising them lets the spawner fill up.
    void setLiveLimits(int32_t humans, int32_t vehicles);
    int32_t humanLimit() const { return _humanLimit; }
    int32_t vehicleLimit() const { return _vehicleLimit; }
    // Pedestrians and cars made here that are out now (neither pooled nor switched off).
    int32_t liveHumans() const;
    int32_t liveVehicles() const;

    void onStart() override;
    void onUpdate() override;

private:
    // The first frame's fill: every road node in reach clear of cars and the player gets a car, and
    // random walkable points away from the player get pedestrians, up to the caps.
    void fillTraffic();
    void fillCrowd();
    // Under the live limit (always, with none set).
    bool humanRoom() const;
    bool vehicleRoom() const;
    // Switches off and pools the surplus over the live limits that the camera does not see.
    void trimToLimits();
    static int32_t trimSurplus(std::vector<bt::ObjectRef>& made, std::vector<bt::ObjectRef>& pool, int32_t surplus,
                               float viewRadius);
    // A walkable point near the spawner, drawn from a random source within 100 of it (most near
    // it), or for the first fill evenly over its reach; false when none.
    bool walkablePointNear(bt::Vec3& point) const;
    bool walkablePointInReach(bt::Vec3& point) const;
    // Puts a pedestrian on the point: one from the pool, else a new one while under the cap.
    void placeHuman(const bt::Vec3& point);
    // A pedestrian made here and destroyed since (killed, its body removed) frees its place.
    void forgetGoneHumans();
    // A wrecked traffic car comes back for reuse; the player's own car and parked cars stay wrecks.
    void onCarWrecked(bt::SceneObject& car);
    // A car or the player lies within 25 of the point, or (for a new pedestrian) another pedestrian
    // within its spacing.
    bool blocked(const bt::Vec3& point, bool humansBlock) const;
    // Takes a live entry out of a pool at a random index (entries whose object is gone are dropped).
    static bt::SceneObject* takeFromPool(std::vector<bt::ObjectRef>& pool);
    static bt::TemplateRef takeFromBag(std::vector<bt::TemplateRef>& bag);

    bool _filled = false;
    std::vector<bt::ObjectRef> _madeHumans;
    std::vector<bt::ObjectRef> _madeVehicles;
    int32_t _humanLimit = -1;
    int32_t _vehicleLimit = -1;
    float _trimTimer = 0.0f;
    mutable std::vector<bt::Ref<bt::Collider>> _touching; // what a spawn point's test finds
};
} // namespace game
