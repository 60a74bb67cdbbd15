/*
 * Counts, per shadow caster, the frames in a row in which its mesh, mesh version and pose stayed
 * equal; notes belong between beginFrame and endFrame.
 */
#include "engine/render/detail/CasterTracks.h"

#include "engine/render/Mesh.h"

#include <algorithm>

namespace bt::detail
{
bool CasterTracks::note(const Ref<MeshRenderer>& renderer, const Mesh& mesh, const Mat4& model, bool still)
{
    const uint64_t meshVersion = mesh.version();
    Track& track = _tracks[key(renderer)];
    if (track.mesh == &mesh && track.version == meshVersion && track.model == model)
    {
        // The first note stores 0, so a motionless caster settles on its 31st note.
        track.stillFrames = std::min(track.stillFrames + 1, SETTLE_FRAMES);
    }
    else
    {
        track = {&mesh, meshVersion, model, still ? SETTLE_FRAMES : 0, 0};
    }
    track.seen = _frame;
    return track.stillFrames >= SETTLE_FRAMES;
}

void CasterTracks::endFrame()
{
    std::erase_if(_tracks, [&](const auto& t) { return t.second.seen != _frame; });
}
} // namespace bt::detail
