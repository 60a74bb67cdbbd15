// Merges the still scenery below its object (buildings, road markings, kerbs, street furniture)
// into a few large meshes, one per grid cell and kind, so a whole city draws in a few hundred
// calls. At start every enabled, opaque, untextured renderer of its subtree is baked in: its
// pose into the vertices and its colour into the vertex colours; its own renderer is switched off
// (colliders and everything else stay). Only for things that never move, change colour or go away
// while the scene runs: a prop that can be knocked over belongs outside it.
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace bt
{
class StaticBatch : public Component
{
    BT_COMPONENT(StaticBatch, Component)
public:
    static void describe(TypeBuilder<StaticBatch>& t);

    float cellSize = 64.0f; // metres: merged meshes stay small enough to be culled off-screen

    int batchCount() const { return static_cast<int>(_batches.size()); }
    int mergedCount() const { return _merged; }

    void onStart() override;

private:
    std::vector<ObjectRef> _batches;
    int _merged = 0;
};
} // namespace bt
