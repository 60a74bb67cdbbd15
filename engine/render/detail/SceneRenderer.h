// Draws the 3D scene: every enabled camera's view (in depth order, inside its viewport) of every
// enabled renderer that its frustum touches, lit by the active light and fogged by the active fog.
// The light's shadows come from one shadow map placed around the main camera's view each frame;
// the sky fills what no surface covers, and particles are drawn last.
//
// Each draw uses the smallest program that gives its pixels their exact colour: shadow lookups
// only for what comes nearer than the shadows reach, fog only for what reaches into the fog, a
// plain fog colour for what lies wholly past its end, a texture lookup only for textured materials,
// and half the shadow taps for the ground under a high sun. Past its far distance a renderer
// draws its far mesh (or nothing).
#pragma once

#include "engine/core/Math.h"
#include "engine/render/detail/CasterTracks.h"
#include "engine/render/detail/Gl.h"
#include "engine/render/detail/OcclusionBuffer.h"
#include "engine/render/detail/ParticlePass.h"
#include "engine/render/detail/ShadowMap.h"
#include "engine/render/detail/SkyPass.h"

#include <array>
#include <memory>
#include <vector>

namespace bt
{
class Camera;
class Fog;
class Light;
class MeshRenderer;
class Sky;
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

    bool ok() const { return _programs[LIT].id != 0; }
    // Draws into the bound framebuffer of the given size.
    void draw(World& world, int width, int height, RenderStats& stats);

private:
    // What a program does; combined into one program each.
    enum Feature : unsigned
    {
        TEXTURED = 1,
        LIT = 2,
        SHADOWED = 4, // only with LIT
        FOGGED = 8,
        FOG_ONLY = 16,      // instead of LIT, SHADOWED and FOGGED
        GROUND_SHADOW = 32, // with SHADOWED: the ground's lighter shadow filter
        FEATURES = 64,
    };
    struct Program
    {
        GLuint id = 0;
        bool tried = false;
        uint64_t frame = 0; // the frame whose uniforms it has
        GLint viewProj = -1, cameraPos = -1, lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fogRange = -1,
              texture = -1, shadowMap = -1, shadowViewProj = -1, shadowTexel = -1, shadowFade = -1;
    };
    // One renderer to draw this frame.
    struct Item
    {
        const Mesh* mesh;
        GLuint texture;
        bool mirrored; // negative scale turns its triangles around
        unsigned features;
        float distance;
        // Upward surfaces (ground, roads, pavements, roofs) are drawn after everything else, the
        // highest first: each one only hides what lies below it. -1 for the rest, else its top in cm.
        int layer;
        InstanceData instance;
    };
    // A caster in the kept shadow map, to tell when the map must be drawn again.
    struct StillKey
    {
        uint64_t renderer; // CasterTracks::key
        const Mesh* mesh;
        uint64_t version;
        bool operator==(const StillKey&) const = default;
    };
    void drawCamera(World& world, const Camera& camera, int width, int height, RenderStats& stats);
    void collect(World& world, const Camera& camera, RenderStats& stats);
    // Draws the world's occluders that the camera sees into the occlusion buffer.
    void drawOccluders(World& world, const Camera& camera, const std::array<Vec4, 6>& planes);
    // Draws the shadow casters into the shadow map; false when this frame has no shadows.
    bool drawShadows(World& world, RenderStats& stats);
    void collectCasters();
    // Picks, once a frame, the world's light, fog and sky: every camera and draw reads them.
    void pickLook(World& world);
    // Works out, once a frame, where each of the world's renderers is drawn and its bounds there:
    // the shadow map and every camera read them.
    void poseRenderers(World& world);
    // The program with these features, made on first use (0 when it does not build).
    Program& program(unsigned features);
    // Binds the program and, once a frame, gives it the frame's uniforms.
    void useProgram(Program& p);
    unsigned featuresFor(bool textured, bool ground, const Vec3& eye, const Vec3& mn, const Vec3& mx) const;
    // Whether some camera of the world sees a renderer near enough to receive shadows.
    bool shadowsSeen(World& world) const;
    // Draws items [first, last) that share mesh, texture and winding in one instanced call.
    void drawRun(const std::vector<Item>& items, size_t first, size_t last, RenderStats& stats);

    Program _programs[FEATURES];
    uint64_t _frame = 0;
    const Camera* _camera = nullptr; // the camera being drawn
    const Light* _light = nullptr;   // this frame's light, fog and sky (each may be none)
    const Fog* _fog = nullptr;
    const Sky* _sky = nullptr;
    Mat4 _viewProj{1.0f};
    GLuint _whiteTexture = 0;
    GLuint _instanceBuffer = 0;
    std::unique_ptr<ShadowMap> _shadowMap;
    std::unique_ptr<SkyPass> _skyPass;
    std::unique_ptr<ParticlePass> _particles;
    bool _shadowsOn = false; // this frame's map is ready to sample
    bool _softwareGl = false; // flushes mid-frame so its pixel threads start early
    bool _highSun = false;    // this view's ground takes the lighter shadow filter
    OcclusionBuffer _occlusion; // the camera's solid boxes, to leave out what they hide
    struct Posed
    {
        MeshRenderer* renderer;
        Mat4 model; // its drawn pose
        Vec3 min, max; // its mesh's bounds there
    };
    std::vector<Posed> _posed; // this frame's active renderers of the world being drawn
    std::vector<Item> _opaque;
    std::vector<Item> _transparent;
    std::vector<Item> _casters;      // moving casters, drawn into the map each frame
    std::vector<Item> _stillCasters; // drawn into the kept map when it must be redrawn
    std::vector<StillKey> _stillKeys, _keptKeys;
    Mat4 _keptViewProj{0.0f};
    bool _keptValid = false;
    // How long each caster has kept its pose; once settled it joins the kept map.
    CasterTracks _tracks;
    std::vector<InstanceData> _batch;
    struct Run
    {
        size_t first, last;
        float nearest;
        int layer;
    };
    std::vector<Run> _runs;
};
} // namespace detail
} // namespace bt
