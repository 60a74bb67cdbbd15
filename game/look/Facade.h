// A building's look made at load from its size and a seed: walls in a warm palette, a plinth, a
// grid of windows with sills on every floor, a door (or a shop front) on the street side, ledges,
// and a flat roof with a parapet and rooftop clutter or a pitched roof. Same seed, same building.
// The object stands on its base (the mesh spans 0..size.y); colliders and navigation are the
// level's own (a box of `size` over the base fits).
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace bt
{
class Facade : public Component
{
    BT_COMPONENT(Facade, Component)
public:
    static void describe(TypeBuilder<Facade>& t);

    Vec3 size{12.0f, 15.0f, 12.0f}; // width (x), height, depth (z) in metres
    int seed = 0;
    // The side facing the street, where the door goes: 0 +Z, 1 -Z, 2 +X, 3 -X.
    int front = 1;
    bool shop = false;           // a glazed shop front with an awning on the ground floor
    Color wallColor{0, 0, 0, 0}; // alpha 0: picked from the palette by the seed

    // Past this camera distance (metres) the details are drawn without window frames and sills.
    static constexpr float DETAIL_DISTANCE = 90.0f;

    // The building for these settings: the shell (walls, ledges, roof) on the object's renderer,
    // and the details flat on the walls on a child "Details" that throws no shadow, with the
    // simpler details it shows from afar.
    struct Meshes
    {
        std::shared_ptr<const Mesh> shell;
        std::shared_ptr<const Mesh> details;
        std::shared_ptr<const Mesh> farDetails;
    };
    static Meshes build(Vec3 size, int seed, int front, bool shop, Color wall);

    void onCreate() override;
};
} // namespace bt
