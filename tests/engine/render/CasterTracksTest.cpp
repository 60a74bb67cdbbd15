#include "engine/render/detail/CasterTracks.h"
#include "engine/core/Core.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace bt::detail
{
namespace
{
constexpr int SETTLE = CasterTracks::SETTLE_FRAMES;

class CasterTracksTest : public ::testing::Test
{
protected:
    MeshRenderer& renderer(const char* name) { return world.createObject(name).addComponent<MeshRenderer>(); }

    // One frame in which only `r` is drawn, with its own mesh at `model`; true when it is settled.
    bool frame(MeshRenderer& r, const Mat4& model = Mat4(1.0f))
    {
        tracks.beginFrame();
        const bool settled = tracks.note(Ref<MeshRenderer>(&r), r.meshData(), model, r.still);
        tracks.endFrame();
        return settled;
    }

    World world;
    CasterTracks tracks;
};

TEST_F(CasterTracksTest, ACasterSettlesAfterKeepingItsPoseAndStartsOverWhenItMovesOrIsMissed)
{
    MeshRenderer& post = renderer("Post");
    for (int i = 0; i < SETTLE; ++i)
    {
        EXPECT_FALSE(frame(post)) << "frame " << i;
    }
    EXPECT_TRUE(frame(post));
    EXPECT_FALSE(frame(post, glm::translate(Mat4(1.0f), Vec3(1, 0, 0)))) << "moved";

    for (int i = 0; i <= SETTLE; ++i)
    {
        frame(post);
    }
    tracks.beginFrame(); // a frame that draws no shadow of it
    tracks.endFrame();
    EXPECT_EQ(tracks.size(), 0u);
    EXPECT_FALSE(frame(post)) << "back after a frame away: it starts over";

    MeshRenderer& batch = renderer("Batch");
    batch.still = true;
    EXPECT_TRUE(frame(batch)) << "a still renderer is settled at once";
}

// A renderer made after another one was destroyed takes its handle slot (and in a release build
// often its address): it is still a caster of its own, not the old one's settled track.
TEST_F(CasterTracksTest, ARendererInADestroyedOnesPlaceStartsAfresh)
{
    MeshRenderer& old = renderer("Car");
    for (int i = 0; i <= SETTLE; ++i)
    {
        frame(old);
    }
    ASSERT_TRUE(frame(old));
    const uint32_t slot = old.handleIndex;
    world.destroyNow(old.object());

    MeshRenderer& respawned = renderer("Car");
    ASSERT_EQ(respawned.handleIndex, slot) << "the test wants the freed slot taken again";
    EXPECT_FALSE(frame(respawned)) << "same mesh, same pose, but a new caster";
}
} // namespace
} // namespace bt::detail
