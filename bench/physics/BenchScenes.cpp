/*
 * Turns lists of boxes and spheres into the same scene twice, once as scene objects in a World and
 * once as plain Bullet objects. stepScene and cityField make the lists from fixed random seeds, so
 * a build repeats its scenes from run to run. A list goes to buildScene or to the RawWorld
 * constructor, and both halve the full sizes where a radius or half extent is wanted. RawWorld
 * owns its shapes and objects and takes the objects out of Bullet's world before they are freed.
 */
#include "bench/physics/BenchScenes.h"

#include "engine/physics/Physics.h"

#include <string>

namespace bt::bench
{
namespace
{
btVector3 bt3(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
} // namespace

std::vector<ShapeSpec> stepScene()
{
    std::vector<ShapeSpec> specs;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // The floor is 1 m thick and centred at -0.5, so its top lies at y = 0 and a block of height h
    // rests on it at h / 2.
    specs.push_back({Vec3(0, -0.5f, 0), Vec3(200, 1, 200), false, false});
    // 499 blocks on a 23 x 22 grid, 6 m apart.
    for (int i = 0; specs.size() < 500; ++i)
    {
        // Columns run from -66 to 66 and rows from -63 to 63; the last row stops after 16 blocks.
        const float x = static_cast<float>(i % 23) * 6.0f - 66.0f;
        const float z = static_cast<float>(i / 23) * 6.0f - 63.0f;
        const Vec3 size(2.0f + 2.0f * u(rng), 0.5f + 1.5f * u(rng), 2.0f + 2.0f * u(rng));
        specs.push_back({Vec3(x, size.y * 0.5f, z), size, false, false});
    }
    // 200 bodies in a 60 m square above the blocks, so they fall, tumble and hit things.
    for (int i = 0; i < 200; ++i)
    {
        const Vec3 p(-30.0f + 60.0f * u(rng), 4.0f + 12.0f * u(rng), -30.0f + 60.0f * u(rng));
        const bool sphere = i % 3 == 0;
        specs.push_back({p, sphere ? Vec3(1.0f) : Vec3(1.0f, 0.8f, 1.4f), sphere, true});
    }
    return specs;
}

std::vector<ShapeSpec> cityField(float side, int blocksPerRow)
{
    std::vector<ShapeSpec> specs;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    specs.push_back({Vec3(0, -0.5f, 0), Vec3(side, 1, side), false, false});
    // 500 m with 40 blocks a row gives 12.5 m cells, the first centred at -250 + 6.25 = -243.75.
    const float cell = side / static_cast<float>(blocksPerRow);
    for (int i = 0; i < blocksPerRow; ++i)
    {
        for (int j = 0; j < blocksPerRow; ++j)
        {
            // Blocks fill 60% of a cell, leaving streets; heights from 3 to 40 m.
            const Vec3 size(cell * (0.45f + 0.15f * u(rng)), 3.0f + 37.0f * u(rng) * u(rng), cell * (0.45f + 0.15f * u(rng)));
            const Vec3 p(-side * 0.5f + (static_cast<float>(i) + 0.5f) * cell, size.y * 0.5f,
                         -side * 0.5f + (static_cast<float>(j) + 0.5f) * cell);
            specs.push_back({p, size, false, false});
        }
    }
    return specs;
}

RawWorld::RawWorld(const std::vector<ShapeSpec>& specs)
{
    world.setGravity(btVector3(0, -9.81f, 0));
    // With this off, a step refreshes the bounds of active objects and skips sleeping ones, such
    // as the statics below.
    world.setForceUpdateAllAabbs(false);
    for (const ShapeSpec& s : specs)
    {
        std::unique_ptr<btCollisionShape> shape;
        if (s.sphere)
        {
            shape = std::make_unique<btSphereShape>(s.size.x * 0.5f);
        }
        else
        {
            shape = std::make_unique<btBoxShape>(bt3(s.size * 0.5f));
        }
        btTransform t = btTransform::getIdentity();
        t.setOrigin(bt3(s.position));
        if (s.dynamic)
        {
            btVector3 inertia(0, 0, 0);
            // Left at zero, the inertia would tell Bullet that the body can't be turned.
            shape->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get(), inertia);
            info.m_startWorldTransform = t;
            auto body = std::make_unique<btRigidBody>(info);
            body->setSleepingThresholds(0.1f, 0.1f);
            // Bullet scales the spin by (1 - damping)^dt each step, so this value gives exp(-0.05
            // dt), the same drag per second whatever the step length.
            body->setDamping(0.0f, 1.0f - std::exp(-0.05f));
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        else
        {
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(shape.get());
            obj->setWorldTransform(t);
            obj->forceActivationState(ISLAND_SLEEPING);
            // The mask leaves out the static group, so statics are not paired with each other.
            world.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            statics.push_back(std::move(obj));
        }
        shapes.push_back(std::move(shape));
    }
}

// Members are destroyed in reverse order, bodies and statics before the world, and the world's own
// destructor would still reach for objects left in it.
RawWorld::~RawWorld()
{
    for (auto& b : bodies)
    {
        world.removeRigidBody(b.get());
    }
    for (auto& o : statics)
    {
        world.removeCollisionObject(o.get());
    }
}

void buildScene(World& world, const std::vector<ShapeSpec>& specs)
{
    int n = 0;
    for (const ShapeSpec& s : specs)
    {
        SceneObject& obj = world.createObject("Shape " + std::to_string(n++));
        obj.transform().setPosition(s.position);
        if (s.dynamic)
        {
            obj.addComponent<RigidBody>();
        }
        if (s.sphere)
        {
            obj.addComponent<SphereCollider>().radius = s.size.x * 0.5f;
        }
        else
        {
            obj.addComponent<BoxCollider>().size = s.size;
        }
    }
    world.system<PhysicsWorld>().syncTransforms();
}
} // namespace bt::bench
