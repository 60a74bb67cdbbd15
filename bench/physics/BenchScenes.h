// The scenes the physics benchmarks run on, described once and built twice: as scene objects
// through our layer, and as plain Bullet objects for the raw comparison.
#pragma once

#include "engine/core/Core.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

namespace bt::bench
{
struct ShapeSpec
{
    Vec3 position{0.0f};
    Vec3 size{1.0f}; // box edges; a sphere's diameter in x
    bool sphere = false;
    bool dynamic = false;
};

// 500 static boxes (a floor and a grid of blocks) and 200 falling boxes and spheres above them.
std::vector<ShapeSpec> stepScene();
// A city-like field of block buildings on a floor, `side` metres square.
std::vector<ShapeSpec> cityField(float side, int blocksPerRow);

// Bullet's own world holding the same shapes, set up as our layer sets up its world.
struct RawWorld
{
    explicit RawWorld(const std::vector<ShapeSpec>& specs);
    ~RawWorld();
    RawWorld(const RawWorld&) = delete;
    RawWorld& operator=(const RawWorld&) = delete;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// Builds the shapes as scene objects with colliders (and rigid bodies) in the world.
void buildScene(World& world, const std::vector<ShapeSpec>& specs);
} // namespace bt::bench
