// The scene's directional light: shines along its object's +Z. Surfaces get ambient light plus
// diffuse light from it. With several lights enabled, the most recently enabled one is used;
// with none, surfaces show their plain colour. Renderers that cast shadows darken what lies
// behind them along the light, within the first 80 m of the main camera's view.
#pragma once

#include "engine/core/Component.h"

namespace bt
{
class Light : public Component
{
    BT_COMPONENT(Light, Component)
public:
    static void describe(TypeBuilder<Light>& t);

    Color color = Color::white();
    float intensity = 1.0f;
    Color ambient{0.4f, 0.4f, 0.45f, 1.0f};
    bool shadows = true; // off: no shadow pass at all (slow devices, or a light that should throw none)

    Vec3 direction() const { return transform().forward(); }
    // The light in use in the world (the current one when none is named), or null.
    static Light* active();
    static Light* active(const World& world);

    void onEnable() override;
    void onDisable() override;
};
} // namespace bt
