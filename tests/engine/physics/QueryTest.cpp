/*
 * Checks rays, sphere sweeps and sphere overlaps against scenes whose answers can be worked out by
 * hand from box sizes and positions. Some tests share a row of five boxes, and the others build
 * their own scene in the fixture's world. Many queries follow a change to the scene without a
 * physics step in between, so they also depend on the queries taking up pending changes
 * themselves. Results are compared by object or by name, and lists of hits along a ray also by
 * order.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>

namespace bt::test
{
namespace
{
using Queries = PhysicsFixture;

// Five unit boxes along +x at 2, 4, 6, 8, 10; the one at 6 is a trigger.
class QueriesRow : public Queries
{
protected:
    void SetUp() override
    {
        // Box i is centred at x = 2i and reaches half a metre either way: B1 spans 1.5 to 2.5, B2
        // 3.5 to 4.5, and so on, with 1 m gaps between them.
        for (int i = 1; i <= 5; ++i)
        {
            std::string name = "B"; // built in steps: g++ 12's -Wrestrict misreads "B" + a temporary
            name += std::to_string(i);
            boxes.push_back(&staticBox(name, Vec3(2.0f * static_cast<float>(i), 0, 0), Vec3(1.0f), i == 3));
        }
    }
    // Keeps the order of the hits, so comparing the result with a list checks the sorting as well
    // as the selection.
    std::vector<std::string> names(const std::vector<RaycastHit>& hits)
    {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits)
        {
            out.push_back(h.object() ? h.object()->name() : "?");
        }
        return out;
    }
    // Indexed from 0 while the names count from 1: boxes[0] is B1 and the trigger B3 is boxes[2].
    std::vector<SceneObject*> boxes;
};

TEST_F(QueriesRow, NearestHitHasPointNormalDistanceAndCollider)
{
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), hit));
    EXPECT_EQ(hit.object(), boxes[0]);
    // The near face of B1 is at 2 - 0.5 = 1.5, and its normal points back towards the ray's
    // origin.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_FALSE(hit.isTrigger);
    EXPECT_FALSE(hit.rigidBody);
    // A reach of 1.4 ends 0.1 short of the first face, and the ray along -x has no box ahead of
    // it.
    EXPECT_FALSE(Physics::raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), hit, 1.4f));
    EXPECT_FALSE(Physics::raycast(Vec3(0, 0, 0), Vec3(-1, 0, 0), hit));
}

TEST_F(QueriesRow, AllHitsAreSortedAndTriggersAndLayersFilter)
{
    const Vec3 o(0, 0, 0);
    const Vec3 x(1, 0, 0);
    EXPECT_EQ(names(Physics::raycastAll(o, x)), (std::vector<std::string>{"B1", "B2", "B3", "B4", "B5"}));
    std::vector<RaycastHit> all = Physics::raycastAll(o, x);
    // Triggers are reported unless the query asks to ignore them.
    EXPECT_TRUE(all[2].isTrigger);
    EXPECT_EQ(names(Physics::raycastAll(o, x, INFINITE_DISTANCE, Layers::defaultRayMask(), QueryTriggers::Ignore)),
              (std::vector<std::string>{"B1", "B2", "B4", "B5"}));
    // The default mask leaves out IGNORE_RAYS but still contains layer 5, so only B2 drops out of
    // the plain query.
    boxes[1]->setLayer(Layers::IGNORE_RAYS);
    boxes[3]->setLayer(5);
    EXPECT_EQ(names(Physics::raycastAll(o, x)), (std::vector<std::string>{"B1", "B3", "B4", "B5"}));
    EXPECT_EQ(names(Physics::raycastAll(o, x, INFINITE_DISTANCE, Layers::bit(5))), std::vector<std::string>{"B4"});
    // B3 starts at 5.5, within reach, and B4 at 7.5, beyond it. B2 is still on the ignored layer.
    EXPECT_EQ(names(Physics::raycastAll(o, x, 6.0f)), (std::vector<std::string>{"B1", "B3"}));
}

TEST_F(QueriesRow, ASweptSphereTouchesWhatARayWouldMissAndStopsOneRadiusEarlier)
{
    // Half a metre above the boxes' tops a ray passes over them; a sphere of 0.6 m does not.
    const Vec3 o(0, 1.0f, 0);
    const Vec3 x(1, 0, 0);
    // The ray runs at y = 1, while the tops of the boxes are at 0.5.
    EXPECT_TRUE(Physics::raycastAll(o, x, 20.0f).empty());
    const std::vector<RaycastHit> hits = Physics::sphereCastAll(o, 0.6f, x, 20.0f);
    EXPECT_EQ(names(hits), (std::vector<std::string>{"B1", "B2", "B3", "B4", "B5"}));
    ASSERT_FALSE(hits.empty());
    // It touches the top edge of the first box (1.5, 0.5): its centre has come ~1.5 - 0.33 (the
    // physics rounds box edges by a few centimetres).
    EXPECT_NEAR(hits[0].distance, 1.5f - std::sqrt(0.36f - 0.25f), 0.05f);
    // The hit point is where the surfaces touch, on the box's edge, and not the sphere's centre,
    // which is still near x = 1.17.
    EXPECT_NEAR(hits[0].point.x, 1.5f, 0.02f);
    EXPECT_NEAR(hits[0].point.y, 0.5f, 0.02f);
    EXPECT_EQ(names(Physics::sphereCastAll(o, 0.6f, x, 20.0f, Layers::defaultRayMask(), QueryTriggers::Ignore)),
              (std::vector<std::string>{"B1", "B2", "B4", "B5"}));
    // The sphere would touch B2 only after about 3.5 - 0.33 = 3.17 m, just past this sweep's end.
    EXPECT_EQ(names(Physics::sphereCastAll(o, 0.6f, x, 3.0f)), std::vector<std::string>{"B1"});
    EXPECT_TRUE(Physics::sphereCastAll(o, 0.6f, x, INFINITE_DISTANCE).empty()) << "an endless sweep is refused";
    // At radius 0.4 the sphere's underside runs at y = 0.6, clearing the boxes by 0.1.
    EXPECT_TRUE(Physics::sphereCastAll(o, 0.4f, x, 20.0f).empty());
}

TEST_F(QueriesRow, BufferedHitsKeepTheNearestUpToTheBufferSize)
{
    // Three slots for five boxes on the ray, so the two farthest hits have to be the ones dropped.
    std::array<RaycastHit, 3> buffer;
    EXPECT_EQ(Physics::raycastNonAlloc(Vec3(0, 0, 0), Vec3(1, 0, 0), buffer), 3);
    EXPECT_EQ(names({buffer.begin(), buffer.end()}), (std::vector<std::string>{"B1", "B2", "B3"}));
    // Cast from the far end: the buffer fills in a different order and still ends sorted.
    EXPECT_EQ(Physics::raycastNonAlloc(Vec3(20, 0, 0), Vec3(-1, 0, 0), buffer), 3);
    EXPECT_EQ(names({buffer.begin(), buffer.end()}), (std::vector<std::string>{"B5", "B4", "B3"}));
    std::array<RaycastHit, 8> big;
    // The return value is the number of hits stored, not the buffer's size: five boxes less the
    // trigger make 4, and the other slots are not counted.
    EXPECT_EQ(Physics::raycastNonAlloc(Vec3(0, 0, 0), Vec3(1, 0, 0), big, INFINITE_DISTANCE, Layers::ALL,
                                       QueryTriggers::Ignore),
              4);
    // A buffer with no room is valid input and gives a count of 0.
    EXPECT_EQ(Physics::raycastNonAlloc(Vec3(0, 0, 0), Vec3(1, 0, 0), std::span<RaycastHit>()), 0);
}

TEST_F(QueriesRow, RayStartingInsideAColliderDoesNotHitIt)
{
    RaycastHit hit;
    // The origin is the centre of B2, which spans 3.5 to 4.5, so the first hit is the next box,
    // B3.
    ASSERT_TRUE(Physics::raycast(Vec3(4, 0, 0), Vec3(1, 0, 0), hit));
    EXPECT_EQ(hit.object(), boxes[2]);
    // The form that collects every hit leaves out the enclosing box too; looking back along -x
    // only B1 remains.
    EXPECT_EQ(names(Physics::raycastAll(Vec3(4, 0, 0), Vec3(-1, 0, 0))), std::vector<std::string>{"B1"});
}

TEST_F(QueriesRow, NonFiniteOrEmptyInputIsRefused)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Vec3 origin;
        Vec3 direction;
        float distance;
    };
    // Each case spoils one input: a NaN or infinite origin, a NaN or zero direction, a NaN or
    // negative length. All three ray forms must answer with nothing.
    for (const Case& c : {Case{Vec3(nan, 0, 0), Vec3(1, 0, 0), 100.0f}, Case{Vec3(0, inf, 0), Vec3(1, 0, 0), 100.0f},
                          Case{Vec3(0, 0, 0), Vec3(nan, 0, 0), 100.0f}, Case{Vec3(0, 0, 0), Vec3(0, 0, 0), 100.0f},
                          Case{Vec3(0, 0, 0), Vec3(1, 0, 0), nan}, Case{Vec3(0, 0, 0), Vec3(1, 0, 0), -1.0f}})
    {
        RaycastHit hit;
        EXPECT_FALSE(Physics::raycast(c.origin, c.direction, hit, c.distance));
        EXPECT_TRUE(Physics::raycastAll(c.origin, c.direction, c.distance).empty());
        std::array<RaycastHit, 4> buffer;
        EXPECT_EQ(Physics::raycastNonAlloc(c.origin, c.direction, buffer, c.distance), 0);
    }
    // The list starts with one stale entry, so the check below shows that a refused query empties
    // it instead of leaving old results for the caller to read.
    std::vector<Ref<Collider>> out{Ref<Collider>()};
    EXPECT_EQ(Physics::overlapSphere(Vec3(nan, 0, 0), 5.0f, out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(Physics::overlapSphere(Vec3(0, 0, 0), inf, out), 0);
    EXPECT_EQ(Physics::overlapSphere(Vec3(0, 0, 0), -1.0f, out), 0);
}

TEST_F(Queries, UnlimitedRayReachesFarColliders)
{
    SceneObject& far = staticBox("Far", Vec3(0, 0, 5000));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.object(), &far);
    // The box's near face is at 5000 - 0.5. Neighbouring floats are about 0.0005 apart at this
    // distance, so the tolerance is wider than in the short-range tests.
    EXPECT_NEAR(hit.distance, 4999.5f, 0.01f);
}

TEST_F(Queries, AShortRayJustAboveAWideFloorHitsItsSurfaceExactly)
{
    // A car's wheel looks half a metre down from just above the road, anywhere on the map.
    struct Case
    {
        float size;    // metres across
        float tiltDeg; // about x
        Vec3 centre;   // of the box's shape, from its object
    };
    // The floors grow from 20 m to 5 km to show that precision does not depend on the collider's
    // size; the last two add a tilt and a shape centred away from its object.
    const Case cases[] = {{20, 0, Vec3(0)},   {260, 0, Vec3(0)},  {1000, 0, Vec3(0)},
                          {5000, 0, Vec3(0)}, {1000, 5, Vec3(0)}, {1000, 0, Vec3(30, 0, -40)}};
    for (const Case& c : cases)
    {
        SceneObject& floor = staticBox("Floor", Vec3(0, -0.5f, 0), Vec3(c.size, 1, c.size));
        floor.transform().setRotation(math::fromEuler(Vec3(c.tiltDeg, 0, 0)));
        floor.getComponent<BoxCollider>()->center = c.centre;
        steps(1);
        const Vec3 up = floor.transform().up();
        // The middle of the top face is half the 1 m thickness above the shape's centre. Taking it
        // through the transform accounts for tilt and offset together.
        const Vec3 top = floor.transform().transformPoint(c.centre + Vec3(0, 0.5f, 0));
        int misses = 0;
        float worst = 0.0f;
        // 37 and 53 share no factor with 100, so over the loop each remainder from 0 to 99 turns
        // up once in u and once in v, without a random source. For i = 1, u = 37/99 - 0.5 = -0.13
        // and v = 53/99 - 0.5 = 0.04.
        for (int i = 0; i < 100; ++i)
        {
            // Points spread over the middle 90 % of the top face.
            const float u = static_cast<float>(i * 37 % 100) / 99.0f - 0.5f;
            const float v = static_cast<float>(i * 53 % 100) / 99.0f - 0.5f;
            // The 0.9 keeps the points away from the rim: on a 1000 m floor they stay within 450 m
            // of the middle on both axes.
            const Vec3 onTop = top + floor.transform().rotation() * Vec3(u, 0, v) * (0.9f * c.size);
            RaycastHit hit;
            // The ray starts 0.3 above the surface and is 0.6 long, so the expected hit is halfway
            // along it.
            if (!Physics::raycast(onTop + up * 0.3f, -up, hit, 0.6f))
            {
                ++misses;
                continue;
            }
            // Only the error along the floor's normal counts here. Keeping the largest gives one
            // clear failure per floor instead of up to a hundred.
            worst = std::max(worst, std::abs(glm::dot(hit.point - onTop, up)));
            EXPECT_NEAR(glm::dot(hit.normal, up), 1.0f, 1e-4f);
        }
        EXPECT_EQ(misses, 0) << c.size << " m floor";
        EXPECT_LT(worst, 1e-3f) << c.size << " m floor: hits off the surface";
        // The floors share one position, so each has to go before the next is built, or rays could
        // meet the earlier one.
        world->destroyNow(floor);
    }
}

TEST_F(Queries, QueriesSeeObjectsMovedByCodeAtOnce)
{
    SceneObject& box = staticBox("Box", Vec3(0, 0, 0));
    SceneObject& car = bodyBox("Car", Vec3(0, 0, 0), true);
    steps(1);
    box.transform().setPosition(Vec3(0, 0, 10));
    car.transform().setPosition(Vec3(0, 0, 20));
    // At the last step both boxes were at z = 0, behind the ray's start at z = 5. Finding two hits
    // therefore needs the new poses of both the static box and the kinematic body.
    EXPECT_EQ(Physics::raycastAll(Vec3(0, 0, 5), Vec3(0, 0, 1)).size(), 2u);
}

TEST_F(Queries, AQuerySeesEveryChangeMadeSinceTheLastStep)
{
    // Each case builds a little scene and steps once; then, in the frame of the query, it changes
    // the scene, and a sphere and a ray ask at the origin at once.
    struct Case
    {
        const char* what;
        std::function<void()> build;
        std::function<void()> change;
        const char* seen; // the collider's object found at the origin, or "" for nothing
    };
    // The lambdas capture these by reference: build sets them and change uses them. A case whose
    // change needs one must set it in its own build, because the previous case's objects have been
    // destroyed.
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    const auto moveA = [&] { a->transform().setPosition(Vec3(0, 0, 0)); };
    const Case cases[] = {
        {"a car root carries its grandchild collider",
         [&]
         {
             // Body on the root, its collider two levels below it, as car templates are built.
             a = &makeObject("Car", Vec3(5, 0, 0));
             a->addComponent<RigidBody>().setKinematic(true);
             addBox(makeObject("Hull", Vec3(5, 0, 0), &makeObject("Shell", Vec3(5, 0, 0), a)));
         },
         moveA, "Hull"},
        {"a parent without a body carries its static collider",
         [&]
         {
             a = &makeObject("Sign", Vec3(0, 0, 9));
             // Neither object has a body, so the collider has to follow a plain parent transform
             // when only the parent moves.
             staticBox("Board", Vec3(0, 0, 9)).transform().setParent(&a->transform());
         },
         moveA, "Board"},
        {"a static collider moved by code", [&] { a = &staticBox("Moved", Vec3(7, 0, 7)); }, moveA, "Moved"},
        {"a collider created this frame", [] {}, [&] { staticBox("Fresh", Vec3(0, 0, 0)); }, "Fresh"},
        {"a collider enabled this frame",
         [&]
         {
             a = &staticBox("Gate", Vec3(0, 0, 0));
             a->getComponent<Collider>()->setEnabled(false);
         },
         [&] { a->getComponent<Collider>()->setEnabled(true); }, "Gate"},
        {"a pooled body switched on this frame",
         [&]
         {
             a = &bodyBox("Pooled", Vec3(0, 0, 0), true);
             a->setActive(false);
         },
         [&] { a->setActive(true); }, "Pooled"},
        {"a collider re-parented under a body that then moves",
         [&]
         {
             // The truck's own box is only 0.2 m wide so that it stays out of the answer: at z =
             // -1 it ends 0.9 m from the origin.
             a = &bodyBox("Truck", Vec3(0, 0, 30), true, Vec3(0.2f));
             b = &staticBox("Crate", Vec3(0, 0, 31));
         },
         [&]
         {
             // Re-parenting keeps the crate's place in the world, 1 m ahead of the truck. Moving
             // the truck to z = -1 then brings the crate to the origin.
             b->transform().setParent(&a->transform());
             a->transform().setPosition(Vec3(0, 0, -1));
         },
         "Crate"},
        {"a collider scaled up", [&] { a = &staticBox("Grown", Vec3(3, 0, 0)); },
         [&] { a->transform().setLocalScale(Vec3(7.0f)); }, "Grown"},
        {"a collider disabled this frame", [&] { a = &staticBox("Gone", Vec3(0, 0, 0)); },
         [&] { a->getComponent<Collider>()->setEnabled(false); }, ""},
        {"a body switched off this frame", [&] { a = &bodyBox("Parked", Vec3(0, 0, 0), true); },
         [&] { a->setActive(false); }, ""},
    };
    for (const Case& c : cases)
    {
        c.build();
        // This step settles the built scene in the physics. There must be no step after change(),
        // since it would bring the colliders up to date and hide a query that works from old
        // poses.
        steps(1);
        c.change();
        std::vector<Ref<Collider>> found;
        Physics::overlapSphere(Vec3(0, 0, 0), 0.1f, found);
        EXPECT_EQ(found.empty() ? std::string() : found[0]->name(), c.seen) << c.what;
        RaycastHit hit;
        // The ray comes from 20 m up so that it starts outside even the box scaled to 7 m, because
        // a ray does not hit a collider it starts in. It ends at y = -5, well past the origin.
        const bool hitSomething = Physics::raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), hit, 25.0f);
        EXPECT_EQ(hitSomething ? hit.collider->name() : std::string(), c.seen) << c.what << " (ray)";
        // Loops over a copy of the root list, since destroying a root changes the world's own
        // list.
        for (SceneObject* root : std::vector<SceneObject*>(world->roots()))
        {
            world->destroyNow(*root);
        }
    }
}

TEST_F(Queries, SphereOverlapCountsSurfacesExactlyAtTheRadius)
{
    // Faces, a sphere and a capsule, each with its nearest surface point 5 m from the origin.
    SceneObject& face = staticBox("Face", Vec3(5.5f, 0, 0));
    // The nearest edge is 3 m away in x and 4 m in z, and sqrt(9 + 16) = 5.
    SceneObject& corner = staticBox("Corner", Vec3(-3.0f - 0.5f, 0, -4.0f - 0.5f)); // corner at (-3, 0, -4)
    SceneObject& ball = makeObject("Ball", Vec3(0, 6, 0));
    ball.addComponent<SphereCollider>().radius = 1.0f;
    SceneObject& pill = makeObject("Pill", Vec3(0, 0, 6));
    // The capsule's length lies across the line to the origin, so only its radius matters: 6 - 1 =
    // 5.
    CapsuleCollider& cap = pill.addComponent<CapsuleCollider>();
    cap.radius = 1.0f;
    cap.height = 10.0f;
    SceneObject& zone = staticBox("Zone", Vec3(0, -5.5f, 0), Vec3(1), true);
    struct Case
    {
        float radius;
        size_t expected;
    };
    // Touching at exactly the radius counts as overlap, so 5.0 finds all five shapes, the trigger
    // included, and 4.99 finds none.
    for (const Case& c : {Case{5.0f, 5u}, Case{4.99f, 0u}})
    {
        std::vector<Ref<Collider>> out;
        EXPECT_EQ(Physics::overlapSphere(Vec3(0, 0, 0), c.radius, out), static_cast<int>(c.expected)) << c.radius;
    }
    std::vector<Ref<Collider>> out;
    Physics::overlapSphere(Vec3(0, 0, 0), 5.0f, out, Layers::ALL, QueryTriggers::Ignore);
    EXPECT_EQ(out.size(), 4u);
    // Now the layer mask removes the zone instead of the trigger setting. The list is reused, and
    // the size of 4 also shows that a query replaces its contents instead of appending.
    zone.setLayer(4);
    Physics::overlapSphere(Vec3(0, 0, 0), 5.0f, out, ~Layers::bit(4));
    EXPECT_EQ(out.size(), 4u);
    // Five colliders qualify, but the count stops at the two that fit.
    std::array<Ref<Collider>, 2> small;
    EXPECT_EQ(Physics::overlapSphereNonAlloc(Vec3(0, 0, 0), 5.0f, small), 2);
    (void)face;
    (void)corner;
}

TEST_F(Queries, MeshColliderIsHitAndOverlappedAtItsTriangles)
{
    SceneObject& floor = makeObject("Floor", Vec3(0, 0, 0));
    MeshCollider& mesh = floor.addComponent<MeshCollider>();
    // Two triangles form a 20 m square at y = 0, with the corners ordered so that the cross
    // product of each triangle's edges points up.
    mesh.setMesh({Vec3(-10, 0, -10), Vec3(10, 0, -10), Vec3(10, 0, 10), Vec3(-10, 0, 10)}, {0, 2, 1, 0, 3, 2});
    // A 2 m box centred at z = 20 starts at z = 19, which is the distance the horizontal ray below
    // expects.
    mesh.addBox(Vec3(0, 1, 20), Vec3(2));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(3, 5, 3), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    ASSERT_TRUE(Physics::raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 19.0f, 1e-3f);
    EXPECT_EQ(Physics::raycastAll(Vec3(0, 1, 0), Vec3(0, 0, 1)).size(), 1u); // one hit per collider
    // The centre is 1 m above the flat part, so radius 1 just touches it and 0.99 does not.
    EXPECT_EQ(Physics::overlapSphere(Vec3(5, 1, 5), 1.0f).size(), 1u);
    EXPECT_EQ(Physics::overlapSphere(Vec3(5, 1, 5), 0.99f).size(), 0u);
    // A body dropped on it lands.
    SceneObject& box = bodyBox("Box", Vec3(0, 3, 0));
    // 150 steps are 3 seconds, enough for the box to land and settle with its centre half its
    // height above the mesh.
    steps(150);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
}

TEST_F(Queries, EmptySceneAnswersEveryQueryWithNothing)
{
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, -1, 0), hit));
    EXPECT_TRUE(Physics::raycastAll(Vec3(0, 0, 0), Vec3(0, -1, 0)).empty());
    EXPECT_TRUE(Physics::overlapSphere(Vec3(0, 0, 0), 100.0f).empty());
}
} // namespace
} // namespace bt::test
