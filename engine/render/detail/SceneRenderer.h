// Draws the 3D scene: every enabled camera's view (in depth order, inside its viewport) of every
// enabled renderer that its frustum touches, lit by the active light and fogged by the active fog.
// The light's shadows come from one shadow map placed around the main camera's view each frame;
// the sky fills what no surface covers, and particles are drawn last.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/detail/Gl.h"
#include "engine/render/detail/ParticlePass.h"
#include "engine/render/detail/ShadowMap.h"
#include "engine/render/detail/SkyPass.h"

#include <epoxy/gl.h>
#include <memory>
#include <vector>

namespace bt
{
class Camera;
class MeshRenderer;
class Mesh;
class World;
struct RenderStats;

namespace detail
{
class SceneRenderer
{
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool ok() const { return _program != 0; }
    // Draws into the bound framebuffer of the given size.
    void draw(World& world, int width, int height, RenderStats& stats);

private:
    // One renderer to draw this frame.
    struct Item
    {
        const Mesh* mesh;
        GLuint texture;
        bool mirrored; // negative scale turns its triangles around
        float distance;
        InstanceData instance;
    };
    void drawCamera(World& world, const Camera& camera, int width, int height, RenderStats& stats);
    void collect(World& world, const Camera& camera, RenderStats& stats);
    // Draws the shadow casters into the shadow map; false when this frame has no shadows.
    bool drawShadows(World& world, RenderStats& stats);
    void collectCasters(World& world);
    void setFrameUniforms(const Camera& camera);
    // Draws items [first, last) that share mesh, texture and winding in one instanced call.
    void drawRun(const std::vector<Item>& items, size_t first, size_t last, RenderStats& stats);

    GLuint _program = 0;
    GLuint _whiteTexture = 0;
    GLuint _instanceBuffer = 0;
    GLint _uViewProj = -1, _uLightDir = -1, _uLightColor = -1, _uAmbient = -1, _uLit = -1, _uCameraPos = -1,
          _uFogColor = -1, _uFogRange = -1, _uFog = -1, _uTexture = -1, _uShadow = -1, _uShadowMap = -1,
          _uShadowViewProj = -1, _uShadowTexel = -1, _uShadowFade = -1;
    std::unique_ptr<ShadowMap> _shadowMap;
    std::unique_ptr<SkyPass> _sky;
    std::unique_ptr<ParticlePass> _particles;
    bool _shadowsOn = false; // this frame's map is ready to sample
    std::vector<Item> _opaque;
    std::vector<Item> _transparent;
    std::vector<Item> _casters;
    std::vector<InstanceData> _batch;
    struct Run
    {
        size_t first, last;
        float nearest;
    };
    std::vector<Run> _runs;
};
} // namespace detail
} // namespace bt
