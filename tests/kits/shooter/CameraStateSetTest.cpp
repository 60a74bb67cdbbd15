/*
 * Pins down the default camera presets and shows that scene content can override parts of them.
 * The defaults are read straight from the set, while the override goes through a small component
 * whose described field lets the loader write into a set that already holds the defaults.
 */
#include "kits/shooter/CameraStateSet.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace bt::test
{
// A camera-like holder of a preset set, so content can retune it.
class PresetHolder : public Component
{
    BT_COMPONENT(PresetHolder, Component)
public:
    CameraStateSet states = CameraStateSet::defaults();
    static void describe(TypeBuilder<PresetHolder>& t) { t.field("states", &PresetHolder::states); }
};
BT_REGISTER_COMPONENT(PresetHolder)

namespace
{
using Presets = SceneFixture;

TEST(CameraStateSet, NineteenStancesEachWithItsOwnPreset)
{
    const CameraStateSet s = CameraStateSet::defaults();
    // A std::set drops repeats, so a size of 19 also proves that the names differ.
    std::set<std::string> names(CameraStateSet::names().begin(), CameraStateSet::names().end());
    EXPECT_EQ(names.size(), 19u);
    EXPECT_EQ(s.get(CameraStance::Standing).Offset, Vec3(0.64f, 0.1f, -2.5f));
    EXPECT_EQ(s.get(CameraStance::TallCoverBack).Pivot, Vec3(0, 1.6f, 0));
    EXPECT_EQ(s.get(CameraStance::Dead).Pivot, Vec3(0.0f));
    EXPECT_EQ(s.get(CameraStance::CoverZoom).Pivot, Vec3(0, 2.2f, 0));
    EXPECT_EQ(s.get(CameraStance::RightTallCornerZoom).Offset, Vec3(0.6f, -0.4f, -0.6f));
    int zoomed = 0;
    for (int i = 0; i < CameraStateSet::COUNT; ++i)
    {
        const CameraPreset& p = s.get(static_cast<CameraStance>(i));
        EXPECT_EQ(p.Orientation, Vec3(0.0f));
        // 40 has an exact float value, so == is reliable here.
        zoomed += p.FOV == 40.0f ? 1 : 0;
    }
    EXPECT_EQ(zoomed, 8) << "the eight zoom views narrow to 40 degrees, the rest keep 60";
}

// Naming a preset replaces just the listed fields: zoom gets FOV 30 but keeps its default Offset,
// and aim, not mentioned, stays equal to a fresh set.
TEST_F(Presets, ContentRetunesSinglePresetsAndKeepsTheOthers)
{
    load(R"({"objects": [{"name": "Cam", "components": [{"type": "PresetHolder",
        "states": {"zoom": {"FOV": 30}, "leftCorner": {"Offset": [-2, 0, -3]}}}]}]})");
    const CameraStateSet& s = component<PresetHolder>("/Cam").states;
    const CameraStateSet d = CameraStateSet::defaults();
    EXPECT_EQ(s.zoom.FOV, 30.0f);
    EXPECT_EQ(s.zoom.Offset, d.zoom.Offset);
    EXPECT_EQ(s.leftCorner.Offset, Vec3(-2, 0, -3));
    EXPECT_EQ(s.aim, d.aim);
}
} // namespace
} // namespace bt::test
