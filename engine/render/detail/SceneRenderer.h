// Draws the 3D scene: every enabled camera's view (in depth order, inside its viewport) of every
// enabled renderer that its frustum touches, lit by the active light and fogged by the active fog.
#pragma once

#include "engine/core/Math.h"

#include <epoxy/gl.h>
#include <vector>

namespace bt
{
class Camera;
class MeshRenderer;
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
    struct Item
    {
        MeshRenderer* renderer;
        const void* mesh;
        float distance;
    };
    void drawCamera(World& world, const Camera& camera, int width, int height, RenderStats& stats);
    void setFrameUniforms(const Camera& camera);
    void drawItem(const Item& item, RenderStats& stats);

    GLuint _program = 0;
    GLuint _whiteTexture = 0;
    GLint _uModel = -1, _uViewProj = -1, _uNormal = -1, _uColor = -1, _uLightDir = -1, _uLightColor = -1,
          _uAmbient = -1, _uLit = -1, _uCameraPos = -1, _uFogColor = -1, _uFogRange = -1, _uFog = -1,
          _uTexture = -1;
    std::vector<Item> _opaque;
    std::vector<Item> _transparent;
    bool _frontCw = true;
};
} // namespace detail
} // namespace bt
