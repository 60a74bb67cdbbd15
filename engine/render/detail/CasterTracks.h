// How long each shadow caster has kept its pose, so that what stands still can go into the kept
// shadow map. A caster is known by its renderer's handle, not its address: a renderer made where a
// destroyed one lay is a new caster and starts afresh.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <unordered_map>

namespace bt
{
class Mesh;
class MeshRenderer;

namespace detail
{
class CasterTracks
{
public:
    // A caster that keeps its mesh and pose this many frames in a row is settled.
    static constexpr int SETTLE_FRAMES = 30;

    // The caster's identity as a number (its handle's slot and generation), for sorting and keys.
    static uint64_t key(const Ref<MeshRenderer>& renderer)
    {
        return static_cast<uint64_t>(renderer.index()) << 32 | renderer.generation();
    }

    // Opens a frame's round of notes.
    void beginFrame() { ++_frame; }
    // Notes the mesh and pose a caster is drawn with this frame; true once it is settled. A `still`
    // caster (one that promises never to move) is settled from its first frame.
    bool note(const Ref<MeshRenderer>& renderer, const Mesh& mesh, const Mat4& model, bool still);
    // Forgets the casters not noted since beginFrame: one that comes back starts afresh.
    void endFrame();
    size_t size() const { return _tracks.size(); }

private:
    struct Track
    {
        const Mesh* mesh = nullptr;
        uint64_t version = 0;
        Mat4 model{0.0f};
        int stillFrames = 0;
        uint64_t seen = 0;
    };
    std::unordered_map<uint64_t, Track> _tracks;
    uint64_t _frame = 0;
};
} // namespace detail
} // namespace bt
