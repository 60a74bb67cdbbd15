/*
 * Fills the streets around its own object with pedestrians and traffic cars, reusing pooled
 * objects before making new ones. Each update counts down two timers; when one runs out, places
 * are drawn, tested for room, nearby colliders and the player's view, and then filled. With
 * fillAtStart, the first update also fills the whole reach at once, without the view test. Cars
 * and people come back through takeBack, which only records them; the next placement moves and
 * wakes them. The containers and the current spawner are shared through CREATE_AI and its
 * companions, which other code such as the census reads.
 */
#include "game/population/CreateAI.h"

#include "engine/core/Profiler.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"
#include "game/common/GameEvents.h"
#include "game/common/SceneLinks.h"
#include "game/data/BasicFunctions.h"
#include "game/population/DistanceClearing.h"
#include "game/population/SpawnView.h"
#include "game/population/TrafficCarBehaviour.h"
#include "game/vehicles/CarColor.h"
#include "game/vehicles/CarComponents.h"
#include "kits/spline/SplineMover.h"
#include "kits/vehicle/VehicleController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

namespace game
{
namespace
{
constexpr std::string_view NODE_PREFIX = "Waypoint ";
constexpr const char* CROWD_NAME = "_CROWD_CONTAINER";
constexpr const char* TRAFFIC_NAME = "_TRAFFIC";

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view trimmed(std::string_view s)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front()))
    {
        s.remove_prefix(1);
    }
    while (!s.empty() && space(s.back()))
    {
        s.remove_suffix(1);
    }
    return s;
}

bool hasTag(const bt::Collider& c, std::string_view tag) { return c.compareTag(tag); }

// True for an empty or dead handle and also for an object already marked for destruction, which
// still resolves but must not be handed out again.
bool gone(const bt::ObjectRef& r) { return !r || r->pendingDestroy(); }

// Any collider with one of the tags touches the sphere. `touching` is the caller's buffer.
bool anyTagged(const bt::Vec3& centre, float radius, std::initializer_list<std::string_view> tags,
               std::vector<bt::Ref<bt::Collider>>& touching)
{
    bt::Physics::overlapSphere(centre, radius, touching);
    for (const bt::Ref<bt::Collider>& ref : touching)
    {
        const bt::Collider* c = ref.get();
        for (std::string_view tag : tags)
        {
            if (c && hasTag(*c, tag))
            {
                return true;
            }
        }
    }
    return false;
}

// Walks from the back, swapping each item with one at or before it; the upper bound of the integer
// range is exclusive. For 3 items, slot 2 swaps with one of 0 to 2, then slot 1 with 0 or 1. Empty
// and single-item lists are left alone.
template <class T> void shuffle(std::vector<T>& items)
{
    for (size_t i = items.size(); i > 1; --i)
    {
        const size_t j = static_cast<size_t>(bt::Random::range(0, static_cast<int>(i)));
        std::swap(items[i - 1], items[j]);
    }
}
} // namespace

BT_REGISTER_COMPONENT(CreateAI)

void CreateAI::describe(bt::TypeBuilder<CreateAI>& t)
{
    t.field("humanInstantiateTime", &CreateAI::humanInstantiateTime, bt::Range{0, 3600})
        .onePerObject()
        .field("humanAttempts", &CreateAI::humanAttempts, bt::Range{1, 100})
        .field("humanSpacing", &CreateAI::humanSpacing, bt::Range{0, 100})
        .field("vehicleInstantiateTime", &CreateAI::vehicleInstantiateTime, bt::Range{0.05, 3600})
        .field("createHumans", &CreateAI::createHumans)
        .field("createVehicles", &CreateAI::createVehicles)
        .field("fillAtStart", &CreateAI::fillAtStart)
        .field("maxHumans", &CreateAI::maxHumans, bt::Range{0, 1000})
        .field("maxVehicles", &CreateAI::maxVehicles, bt::Range{0, 200})
        .field("nodeMask", &CreateAI::nodeMask)
        .field("humanTemplates", &CreateAI::humanTemplates, bt::Range{1, 64})
        .field("vehicleTemplates", &CreateAI::vehicleTemplates, bt::Range{1, 64})
        .field("tempHumanList", &CreateAI::tempHumanList)
        .field("availableHumanList", &CreateAI::availableHumanList)
        .field("tempVehicleList", &CreateAI::tempVehicleList)
        .field("availableVehicleList", &CreateAI::availableVehicleList)
        .field("vehicleTimer", &CreateAI::vehicleTimer)
        .field("humanTimer", &CreateAI::humanTimer)
        .field("currentHumans", &CreateAI::currentHumans)
        .field("currentVehicles", &CreateAI::currentVehicles)
        .method("FillTempHumanList", &CreateAI::FillTempHumanList)
        .method("FillTempVehicleList", &CreateAI::FillTempVehicleList)
        .method("CreateAIHuman", &CreateAI::CreateAIHuman)
        .method("CreateAIVehicle", &CreateAI::CreateAIVehicle);
}

// Turns a node's name into the index on its path where a car starts: "Waypoint 12" gives 12 *
// POINTS_PER_NODE. A name that is not a whole number once the prefix is removed gives 0, the start
// of the path.
int CreateAI::NodeStartIndex(std::string_view nodeName)
{
    std::string rest(nodeName);
    // Searching resumes at the same place because the erase pulls the following text down to it.
    for (size_t at = rest.find(NODE_PREFIX); at != std::string::npos; at = rest.find(NODE_PREFIX, at))
    {
        rest.erase(at, NODE_PREFIX.size());
    }
    std::string_view digits = trimmed(rest);
    // std::from_chars accepts a minus sign but no plus, so a plus is taken off by hand.
    if (!digits.empty() && digits.front() == '+')
    {
        digits.remove_prefix(1);
    }
    int n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The number must use up all the text: "3 (1)" stops at the space and counts as no number.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    {
        return 0;
    }
    // A number that fits an integer but not ten times over is as unusable as no number.
    constexpr int LIMIT = std::numeric_limits<int>::max() / POINTS_PER_NODE;
    if (n > LIMIT || n < -LIMIT)
    {
        return 0;
    }
    return n * POINTS_PER_NODE;
}

void CreateAI::onStart()
{
    // The spawner that started last is the current one; onCarWrecked ignores the event in any
    // other.
    CREATE_AI = bt::Ref<CreateAI>(this);
    // The containers of an earlier scene were destroyed with it; their handles read none now.
    if (!CROWD_CONTAINER)
    {
        CROWD_CONTAINER = BasicFunctions::CreateContainerIfNotExists(world(), CROWD_NAME).ref();
    }
    humanTimer = 0.0f;
    FillTempHumanList();
    if (!TRAFFIC_CONTAINER)
    {
        TRAFFIC_CONTAINER = BasicFunctions::CreateContainerIfNotExists(world(), TRAFFIC_NAME).ref();
    }
    vehicleTimer = 0.0f;
    FillTempVehicleList();
    GameEvents::of(world()).listen<CarWrecked>(*this, [this](CarWrecked& e) { onCarWrecked(e.car); });
}

// Files the object under its kind by component; one with neither component is ignored. It is
// neither moved nor switched off here, so a caller that wants it out of sight must do that itself.
void CreateAI::takeBack(bt::SceneObject& object)
{
    // A wreck is pooled where it lies and may be cleared away later: one entry, or the pool would
    // hand the same car out twice.
    const auto keep = [&object](std::vector<bt::ObjectRef>& pool) {
        if (std::find(pool.begin(), pool.end(), object.ref()) == pool.end())
        {
            pool.push_back(object.ref());
        }
    };
    if (object.getComponent<AIVehicle>())
    {
        keep(availableVehicleList);
    }
    else if (object.getComponent<AiHuman>())
    {
        keep(availableHumanList);
    }
}

void CreateAI::onCarWrecked(bt::SceneObject& car)
{
    // Only the scene's spawner keeps the pools.
    if (CREATE_AI.get() != this)
    {
        return;
    }
    const SceneLinks* links = SceneLinks::Instance.get();
    // The player's car stays out of the pool, since EnableVehicle could otherwise take it and set
    // it down at a node as traffic.
    const bool playersOwn = links && links->player.get() == &car;
    if (!playersOwn && car.getComponent<AIVehicle>())
    {
        takeBack(car);
    }
}

void CreateAI::onUpdate()
{
    BT_PROFILE_SCOPE("spawner");
    const float dt = bt::Time::deltaTime();
    // A negative limit means none is set; with neither set, the periodic trim is skipped.
    if (_humanLimit >= 0 || _vehicleLimit >= 0)
    {
        _trimTimer -= dt;
        if (_trimTimer <= 0.0f)
        {
            trimToLimits();
            _trimTimer = TRIM_INTERVAL;
        }
    }
    if (fillAtStart && !_filled)
    {
        // Set before the filling and whatever the switches say, so turning on humans or vehicles
        // later does not bring a second fill; the timers below then do the work.
        _filled = true;
        if (createVehicles && !vehicleTemplates.empty())
        {
            fillTraffic();
        }
        if (createHumans && !humanTemplates.empty())
        {
            fillCrowd();
        }
    }
    if (createHumans && !humanTemplates.empty())
    {
        // The frame that spawns does not count down. With an interval of 0.5 and frames of 0.2 s
        // the timer reads 0.5, 0.3, 0.1, -0.1, and the next batch comes on the fourth frame after
        // the last.
        if (humanTimer <= 0.0f)
        {
            // Several at once where most are refused (out of sight, clear of cars): along the
            // city's edge half of every draw falls outside it.
            for (int32_t n = 0; n < std::max(1, humanAttempts); ++n)
            {
                CreateAIHuman();
            }
            humanTimer = humanInstantiateTime;
        }
        else
        {
            humanTimer -= dt;
        }
    }
    if (createVehicles && !vehicleTemplates.empty())
    {
        if (vehicleTimer <= 0.0f)
        {
            CreateAIVehicle();
            // The wait is drawn anew each time between one and two intervals: an interval of 2
            // gives 2 to 4 seconds.
            vehicleTimer = vehicleInstantiateTime + bt::Random::range(0.0f, vehicleInstantiateTime);
        }
        else
        {
            vehicleTimer -= dt;
        }
    }
}

void CreateAI::FillTempHumanList()
{
    // Appends one of each template to whatever is left in the bag. The placement code calls it
    // only when the bag is empty, so there each template is used once before any repeats.
    tempHumanList.insert(tempHumanList.end(), humanTemplates.begin(), humanTemplates.end());
}

void CreateAI::FillTempVehicleList()
{
    tempVehicleList.insert(tempVehicleList.end(), vehicleTemplates.begin(), vehicleTemplates.end());
}

// Removes a random entry and passes it to the caller, or gives null when nothing usable is left.
// Dead handles go first, so the entry drawn resolves to an object.
bt::SceneObject* CreateAI::takeFromPool(std::vector<bt::ObjectRef>& pool)
{
    // A pooled object destroyed since (a scene change, a careless caller) is no object to reuse.
    std::erase_if(pool, gone);
    if (pool.empty())
    {
        return nullptr;
    }
    const size_t i = static_cast<size_t>(bt::Random::range(0, static_cast<int>(pool.size())));
    bt::SceneObject* taken = pool[i].get();
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    return taken;
}

// Draws without putting back. The bag must not be empty; callers refill it first.
bt::TemplateRef CreateAI::takeFromBag(std::vector<bt::TemplateRef>& bag)
{
    const size_t i = static_cast<size_t>(bt::Random::range(0, static_cast<int>(bag.size())));
    bt::TemplateRef taken = bag[i];
    bag.erase(bag.begin() + static_cast<std::ptrdiff_t>(i));
    return taken;
}

// Cars and the player keep CLEAR_RADIUS free around the point; people, when they matter, only the
// humanSpacing radius. Both tests share one buffer, the second overwriting the first's result.
bool CreateAI::blocked(const bt::Vec3& point, bool humansBlock) const
{
    if (anyTagged(point, CLEAR_RADIUS, {"VehicleCollider", "Player"}, _touching))
    {
        return true;
    }
    return humansBlock && anyTagged(point, humanSpacing, {"Human"}, _touching);
}

void CreateAI::forgetGoneHumans()
{
    const size_t before = _madeHumans.size();
    std::erase_if(_madeHumans, gone);
    // People destroyed since the last check free their places under maxHumans: with 10 counted and
    // 3 of them gone, 7 remain and three new ones may be made.
    currentHumans = std::max(0, currentHumans - static_cast<int32_t>(before - _madeHumans.size()));
}

bool CreateAI::walkablePointNear(bt::Vec3& point) const
{
    const bt::Vec3 source = transform().position() + bt::Random::insideUnitSphere() * HUMAN_SOURCE_RADIUS;
    bt::NavMesh& mesh = bt::NavMesh::get();
    const int walkable = mesh.areaFromName("Walkable");
    // The sign test must come first: shifting by a negative area number is undefined. Area 0 gives
    // mask 1.
    return walkable >= 0 && mesh.samplePosition(source, point, HUMAN_SEARCH_RADIUS, 1u << walkable);
}

bool CreateAI::walkablePointInReach(bt::Vec3& point) const
{
    const float angle = bt::Random::range(0.0f, 2.0f * bt::math::PI);
    // Area grows with the square of the radius, so the root keeps the centre from crowding: a draw
    // of 0.25 gives half the reach, and a quarter of the draws land in that inner half, which is a
    // quarter of the disc.
    const float distance = FILL_HUMAN_REACH * std::sqrt(bt::Random::range(0.0f, 1.0f)); // even over the disc
    const bt::Vec3 source = transform().position() + bt::Vec3(std::cos(angle), 0.0f, std::sin(angle)) * distance;
    bt::NavMesh& mesh = bt::NavMesh::get();
    const int walkable = mesh.areaFromName("Walkable");
    return walkable >= 0 && mesh.samplePosition(source, point, FILL_HUMAN_SNAP, 1u << walkable);
}

// A pooled pedestrian is used first and leaves currentHumans alone, as it was counted when made;
// only a new one raises the count, up to maxHumans.
void CreateAI::placeHuman(const bt::Vec3& point)
{
    if (bt::SceneObject* human = takeFromPool(availableHumanList))
    {
        // Moved before it is switched on, so it does not wake at the place where it was put away.
        human->transform().setPositionAndRotation(point, bt::Quat(1, 0, 0, 0));
        human->setActive(true);
        return;
    }
    if (currentHumans < maxHumans)
    {
        if (tempHumanList.empty())
        {
            FillTempHumanList();
        }
        const bt::TemplateRef chosen = takeFromBag(tempHumanList);
        ++currentHumans;
        if (bt::SceneObject* human = bt::instantiate(chosen, point, bt::Quat(1, 0, 0, 0), CROWD_CONTAINER.get()))
        {
            _madeHumans.push_back(human->ref());
        }
    }
}

// One attempt at one random point, with no retry; onUpdate makes several attempts per batch
// instead.
void CreateAI::CreateAIHuman()
{
    forgetGoneHumans();
    std::erase_if(availableHumanList, gone);
    if ((availableHumanList.empty() && currentHumans >= maxHumans) || !humanRoom())
    {
        return;
    }
    bt::Vec3 point;
    // The point is written by the first test, so the order matters: the other two read it.
    if (!walkablePointNear(point) || blocked(point, true) || SpawnView::seen(world(), point, HUMAN_VIEW_RADIUS))
    {
        return;
    }
    placeHuman(point);
}

void CreateAI::fillCrowd()
{
    forgetGoneHumans();
    std::erase_if(availableHumanList, gone);
    // The budget of tries ends the loop even when every point is refused, as on a mesh too small
    // for the crowd. A maxHumans of zero or less allows no tries.
    for (int tries = FILL_TRIES_PER_HUMAN * std::max(0, maxHumans);
         tries > 0 && (!availableHumanList.empty() || currentHumans < maxHumans) && humanRoom(); --tries)
    {
        bt::Vec3 point;
        if (walkablePointInReach(point) && !anyTagged(point, FILL_HUMAN_FROM_PLAYER, {"Player"}, _touching) &&
            !anyTagged(point, FILL_HUMAN_SPACE, {"Human", "VehicleCollider"}, _touching))
        {
            placeHuman(point);
        }
    }
}

// One call can place several cars, one at each suitable node; EnableVehicle checks room and
// clearance again for each, so cars placed earlier in the pass count against the limits.
void CreateAI::CreateAIVehicle()
{
    std::erase_if(availableVehicleList, gone);
    std::erase_if(_madeVehicles, gone);
    if ((availableVehicleList.empty() && currentVehicles == maxVehicles) || !vehicleRoom())
    {
        return;
    }
    const bt::Vec3 centre = transform().position();
    const std::vector<bt::Ref<bt::Collider>> nodes =
        bt::Physics::overlapSphere(centre, NODE_SEARCH_RADIUS, static_cast<uint32_t>(nodeMask));
    for (const bt::Ref<bt::Collider>& ref : nodes)
    {
        bt::Collider* node = ref.get();
        if (!node)
        {
            continue;
        }
        const bt::Vec3 at = node->transform().position();
        // Compared as squares to avoid the root: a node 30 across and 40 along is at 2500, meaning
        // 50 units. Only nodes in the ring between the two limits, and out of view, are used.
        const float d2 = bt::math::sqrLength(at - centre);
        if (d2 < NODE_MAX_SQR && d2 > NODE_MIN_SQR && !SpawnView::seen(world(), at, CAR_VIEW_RADIUS))
        {
            EnableVehicle(node->transform());
        }
    }
}

// Unlike CreateAIVehicle it accepts nodes at any distance within the search radius and does not
// ask whether they are in view.
void CreateAI::fillTraffic()
{
    std::erase_if(availableVehicleList, gone);
    // In random order, so the cars spread over the whole reach instead of the query's first nodes.
    std::vector<bt::Ref<bt::Collider>> nodes =
        bt::Physics::overlapSphere(transform().position(), NODE_SEARCH_RADIUS, static_cast<uint32_t>(nodeMask));
    shuffle(nodes);
    for (const bt::Ref<bt::Collider>& ref : nodes)
    {
        if ((availableVehicleList.empty() && currentVehicles >= maxVehicles) || !vehicleRoom())
        {
            return;
        }
        if (bt::Collider* node = ref.get())
        {
            EnableVehicle(node->transform()); // refuses nodes within 25 of a car or the player
        }
    }
}

void CreateAI::EnableVehicle(bt::Transform& currentNode)
{
    if (!vehicleRoom() || blocked(currentNode.position(), false)) // pedestrians do not block a car
    {
        return;
    }
    // Pooled cars come before the maxVehicles test because they already count towards it; at the
    // maximum, reuse is the only way a car appears.
    if (bt::SceneObject* car = takeFromPool(availableVehicleList))
    {
        car->transform().setPositionAndRotation(currentNode.position(), bt::Quat(1, 0, 0, 0));
        car->setActive(true);
        ActivateCar(*car, currentNode);
        if (CarComponents* parts = car->getComponent<CarComponents>())
        {
            if (bt::SceneObject* driver = parts->driver.get())
            {
                // Done for reused cars only; a newly made one keeps its driver as the template has
                // it.
                driver->setActive(false);
            }
        }
        return;
    }
    if (currentVehicles >= maxVehicles)
    {
        return;
    }
    if (tempVehicleList.empty())
    {
        FillTempVehicleList();
    }
    const bt::TemplateRef chosen = takeFromBag(tempVehicleList);
    ++currentVehicles;
    if (bt::SceneObject* car =
            bt::instantiate(chosen, currentNode.position(), bt::Quat(1, 0, 0, 0), TRAFFIC_CONTAINER.get()))
    {
        _madeVehicles.push_back(car->ref());
        ActivateCar(*car, currentNode);
    }
}

// Puts a car into its traffic state, whatever state it was pooled in: repainted, on the node's
// path, with its traffic behaviour on and its own driving off.
void CreateAI::ActivateCar(bt::SceneObject& car, bt::Transform& node)
{
    if (CarColor* paint = car.getComponent<CarColor>())
    {
        paint->ChangeColor();
    }
    if (bt::SplineMover* mover = car.getComponent<bt::SplineMover>())
    {
        mover->setEnabled(true);
        // The path is the node's parent object, and the node's name gives the starting point on
        // it. A node without a parent passes an empty path.
        bt::SceneObject* pathObject = node.parent() ? &node.parent()->object() : nullptr;
        mover->setPath(pathObject ? pathObject->ref() : bt::ObjectRef(), NodeStartIndex(node.object().name()));
        mover->startMove();
    }
    else
    {
        // Without a mover the car cannot follow a path. Destruction is deferred, so the steps
        // below still work on a live object.
        bt::destroy(car);
    }
    if (TrafficCarBehaviour* traffic = car.getComponent<TrafficCarBehaviour>())
    {
        traffic->setEnabled(true);
        traffic->resetForTraffic(); // a car pooled while stopped or physical would never brake again
    }
    if (bt::BoxCollider* box = car.getComponent<bt::BoxCollider>())
    {
        box->setEnabled(true);
    }
    if (bt::VehicleController* controller = car.getComponent<bt::VehicleController>())
    {
        controller->setEnabled(false);
    }
    if (bt::RigidBody* body = car.getComponent<bt::RigidBody>())
    {
        // The spline mover carries the car, so its body must not be pushed about by forces and
        // gravity at the same time.
        body->setKinematic(true);
    }
}
} // namespace game
