// Finding components by kind: World::each<T>() and the searches built on it give the live
// components of T and of kinds derived from it, in creation order, whatever order their kinds
// first appeared in.
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace bt::test
{
// Not a component: a face some components show.
class Honks
{
public:
    virtual ~Honks() = default;
};

class Vehicle : public Component
{
    BT_COMPONENT(Vehicle, Component)
};
BT_REGISTER_COMPONENT(Vehicle)

class Car : public Vehicle, public Honks
{
    BT_COMPONENT(Car, Vehicle)
};
BT_REGISTER_COMPONENT(Car)

class Truck : public Vehicle
{
    BT_COMPONENT(Truck, Vehicle)
};
BT_REGISTER_COMPONENT(Truck)

namespace
{
using ComponentsByKind = SceneFixture;

template <class T>
std::vector<std::string> namesOf(const World& world)
{
    std::vector<std::string> out;
    for (T* t : world.each<T>())
    {
        out.push_back(dynamic_cast<Component*>(t)->name());
    }
    return out;
}

template <class T>
std::vector<std::string> namesOf(const std::vector<T*>& found)
{
    std::vector<std::string> out;
    for (T* t : found)
    {
        out.push_back(dynamic_cast<Component*>(t)->name());
    }
    return out;
}

using Names = std::vector<std::string>;

TEST_F(ComponentsByKind, DerivedKindsComeInCreationOrderAndOnlyLiveOnesOnActiveObjects)
{
    world->createObject("car1").addComponent<Car>();
    world->createObject("truck1").addComponent<Truck>();
    world->createObject("plain").addComponent<Vehicle>();
    world->createObject("car2").addComponent<Car>();
    world->createObject("parked").addComponent<Car>().object().setActive(false);
    world->destroy(world->createObject("scrapped").addComponent<Truck>()); // at the end of the frame
    world->createObject("idle").addComponent<Truck>().setEnabled(false);   // disabled is still there

    const Names vehicles = {"car1", "truck1", "plain", "car2", "idle"};
    EXPECT_EQ(namesOf<Vehicle>(*world), vehicles);
    EXPECT_EQ(namesOf(world->findObjectsOfType<Vehicle>()), vehicles);
    EXPECT_EQ(namesOf<Car>(*world), (Names{"car1", "car2"}));
    EXPECT_EQ(namesOf<Honks>(*world), (Names{"car1", "car2"})) << "a kind that is not a component";
    EXPECT_EQ(world->findObjectOfType<Truck>()->name(), "truck1");
    EXPECT_EQ(namesOf<Component>(*world).size(), 5u);

    world->find("car1")->setActive(false);
    world->createObject("car3").addComponent<Car>();
    EXPECT_EQ(namesOf<Car>(*world), (Names{"car2", "car3"})) << "the lists follow the world";
}

TEST_F(ComponentsByKind, AKindWithNoComponentLeftWhenFirstAskedForIsFoundOnceOneComesBack)
{
    // The truck kind is known but has nobody to answer whether it is a vehicle when first asked.
    world->destroyNow(world->createObject("gone").addComponent<Truck>());
    world->createObject("car").addComponent<Car>();
    EXPECT_EQ(namesOf<Vehicle>(*world), (Names{"car"}));
    EXPECT_EQ(namesOf<Truck>(*world), Names{});

    world->createObject("truck").addComponent<Truck>();
    EXPECT_EQ(namesOf<Vehicle>(*world), (Names{"car", "truck"}));
    EXPECT_EQ(namesOf<Truck>(*world), (Names{"truck"}));
    EXPECT_EQ(namesOf<Honks>(*world), (Names{"car"}));
}

TEST_F(ComponentsByKind, AWalkPassesWhatIsRemovedDuringItAndLeavesOutWhatIsCreated)
{
    std::vector<Car*> cars;
    for (int i = 0; i < 8; ++i)
    {
        SceneObject& o = world->createObject("car" + std::to_string(i));
        o.setSurvivesSceneLoad(true);
        cars.push_back(&o.addComponent<Car>());
    }
    Names seen;
    for (Car* car : world->each<Car>())
    {
        seen.push_back(car->name());
        if (seen.size() == 1)
        {
            for (int i = 1; i <= 5; ++i)
            {
                world->destroyNow(cars[i]->object());
            }
            world->createObject("late").addComponent<Car>();
            world->clearScene(); // would compact the lists under the walk
        }
    }
    EXPECT_EQ(seen, (Names{"car0", "car6", "car7"}));
    step();
    EXPECT_EQ(namesOf<Car>(*world), (Names{"car0", "car6", "car7"})) << "the scene's own car went with it";
}
} // namespace
} // namespace bt::test
