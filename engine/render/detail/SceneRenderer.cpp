#include "engine/render/detail/SceneRenderer.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Fog.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Occluder.h"
#include "engine/render/Sky.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/Gl.h"
#include "engine/render/detail/RenderRegistry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <tuple>
#include <utility>

namespace bt::detail
{
namespace
{
// On a software rasteriser the thread that sets triangles up hands them to the pixel threads
// only when the frame's commands are flushed; flushing every so many triangles lets those
// threads shade the nearer runs while the farther ones are still being set up. (A tiled phone
// GPU would pay for a flush mid-frame, so only software GL gets them.)
constexpr int FLUSH_TRIANGLES = 12000;

bool softwareGl()
{
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
    {
        if (renderer.find(software) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

// GLSL ES 3.0 and 3.30 core alike (the GL layer puts the profile's version line first). One source,
// built into a program per combination of the features below (the defines), each made on first use: a
// software rasteriser runs both sides of every branch, so whatever a draw does not need is left
// out of its program rather than switched off by a uniform.
const char* VERTEX = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;
layout(location = 7) in mat3 a_normalMatrix;
layout(location = 10) in vec4 a_color;
layout(location = 11) in vec4 a_vertexColor;
uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;
uniform vec3 u_lightDir;
uniform mat4 u_shadowViewProj;
uniform vec2 u_shadowTexel; // world metres per shadow texel, depth bias in map units
out vec4 v_color;
#ifdef TEXTURED
out vec2 v_uv;
#endif
#ifdef LIT
out float v_direct;
#endif
#if defined(SHADOWED) || defined(FOGGED)
out vec3 v_eye; // from the camera to the point
#endif
#ifdef SHADOWED
out vec3 v_shadow; // the point in the shadow map, 0..1 across and in depth
#endif
void main()
{
    vec4 world = a_model * vec4(a_position, 1.0);
    v_color = a_color * a_vertexColor;
#ifdef TEXTURED
    v_uv = a_uv;
#endif
#ifdef LIT
    // The direct light at the corners: the same over a flat-shaded face as lighting each pixel.
    vec3 n = normalize(a_normalMatrix * a_normal);
    v_direct = max(dot(n, -u_lightDir), 0.0);
#endif
#if defined(SHADOWED) || defined(FOGGED)
    v_eye = world.xyz - u_cameraPos;
#endif
#ifdef SHADOWED
    // The shadow lookup starts a little off the surface, more where the light grazes it, so a
    // surface never shadows itself in stripes.
    float graze = 1.0 - abs(dot(n, u_lightDir));
    vec4 s = u_shadowViewProj * vec4(world.xyz + n * (u_shadowTexel.x * (0.5 + 1.5 * graze)), 1.0);
    v_shadow = s.xyz * 0.5 + 0.5;
#endif
    gl_Position = u_viewProj * world;
}
)";

const char* FRAGMENT = R"(
in vec4 v_color;
#ifdef TEXTURED
in vec2 v_uv;
#endif
#ifdef LIT
in float v_direct;
#endif
#if defined(SHADOWED) || defined(FOGGED)
in vec3 v_eye;
#endif
#ifdef SHADOWED
in vec3 v_shadow;
#endif
uniform sampler2D u_texture;
uniform highp sampler2DShadow u_shadowMap;
uniform vec2 u_shadowTexel;
uniform vec2 u_shadowFade; // camera distances where shadows start and finish fading out
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
out vec4 o_color;
#ifdef SHADOWED
// How much of the light reaches this point. Each tap is compared in hardware with bilinear
// weights over 2x2 texels; four of them half a texel apart blend a 3x3 texel soft edge.
float sunlight(float d)
{
    vec3 p = v_shadow;
    if (d >= u_shadowFade.y || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
    {
        return 1.0;
    }
    vec2 h = 0.5 / vec2(textureSize(u_shadowMap, 0));
    float z = p.z - u_shadowTexel.y;
#ifdef GROUND_SHADOW
    // Ground under a high sun: the map's texels fall on it nearly square, and two taps across the
    // diagonal give the same soft edge for half the work.
    float sum = 2.0 * (texture(u_shadowMap, vec3(p.x - h.x, p.y - h.y, z)) +
                       texture(u_shadowMap, vec3(p.x + h.x, p.y + h.y, z)));
#else
    float sum = texture(u_shadowMap, vec3(p.x - h.x, p.y - h.y, z));
    sum += texture(u_shadowMap, vec3(p.x + h.x, p.y - h.y, z));
    sum += texture(u_shadowMap, vec3(p.x - h.x, p.y + h.y, z));
    sum += texture(u_shadowMap, vec3(p.x + h.x, p.y + h.y, z));
#endif
    return mix(sum * 0.25, 1.0, smoothstep(u_shadowFade.x, u_shadowFade.y, d));
}
#endif
void main()
{
    vec4 base = v_color;
#ifdef TEXTURED
    base *= texture(u_texture, v_uv);
#endif
#ifdef FOG_ONLY
    o_color = vec4(u_fogColor, base.a); // all of it lies past the fog's end
#else
    vec3 c = base.rgb;
#ifdef LIT
    float direct = v_direct;
#ifdef SHADOWED
    direct *= sunlight(length(v_eye));
#endif
    c *= u_ambient + u_lightColor * direct;
#endif
#ifdef FOGGED
    float d = length(v_eye);
    float f = clamp((u_fogRange.y - d) / max(u_fogRange.y - u_fogRange.x, 0.0001), 0.0, 1.0);
    c = mix(u_fogColor, c, f);
#endif
    o_color = vec4(c, base.a);
#endif
}
)";

using Planes = std::array<Vec4, 6>;

// Frustum planes (pointing inward) of a view-projection matrix, in world space.
Planes frustumPlanes(const Mat4& m)
{
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    return {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
}

bool boxOutside(const Planes& planes, const Vec3& mn, const Vec3& mx)
{
    for (const Vec4& p : planes)
    {
        const Vec3 far(p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z);
        if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f)
        {
            return true;
        }
    }
    return false;
}

float nearestDistance(const Vec3& eye, const Vec3& mn, const Vec3& mx)
{
    return glm::length(glm::clamp(eye, mn, mx) - eye);
}

// The ground's two-tap shadow filter leaves steps along the shadow's edge where the texels run
// nearly along it; on dark asphalt they hardly show, on a pale pavement they do.
bool dark(const Color& material, const Color& mean)
{
    constexpr float DARK_GROUND = 0.4f; // luma, 0..1; the city's asphalt is 0.24, its pavement 0.7
    return 0.2126f * material.r * mean.r + 0.7152f * material.g * mean.g + 0.0722f * material.b * mean.b <
           DARK_GROUND;
}

float farthestDistance(const Vec3& eye, const Vec3& mn, const Vec3& mx)
{
    return glm::length(glm::max(glm::abs(mn - eye), glm::abs(mx - eye)));
}
} // namespace

SceneRenderer::SceneRenderer()
{
    if (!program(LIT).id)
    {
        return;
    }
    _softwareGl = softwareGl();
    glGenBuffers(1, &_instanceBuffer);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    _skyPass = std::make_unique<SkyPass>();
    _particles = std::make_unique<ParticlePass>();
    _shadowMap = std::make_unique<ShadowMap>();
    if (!_shadowMap->ok())
    {
        _shadowMap.reset();
    }
}

SceneRenderer::~SceneRenderer()
{
    for (Program& p : _programs)
    {
        if (p.id)
        {
            glDeleteProgram(p.id);
        }
    }
    if (_whiteTexture)
    {
        glDeleteTextures(1, &_whiteTexture);
    }
    if (_instanceBuffer)
    {
        glDeleteBuffers(1, &_instanceBuffer);
    }
}

SceneRenderer::Program& SceneRenderer::program(unsigned features)
{
    // A combination that does not build falls back to the plain lit program, which the
    // constructor made first (ok() tells whether it did).
    Program& p = _programs[features];
    if (p.tried)
    {
        return p.id || features == LIT ? p : program(LIT);
    }
    p.tried = true;
    std::string defines;
    const std::pair<unsigned, const char*> names[] = {
        {TEXTURED, "TEXTURED"}, {LIT, "LIT"}, {SHADOWED, "SHADOWED"}, {FOGGED, "FOGGED"}, {FOG_ONLY, "FOG_ONLY"},
        {GROUND_SHADOW, "GROUND_SHADOW"}};
    for (const auto& [bit, name] : names)
    {
        if (features & bit)
        {
            defines += std::string("#define ") + name + "\n";
        }
    }
    const std::string vertex = defines + VERTEX;
    const std::string fragment = defines + FRAGMENT;
    p.id = buildProgram("scene", vertex.c_str(), fragment.c_str());
    if (!p.id)
    {
        return features == LIT ? p : program(LIT);
    }
    const std::pair<const char*, GLint*> slots[] = {
        {"u_viewProj", &p.viewProj},       {"u_cameraPos", &p.cameraPos},
        {"u_lightDir", &p.lightDir},       {"u_lightColor", &p.lightColor},
        {"u_ambient", &p.ambient},         {"u_fogColor", &p.fogColor},
        {"u_fogRange", &p.fogRange},       {"u_texture", &p.texture},
        {"u_shadowMap", &p.shadowMap},     {"u_shadowViewProj", &p.shadowViewProj},
        {"u_shadowTexel", &p.shadowTexel}, {"u_shadowFade", &p.shadowFade}};
    for (const auto& [name, slot] : slots)
    {
        *slot = glGetUniformLocation(p.id, name);
    }
    return p;
}

void SceneRenderer::draw(World& world, int width, int height, RenderStats& stats)
{
    _camera = nullptr; // the shadow map's casters keep its own program
    pickLook(world);
    poseRenderers(world);
    _shadowsOn = ok() && drawShadows(world, stats);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ok())
    {
        return;
    }
    for (const Camera* camera : Camera::drawingCameras(world))
    {
        drawCamera(world, *camera, width, height, stats);
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glBindVertexArray(0);
}

void SceneRenderer::drawCamera(World& world, const Camera& camera, int width, int height, RenderStats& stats)
{
    const Rect px = camera.pixelRect();
    const int x = static_cast<int>(std::lround(px.x));
    const int y = static_cast<int>(std::lround(px.y));
    const int w = std::min(width - x, static_cast<int>(std::lround(px.width)));
    const int h = std::min(height - y, static_cast<int>(std::lround(px.height)));
    if (w <= 0 || h <= 0)
    {
        return;
    }
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    if (camera.clear == CameraClear::Color)
    {
        glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    else if (camera.clear == CameraClear::Depth)
    {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    collect(world, camera, stats);
    _camera = &camera;
    ++_frame; // each camera gives the programs its own uniforms
    _viewProj = camera.glProjectionMatrix() * camera.glViewMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Runs nearest first, the upward layers last (below): a software rasteriser then skips most
    // hidden pixels at the depth test instead of lighting them and painting over them later.
    _runs.clear();
    for (size_t first = 0; first < _opaque.size();)
    {
        size_t last = first + 1;
        const Item& f = _opaque[first];
        float nearest = f.distance;
        while (last < _opaque.size() && _opaque[last].mesh == f.mesh && _opaque[last].texture == f.texture &&
               _opaque[last].mirrored == f.mirrored && _opaque[last].features == f.features &&
               _opaque[last].layer == f.layer)
        {
            nearest = std::min(nearest, _opaque[last].distance);
            ++last;
        }
        _runs.push_back({first, last, nearest, f.layer});
        first = last;
    }
    // The ground drawn first would be lit wherever the buildings, cars and people standing on it
    // are drawn later, and a road over the plain ground would light the same pixels twice.
    std::sort(_runs.begin(), _runs.end(),
              [](const Run& a, const Run& b)
              {
                  const bool aUp = a.layer >= 0, bUp = b.layer >= 0;
                  if (aUp != bUp)
                  {
                      return bUp;
                  }
                  return aUp && a.layer != b.layer ? a.layer > b.layer : a.nearest < b.nearest;
              });
    int unflushed = 0;
    for (const Run& run : _runs)
    {
        drawRun(_opaque, run.first, run.last, stats);
        unflushed += static_cast<int>(_opaque[run.first].mesh->indices.size() / 3 * (run.last - run.first));
        if (_softwareGl && unflushed >= FLUSH_TRIANGLES)
        {
            glFlush();
            unflushed = 0;
        }
    }
    _skyPass->draw(_viewProj, _sky);
    glEnable(GL_CULL_FACE);
    // Transparent surfaces one by one, farthest first, without writing depth.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (size_t i = 0; i < _transparent.size(); ++i)
    {
        drawRun(_transparent, i, i + 1, stats);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    const Transform& eye = camera.transform();
    _particles->draw(world, _viewProj, eye.position(), eye.right(), eye.up(), stats);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

bool SceneRenderer::shadowsSeen(World& world) const
{
    for (const Camera* camera : Camera::drawingCameras(world))
    {
        const Planes planes = frustumPlanes(camera->glProjectionMatrix() * camera->glViewMatrix());
        const Vec3 eye = camera->transform().drawnPosition();
        for (const Posed& p : _posed)
        {
            if (nearestDistance(eye, p.min, p.max) < ShadowMap::DISTANCE && !boxOutside(planes, p.min, p.max))
            {
                return true;
            }
        }
    }
    return false;
}

bool SceneRenderer::drawShadows(World& world, RenderStats& stats)
{
    const Light* light = _light;
    if (!_shadowMap || !light || !light->shadows)
    {
        return false;
    }
    // The map follows the main camera; a scene with only side cameras follows the first of them.
    const Camera* viewer = Camera::main(world).get();
    if (!viewer)
    {
        const std::vector<Camera*> cameras = Camera::drawingCameras(world);
        viewer = cameras.empty() ? nullptr : cameras.front();
    }
    if (!viewer || !shadowsSeen(world))
    {
        return false; // nothing on screen is near enough for a shadow to show on it
    }
    _shadowMap->fit(*viewer, math::normalized(light->direction()));
    collectCasters();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0); // the maps are not sampled while they are drawn
    glActiveTexture(GL_TEXTURE0);

    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides of every caster: thin parts and open meshes still shade, whatever their winding.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    RenderStats shadowStats;
    const auto drawAll = [&](const std::vector<Item>& casters)
    {
        for (size_t first = 0; first < casters.size();)
        {
            size_t last = first + 1;
            while (last < casters.size() && casters[last].mesh == casters[first].mesh)
            {
                ++last;
            }
            drawRun(casters, first, last, shadowStats);
            first = last;
        }
    };
    // The kept map is redrawn only when it moved or its casters changed.
    if (!_keptValid || _keptViewProj != _shadowMap->viewProj() || _keptKeys != _stillKeys)
    {
        _shadowMap->beginStill();
        drawAll(_stillCasters);
        _keptValid = true;
        _keptViewProj = _shadowMap->viewProj();
        _keptKeys = _stillKeys;
    }
    if (_casters.empty())
    {
        _shadowMap->useStill();
    }
    else
    {
        _shadowMap->beginMoving(!_stillCasters.empty());
        drawAll(_casters);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    stats.shadowDrawCalls += shadowStats.drawCalls;
    stats.shadowCasters += shadowStats.meshesDrawn;
    return true;
}

void SceneRenderer::pickLook(World& world)
{
    _light = Light::active(world);
    _fog = Fog::active(world);
    _sky = Sky::active(world);
}

void SceneRenderer::poseRenderers(World& world)
{
    _posed.clear();
    const RenderRegistry* registry = RenderRegistry::find(world);
    if (!registry)
    {
        return;
    }
    for (MeshRenderer* r : registry->renderers().items())
    {
        if (!r->isActiveAndEnabled())
        {
            continue;
        }
        Posed& p = _posed.emplace_back();
        p.renderer = r;
        p.model = r->transform().drawnLocalToWorld();
        const Mesh& mesh = r->meshData();
        math::transformBounds(p.model, mesh.boundsMin(), mesh.boundsMax(), p.min, p.max);
    }
}

void SceneRenderer::collectCasters()
{
    _tracks.beginFrame();
    _casters.clear();
    _stillCasters.clear();
    _stillKeys.clear();
    for (const Posed& p : _posed)
    {
        MeshRenderer* r = p.renderer;
        if (!r->castShadows)
        {
            continue;
        }
        // A shadow is a blur of texels a hand wide: the few-sided far version of a wheel, a lamp or
        // a tree throws the same one as the full mesh, for a fraction of the triangles.
        const Mesh* far = r->farDistance > 0.0f ? r->farMeshData() : nullptr;
        const Mesh& mesh = far && !far->indices.empty() ? *far : r->meshData();
        if (mesh.indices.empty())
        {
            continue;
        }
        if (!_shadowMap->touches(p.min, p.max) || r->sharedMaterial().drawColor().a < 0.999f)
        {
            continue; // out of the map's reach, or see-through (glass throws no shadow)
        }
        const Mat4& model = p.model;
        // A caster whose pose and mesh have not changed for a while goes into the kept map; one
        // that moves again leaves it (and the kept map is redrawn without it).
        const Ref<MeshRenderer> ref(r);
        const bool kept = _tracks.note(ref, mesh, model, r->still);
        Item item{&mesh, _whiteTexture, false, 0, 0.0f, -1, {}};
        std::copy_n(glm::value_ptr(model), 16, item.instance.model);
        (kept ? _stillCasters : _casters).push_back(item);
        if (!kept)
        {
            _shadowMap->markMoving(model, mesh.boundsMin(), mesh.boundsMax());
        }
        if (kept)
        {
            _stillKeys.push_back({CasterTracks::key(ref), &mesh, mesh.version()});
        }
    }
    _tracks.endFrame();
    const auto byMesh = [](const Item& a, const Item& b) { return a.mesh < b.mesh; };
    std::sort(_casters.begin(), _casters.end(), byMesh);
    std::sort(_stillCasters.begin(), _stillCasters.end(), byMesh);
    std::sort(_stillKeys.begin(), _stillKeys.end(),
              [](const StillKey& a, const StillKey& b) { return a.renderer < b.renderer; });
}

unsigned SceneRenderer::featuresFor(bool textured, bool ground, const Vec3& eye, const Vec3& mn, const Vec3& mx) const
{
    unsigned features = textured ? TEXTURED : 0u;
    const float nearest = nearestDistance(eye, mn, mx);
    if (const Fog* fog = _fog)
    {
        if (nearest >= fog->end)
        {
            return features | FOG_ONLY;
        }
        if (farthestDistance(eye, mn, mx) > fog->start)
        {
            features |= FOGGED;
        }
    }
    if (_light)
    {
        features |= LIT;
        if (_shadowsOn && nearest < ShadowMap::DISTANCE)
        {
            features |= SHADOWED;
            if (ground && _highSun)
            {
                features |= GROUND_SHADOW;
            }
        }
    }
    return features;
}

void SceneRenderer::collect(World& world, const Camera& camera, RenderStats& stats)
{
    const Planes planes = frustumPlanes(camera.glProjectionMatrix() * camera.glViewMatrix());
    const Vec3 eye = camera.transform().drawnPosition();
    // Where the sun grazes a surface (walls), the map's texels stretch into steps that only the
    // full four taps smooth; dark ground under a sun higher than 30 degrees is spared half of them.
    _highSun = _light && math::normalized(_light->direction()).y < -0.5f;
    _opaque.clear();
    _transparent.clear();
    drawOccluders(world, camera, planes);
    for (const Posed& p : _posed)
    {
        MeshRenderer* r = p.renderer;
        const Mesh& mesh = r->meshData();
        if (mesh.indices.empty())
        {
            continue;
        }
        const Vec3& mn = p.min;
        const Vec3& mx = p.max;
        if (boxOutside(planes, mn, mx) || _occlusion.hidden(mn, mx))
        {
            ++stats.meshesCulled;
            continue;
        }
        const float nearest = nearestDistance(eye, mn, mx);
        if (r->hideNearCamera > 0.0f && nearest < r->hideNearCamera)
        {
            continue; // the camera is in it or just beside it: it would fill the view
        }
        const Mesh* drawn = &mesh;
        if (r->farDistance > 0.0f && nearest >= r->farDistance)
        {
            drawn = r->farMeshData();
            if (!drawn || drawn->indices.empty())
            {
                continue;
            }
        }
        const Mat4& model = p.model;
        const glm::mat3 linear(model);
        const float det = glm::determinant(linear);
        if (std::fabs(det) < 1e-12f)
        {
            continue; // scaled flat to nothing
        }
        Material& material = r->sharedMaterial();
        const Color c = material.drawColor();
        const unsigned texture = material.mainTexture() ? material.mainTexture()->glTexture() : 0;
        // Transparent surfaces sort by their centres; opaque ones by their near edge plus half their
        // size, so things standing on the ground are drawn before the ground they hide.
        const bool seeThrough = c.a < 0.999f;
        const float distance = seeThrough ? glm::length((mn + mx) * 0.5f - eye)
                                          : nearest + 0.25f * glm::length(mx - mn);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        const bool upward = drawn->facesUp(linear);
        Item item{drawn,
                  texture ? texture : _whiteTexture,
                  det < 0.0f,
                  featuresFor(texture != 0, upward && dark(c, drawn->meanColor()), eye, mn, mx),
                  distance,
                  upward && !seeThrough ? static_cast<int>(std::lround(mx.y * 100.0f)) : -1,
                  {}};
        std::copy_n(glm::value_ptr(model), 16, item.instance.model);
        std::copy_n(glm::value_ptr(normalMatrix), 9, item.instance.normal);
        item.instance.color[0] = c.r;
        item.instance.color[1] = c.g;
        item.instance.color[2] = c.b;
        item.instance.color[3] = c.a;
        (seeThrough ? _transparent : _opaque).push_back(item);
    }
    std::sort(_opaque.begin(), _opaque.end(),
              [](const Item& a, const Item& b) {
                  return std::tie(a.mesh, a.texture, a.mirrored, a.features, a.layer) <
                         std::tie(b.mesh, b.texture, b.mirrored, b.features, b.layer);
              });
    std::sort(_transparent.begin(), _transparent.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

void SceneRenderer::drawOccluders(World& world, const Camera& camera, const Planes& planes)
{
    _occlusion.begin(camera.glViewMatrix(), camera.glProjectionMatrix(), camera.nearClipPlane);
    const RenderRegistry* registry = RenderRegistry::find(world);
    if (!registry)
    {
        return;
    }
    for (const Ref<Occluder>& ref : registry->occluders().items())
    {
        const Occluder* o = ref.get();
        if (!o || !o->isActiveAndEnabled())
        {
            continue;
        }
        const Mat4 box = o->boxToWorld();
        Vec3 mn, mx;
        math::transformBounds(box, Vec3(-0.5f), Vec3(0.5f), mn, mx);
        if (!boxOutside(planes, mn, mx))
        {
            _occlusion.addBox(box);
        }
    }
}

void SceneRenderer::useProgram(Program& p)
{
    glUseProgram(p.id);
    if (p.frame == _frame)
    {
        return;
    }
    p.frame = _frame;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(_viewProj));
    if (const Light* light = _light)
    {
        const Vec3 dir = math::normalized(light->direction());
        const Vec3 lc = Vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
        glUniform3f(p.lightDir, dir.x, dir.y, dir.z);
        glUniform3f(p.lightColor, lc.x, lc.y, lc.z);
        glUniform3f(p.ambient, light->ambient.r, light->ambient.g, light->ambient.b);
    }
    if (const Fog* fog = _fog)
    {
        glUniform3f(p.fogColor, fog->color.r, fog->color.g, fog->color.b);
        glUniform2f(p.fogRange, fog->start, fog->end);
    }
    const Vec3 eye = _camera->transform().drawnPosition();
    glUniform3f(p.cameraPos, eye.x, eye.y, eye.z);
    glUniform1i(p.texture, 0);
    glUniform1i(p.shadowMap, 1);
    if (_shadowMap)
    {
        // Half a texel of depth keeps lit faces lit; the normal offset in the shader does the rest.
        const float texel = _shadowMap->texelWorldSize();
        glUniformMatrix4fv(p.shadowViewProj, 1, GL_FALSE, glm::value_ptr(_shadowMap->viewProj()));
        glUniform2f(p.shadowTexel, texel, 0.5f * texel * _shadowMap->depthPerMetre());
        glUniform2f(p.shadowFade, ShadowMap::DISTANCE * 0.8f, ShadowMap::DISTANCE);
    }
}

void SceneRenderer::drawRun(const std::vector<Item>& items, size_t first, size_t last, RenderStats& stats)
{
    const Item& f = items[first];
    _batch.clear();
    for (size_t i = first; i < last; ++i)
    {
        _batch.push_back(items[i].instance);
    }
    if (_camera)
    {
        useProgram(program(f.features));
        if (f.features & SHADOWED)
        {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, _shadowMap->texture());
            glActiveTexture(GL_TEXTURE0);
        }
    }
    // Our triangles wind counter-clockwise in the left-handed world; the flip into GL's eye
    // space mirrors them, and a mirrored model mirrors them back.
    glFrontFace(f.mirrored ? GL_CCW : GL_CW);
    glBindTexture(GL_TEXTURE_2D, f.texture);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_batch.size() * sizeof(InstanceData)), _batch.data(),
                 GL_STREAM_DRAW);
    const Mesh::Gpu& gpu = meshOnGpu(*f.mesh, _instanceBuffer);
    glBindVertexArray(gpu.vao);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(f.mesh->indices.size()), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(_batch.size()));
    ++stats.drawCalls;
    stats.meshesDrawn += static_cast<int>(_batch.size());
    stats.triangles += static_cast<int>(f.mesh->indices.size() / 3 * _batch.size());
}
} // namespace bt::detail
