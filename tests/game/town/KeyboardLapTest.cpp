// A lap of the town's road loop driven by a simple driver, once steering with a stick and once with
// the steering keys (all or nothing): the keyboard lap must come close to the stick's.
#include "engine/content/SceneManager.h"
#include "engine/content/Template.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "game/flow/EnterExitCar.h"
#include "game/flow/GameController.h"
#include "kits/input/InputKit.h"
#include "kits/spline/SplinePath.h"
#include "kits/vehicle/VehicleController.h"
#include "tests/support/SceneFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace game
{
namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr size_t REACTION_FRAMES = 8;

class KeyboardLapTest : public bt::test::SceneFixture
{
protected:
    ~KeyboardLapTest() override
    {
        bt::Material::clearShared();
        bt::Layers::reset();
    }

    // Loads the town, seats the player in the spawned car and puts it on the loop's first point.
    bt::VehicleController& carOnTheLoop()
    {
        std::vector<std::string> errors;
        EXPECT_TRUE(bt::SceneManager::loadProject(errors)) << (errors.empty() ? "" : errors.front());
        bt::Templates::clearCache();
        EXPECT_TRUE(bt::SceneManager::loadSceneNow(*world, "town"));
        step(2);
        const bt::SplinePath* path = nullptr;
        for (bt::SplinePath* p : world->findObjectsOfType<bt::SplinePath>())
        {
            path = (!path || p->object().name() == "TrafficLoop") ? p : path;
        }
        EXPECT_NE(path, nullptr);
        loop = path ? path->points() : std::vector<bt::Vec3>{};
        GameController* game = GameController::current(*world);
        bt::SceneObject* car = game ? game->player.get() : nullptr;
        if (!car || loop.size() < 4)
        {
            throw std::runtime_error("no car or no road loop in the town");
        }
        EnterExitCar& entry = *car->getComponent<EnterExitCar>();
        entry.player = object("/Player").ref();
        entry.mesh = object("/Player/Body").ref();
        entry.GetIn();
        car->transform().setPositionAndRotation(loop[0] + bt::Vec3(0, 0.05f, 0),
                                                bt::math::lookRotation(flat(loop[1] - loop[0])));
        step(30); // settle on the springs
        return *car->getComponent<bt::VehicleController>();
    }

    static bt::Vec3 flat(bt::Vec3 v) { return bt::Vec3(v.x, 0.0f, v.z); }

    // Degrees from the car's heading to the point, positive to the right.
    static float bearing(const bt::Transform& car, const bt::Vec3& point)
    {
        const bt::Vec3 f = flat(car.forward());
        const bt::Vec3 to = flat(point - car.position());
        return std::atan2(f.z * to.x - f.x * to.z, glm::dot(f, to)) * bt::math::RAD2DEG;
    }

    // The loop point `metres` ahead of point i.
    size_t ahead(size_t i, float metres) const
    {
        size_t j = i;
        for (float d = 0.0f; d < metres;)
        {
            const size_t next = (j + 1) % loop.size();
            d += glm::distance(loop[j], loop[next]);
            j = next;
        }
        return j;
    }

    void hold(const std::string& keys)
    {
        if (keys == _held)
        {
            return;
        }
        _held = keys;
        std::string text;
        for (char k : keys)
        {
            text += std::string("1-100000 key ") + k + "\n";
        }
        std::string error;
        auto script = bt::InputScript::parse(text, error);
        ASSERT_TRUE(script) << error;
        world->system<bt::Input>().play(*script);
    }

    // Drives one lap; its time in seconds (or a large value when it does not finish in time).
    float lap(bool keys)
    {
        bt::VehicleController& car = carOnTheLoop();
        const bt::Transform& t = car.transform();
        size_t nearest = 0;
        size_t passed = 0;
        std::vector<float> steering;
        for (int frame = 1; frame * DT < 120.0f; ++frame)
        {
            // Follow the loop: the nearest point not far from the last one found.
            for (size_t k = 1; k < 15; ++k)
            {
                const size_t next = (nearest + 1) % loop.size();
                if (glm::distance(flat(loop[next]), flat(t.position())) >
                    glm::distance(flat(loop[nearest]), flat(t.position())))
                {
                    break;
                }
                nearest = next;
                ++passed;
            }
            if (passed >= loop.size())
            {
                hold("");
                bt::InputKit::setAxis("Horizontal", 0.0f);
                return frame * DT;
            }
            const float speed = car.speedKmh();
            const float aim = bearing(t, loop[ahead(nearest, 6.0f + speed / 3.6f * 0.5f)]);
            const float corner = std::abs(bearing(t, loop[ahead(nearest, 30.0f)]));
            // The same speeds for both drivers: brisk on the straights, gentler into the corners.
            const float wanted = corner > 20.0f ? 40.0f : 75.0f;
            std::string held = speed > wanted + 8.0f ? "s" : (speed < wanted ? "w" : "");
            // A player reacts a tenth of a second or so late, with a key or with a stick.
            steering.push_back(keys ? (aim > 2.0f ? 1.0f : (aim < -2.0f ? -1.0f : 0.0f))
                                    : std::clamp(aim / 20.0f, -1.0f, 1.0f));
            const float steer =
                steering.size() > REACTION_FRAMES ? steering[steering.size() - 1 - REACTION_FRAMES] : 0.0f;
            if (keys)
            {
                held += steer > 0.0f ? "d" : (steer < 0.0f ? "a" : "");
            }
            else
            {
                bt::InputKit::setAxis("Horizontal", steer);
            }
            hold(held);
            step(1, DT);
        }
        return 1000.0f;
    }

    std::vector<bt::Vec3> loop;
    std::string _held = "-";
};

TEST_F(KeyboardLapTest, AKeyboardLapOfTheTownLoopTakesAtMostAQuarterLongerThanAStickLap)
{
    const float stick = lap(false);
    world.reset();
    world = std::make_unique<bt::World>();
    _held = "-";
    const float keyboard = lap(true);
    ASSERT_LT(stick, 100.0f) << "the stick lap finishes";
    EXPECT_LT(keyboard, stick * 1.25f) << "keyboard " << keyboard << " s, stick " << stick << " s";
    std::cout << "lap: stick " << stick << " s, keyboard " << keyboard << " s\n";
}
} // namespace
} // namespace game
