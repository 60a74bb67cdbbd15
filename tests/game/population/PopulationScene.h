// A content folder of its own for the city population tests: tiny pedestrian and traffic car
// templates, and helpers to build a spawner scene around them.
#pragma once

#include "engine/content/Assets.h"
#include "engine/content/Template.h"
#include "engine/core/Core.h"
#include "game/flow/GameController.h"
#include "game/population/CreateAI.h"
#include "tests/support/SceneFixture.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace game::test
{
// Serves as the layer of the road nodes and, as 1 << 13 = 8192, as the spawner's nodeMask. Using
// the one constant for both keeps the nodes visible to the spawner's search.
constexpr int NODE_LAYER = 13;

// A traffic car as the spawner expects it: spline mover, traffic behaviour, box trigger, vehicle
// controller, kinematic body, one "VehicleCollider" two levels down, paint, a driver, clean-up.
inline std::string trafficCar(const std::string& name)
{
    // The name is pasted into the JSON as it is, so it must hold no quotes or backslashes. The
    // trigger box spans z from 2.3 to 4.7 and the body collider ends at 2.25, so the trigger
    // begins just ahead of the car. The driver starts inactive, which lets a test see when he
    // takes his seat.
    return R"({"name": ")" + name + R"(", "layer": 9, "components": [
        {"type": "RigidBody", "mass": 1300, "isKinematic": true},
        {"type": "VehicleController"},
        {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.7, 3.5], "size": [1.8, 1, 2.4]},
        {"type": "SplineMover", "speed": 8},
        {"type": "TrafficCarBehaviour"},
        {"type": "AIVehicle"},
        {"type": "CarComponents", "driver": "/Seat/Driver", "sitPointDriver": "/Seat"},
        {"type": "CarColor", "body": "/Body/Shell:MeshRenderer", "colors": [[1, 0, 0, 1]]}],
      "children": [
        {"name": "Body", "children": [
          {"name": "Collider", "tag": "VehicleCollider", "layer": 9, "position": [0, 0.9, 0],
           "components": [{"type": "BoxCollider", "size": [1.8, 1.2, 4.5]}]},
          {"name": "Shell", "components": [{"type": "MeshRenderer", "mesh": "Box"}]}]},
        {"name": "Seat", "children": [{"name": "Driver", "active": false}]}]})";
}

inline std::string pedestrian(const std::string& name)
{
    // The capsule is 1.8 high around a centre at 0.9, so the origin lies at the feet. There is no
    // agent or walking component, so a spawned pedestrian has nothing here to walk with.
    return R"({"name": ")" + name + R"(", "tag": "Human", "layer": 11, "components": [
        {"type": "RigidBody", "isKinematic": true},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "AiHuman"}]})";
}

class PopulationScene : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run side by side out of each other's folder.
        // Tests in one process share the name, which works because TearDown removes the folder
        // each time.
        _dir = ::testing::TempDir() + "/bt_population_" + std::to_string(::getpid());
        std::filesystem::create_directories(_dir + "/templates/traffic");
        std::filesystem::create_directories(_dir + "/templates/people");
        for (const char* n : {"red", "green", "blue"})
        {
            write("templates/traffic/" + std::string(n) + ".json", trafficCar(n));
            write("templates/people/" + std::string(n) + ".json", pedestrian(n));
        }
        // Must be read before the next line replaces it, since TearDown restores this value.
        _savedDir = bt::Content::directory();
        bt::Content::setDirectory(_dir);
        // Templates cached from another content folder could otherwise be handed out in place of
        // the files just written.
        bt::Templates::clearCache();
        bt::Random::seed(7);
    }
    void TearDown() override
    {
        // Restores the directory and empties the cache, so that later tests do not see these tiny
        // templates.
        bt::Content::setDirectory(_savedDir);
        bt::Templates::clearCache();
        std::filesystem::remove_all(_dir);
    }
    // Replaces a file of the same name. The folder must exist already, because fopen does not
    // create it; SetUp makes the two that are needed.
    void write(const std::string& relative, const std::string& text)
    {
        FILE* f = std::fopen((_dir + "/" + relative).c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }

    // The player's car as the controller's `player`, the spawner on its own object, and `extra`
    // objects (a JSON list body, may be empty).
    void loadCity(const std::string& spawner, const std::string& extra, bt::Vec3 playerCar = bt::Vec3(0.0f))
    {
        const std::string car = "[" + std::to_string(playerCar.x) + ", " + std::to_string(playerCar.y) + ", " +
                                std::to_string(playerCar.z) + "]";
        // `spawner` is the JSON of the component and `extra` goes behind the last object. The
        // comma is added just when `extra` has text, since a trailing comma would not be valid
        // JSON. The Spawner object has no position of its own, so moving the player's car does not
        // move it.
        load(R"({"objects": [
            {"name": "PlayerCar", "position": )" +
             car + R"(},
            {"name": "GameController", "components": [{"type": "GameController", "player": "/PlayerCar"}]},
            {"name": "Spawner", "components": [)" +
             spawner + R"(]})" + (extra.empty() ? "" : ", " + extra) + "]}");
    }

    // Looked up anew on each call, so it stays right after a reload. A reference kept across
    // clearScene would not.
    CreateAI& spawner() { return component<CreateAI>("/Spawner"); }

    // A road node on the node layer: a trigger sphere, child of a path object.
    static std::string path(const std::string& name, const std::string& nodes)
    {
        return R"({"name": ")" + name + R"(", "components": [{"type": "SplinePath", "closed": true}], "children": [)" +
               nodes + "]}";
    }
    static std::string node(int number, bt::Vec3 at)
    {
        return R"({"name": "Waypoint )" + std::to_string(number) + R"(", "layer": )" + std::to_string(NODE_LAYER) +
               R"(, "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) +
               R"(], "components": [{"type": "SphereCollider", "radius": 0.3, "isTrigger": true}]})";
    }
    // A spawner of traffic only; `fill` lets its first frame fill the cap at once (otherwise its
    // first frame makes the one ordinary attempt, as every later one).
    static std::string trafficSpawner(int maxVehicles, const std::string& templates = R"(["traffic/red"])",
                                      bool fill = false)
    {
        return R"({"type": "CreateAI", "createVehicles": true, "maxVehicles": )" + std::to_string(maxVehicles) +
               R"(, "fillAtStart": )" + (fill ? "true" : "false") + R"(, "nodeMask": )" +
               std::to_string(1 << NODE_LAYER) + R"(, "vehicleTemplates": )" + templates + "}";
    }

    std::vector<bt::SceneObject*> traffic()
    {
        std::vector<bt::SceneObject*> cars;
        // Before the first spawner has run, or after the scene is cleared, there is no container
        // and the result is an empty list.
        if (bt::SceneObject* c = CreateAI::TRAFFIC_CONTAINER.get())
        {
            for (bt::Transform* t : c->transform().children())
            {
                cars.push_back(&t->object());
            }
        }
        return cars;
    }

private:
    std::string _dir;
    std::string _savedDir;
};
} // namespace game::test
