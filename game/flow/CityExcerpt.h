// A light part of a scene file: the top-level objects named, and of those only the children whose
// middle lies within a radius of a point (on the ground plane). Template instances (soldiers,
// parked cars) are left out everywhere: the excerpt is scenery for a backdrop, with no game in it.
// The pieces come in the order they should be built, each small enough for one frame.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Value.h"

#include <string>
#include <vector>

namespace game
{
struct CityExcerpt
{
    struct Piece
    {
        bt::Value definition;
        int parent = -1; // index of the piece it is built under, -1 for a top-level object
    };
    std::vector<Piece> pieces;

    // A part whose own object has components (a static batch merging its children at start) is one
    // piece with its near children; a bare grouping object is one piece, then one per near child.
    static CityExcerpt of(const bt::Value& scene, const std::vector<std::string>& parts, bt::Vec3 centre, float radius);
    // The middle of an object's tree: its own position if it has one, else the mean of its
    // children's middles; false when nothing in it is placed.
    static bool middleOf(const bt::Value& definition, bt::Vec3& out);
};
} // namespace game
