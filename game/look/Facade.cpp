#include "game/look/Facade.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Occluder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(Facade)

namespace
{
constexpr float FLOOR = 3.2f;
const Vec3 MIN_SIZE{2.0f, 3.0f, 2.0f}; // smaller settings are raised to this
constexpr float WINDOW_PITCH = 2.8f;

const std::array<Color, 8> WALLS = {{{0.85f, 0.72f, 0.58f, 1},
                                     {0.78f, 0.55f, 0.45f, 1},
                                     {0.92f, 0.84f, 0.68f, 1},
                                     {0.70f, 0.74f, 0.72f, 1},
                                     {0.88f, 0.63f, 0.42f, 1},
                                     {0.74f, 0.66f, 0.60f, 1},
                                     {0.95f, 0.90f, 0.82f, 1},
                                     {0.62f, 0.68f, 0.78f, 1}}};
const Color GLASS{0.24f, 0.33f, 0.43f, 1};
const Color LIT{0.93f, 0.82f, 0.55f, 1};
const Color FRAME{0.93f, 0.91f, 0.86f, 1};
const Color DOOR{0.42f, 0.28f, 0.18f, 1};
const std::array<Color, 4> AWNINGS = {
    {{0.80f, 0.25f, 0.22f, 1}, {0.25f, 0.50f, 0.45f, 1}, {0.90f, 0.65f, 0.20f, 1}, {0.30f, 0.40f, 0.65f, 1}}};

// A tiny deterministic hash-based random stream: the same seed builds the same house.
struct Dice
{
    uint32_t state;
    float next()
    {
        state = state * 747796405u + 2891336453u;
        uint32_t x = ((state >> ((state >> 28u) + 4u)) ^ state) * 277803737u;
        return static_cast<float>((x >> 22u) ^ x) / 4294967296.0f;
    }
    int pick(int n) { return std::min(n - 1, static_cast<int>(next() * static_cast<float>(n))); }
};

Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void box(Mesh& m, Vec3 centre, Vec3 size, Color c)
{
    const size_t first = m.positions.size();
    m.appendBox(size, centre);
    m.colors.resize(first, Color::white());
    m.colors.resize(m.positions.size(), c);
}

// A flat quad c +- u +- v facing `normal`.
void quadUV(Mesh& m, Vec3 c, Vec3 u, Vec3 v, Vec3 normal, Color col)
{
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    const Vec3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
    for (const Vec3& p : corners)
    {
        m.positions.push_back(p);
        m.normals.push_back(normal);
        m.colors.push_back(col);
    }
    const bool out = glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), normal) > 0.0f;
    for (uint32_t k : out ? std::array<uint32_t, 6>{0, 1, 2, 0, 2, 3} : std::array<uint32_t, 6>{0, 2, 1, 0, 3, 2})
    {
        m.indices.push_back(base + k);
    }
}

// One face on a wall: an upright quad facing `normal` (a unit axis), centred at `c`.
void quad(Mesh& m, Vec3 c, Vec3 normal, float halfU, float halfV, Color col)
{
    quadUV(m, c, glm::cross(Vec3(0, 1, 0), normal) * halfU, Vec3(0, halfV, 0), normal, col);
}

// A triangle lit as one facet, turned to face away from `inside`.
void tri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Color col, Vec3 inside)
{
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f)
    {
        std::swap(b, c);
        n = -n;
    }
    n = math::normalized(n);
    for (const Vec3& p : {a, b, c})
    {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(col);
        m.indices.push_back(static_cast<uint32_t>(m.positions.size() - 1));
    }
}

struct Side
{
    Vec3 normal;
    float halfWidth; // along the wall
    float offset;    // from the centre to the wall
};

// Punched windows, one per bay and floor, each with a frame and a sill: houses and low blocks.
// `far` gets each window as one pane, for when the frame is under a pixel wide: a third of the
// triangles.
void punchedWindows(Mesh& m, Mesh& far, const Side& s, float height, bool groundFloorToo, Dice& dice, bool pairs)
{
    const int floors = std::max(1, static_cast<int>(height / FLOOR));
    const int columns = std::max(1, static_cast<int>((s.halfWidth * 2.0f - 1.0f) / WINDOW_PITCH));
    const float span = static_cast<float>(columns) * WINDOW_PITCH;
    const Vec3 along = glm::cross(Vec3(0, 1, 0), s.normal);
    const float w = pairs ? 0.75f : 0.6f;
    for (int f = groundFloorToo ? 0 : 1; f < floors; ++f)
    {
        const float y = static_cast<float>(f) * FLOOR + 1.7f;
        if (y + 0.9f > height - 0.4f)
        {
            break;
        }
        for (int c = 0; c < columns; ++c)
        {
            const float x = -span * 0.5f + WINDOW_PITCH * (static_cast<float>(c) + 0.5f);
            const Vec3 centre = s.normal * (s.offset + 0.02f) + along * x + Vec3(0, y, 0);
            const Color pane = dice.next() < 0.12f ? LIT : GLASS;
            quad(m, centre, s.normal, w + 0.08f, 0.78f, FRAME);
            quad(m, centre + s.normal * 0.015f, s.normal, w, 0.7f, pane);
            // Half the frame's width, lightened a little by the rest: what reads of a frame
            // under a pixel wide, so the panes keep their size and darkness from afar.
            quad(far, centre + s.normal * 0.015f, s.normal, w + 0.04f, 0.74f, math::lerp(pane, FRAME, 0.1f));
            // the sill's top: with the sun above, all that reads of it
            const Vec3 sill = centre + s.normal * 0.1f - Vec3(0, 0.8f, 0);
            quadUV(m, sill + Vec3(0, 0.04f, 0), along * (w + 0.15f), s.normal * 0.1f, Vec3(0, 1, 0), FRAME);
        }
    }
}

// Ribbon windows of a tall block: a glass band per floor crossed by pilasters that run the whole
// height. A few quads per floor, so a skyline of towers stays cheap to draw.
void ribbonWindows(Mesh& m, const Side& s, float height, bool groundFloorToo, Dice& dice, Color pilaster)
{
    const int floors = std::max(1, static_cast<int>(height / FLOOR));
    const int columns = std::max(1, static_cast<int>((s.halfWidth * 2.0f - 1.0f) / WINDOW_PITCH));
    const float span = static_cast<float>(columns) * WINDOW_PITCH;
    const Vec3 along = glm::cross(Vec3(0, 1, 0), s.normal);
    const int first = groundFloorToo ? 0 : 1;
    float top = 0.0f;
    for (int f = first; f < floors; ++f)
    {
        const float y = static_cast<float>(f) * FLOOR + 1.7f;
        if (y + 0.9f > height - 0.4f)
        {
            break;
        }
        top = y + 0.8f;
        quad(m, s.normal * (s.offset + 0.02f) + Vec3(0, y, 0), s.normal, span * 0.5f - 0.2f, 0.72f,
             dice.next() < 0.1f ? LIT : GLASS);
    }
    if (top <= 0.0f)
    {
        return;
    }
    const float bottom = static_cast<float>(first) * FLOOR + 0.9f;
    for (int c = 0; c <= columns; ++c)
    {
        const float x = -span * 0.5f + WINDOW_PITCH * static_cast<float>(c);
        quad(m,
             s.normal * (s.offset + 0.04f) + along * std::clamp(x, -span * 0.5f + 0.2f, span * 0.5f - 0.2f) +
                 Vec3(0, (top + bottom) * 0.5f, 0),
             s.normal, 0.2f, (top - bottom) * 0.5f, pilaster);
    }
}
} // namespace

void Facade::describe(TypeBuilder<Facade>& t)
{
    t.field("size", &Facade::size);
    t.field("seed", &Facade::seed);
    t.field("front", &Facade::front);
    t.field("shop", &Facade::shop);
    t.field("wallColor", &Facade::wallColor);
}

Facade::Meshes Facade::build(Vec3 size, int seed, int front, bool shop, Color wall)
{
    Dice dice{static_cast<uint32_t>(seed) * 2654435761u + 12345u};
    dice.next();
    const Vec3 s = glm::max(size, MIN_SIZE);
    const Color wallC = wall.a > 0.0f ? wall : WALLS[static_cast<size_t>(dice.pick(static_cast<int>(WALLS.size())))];
    const Color trimC = shade(wallC, 0.78f);
    Mesh m; // the shell: walls, ledges and roof, which throw the shadows
    Mesh d;      // what lies flat on the walls: windows, sills, doors, shop windows
    Mesh dFar;   // the same seen from afar: plain panes for the punched windows
    Mesh common; // flat detail drawn the same near and far
    // walls, a darker plinth, and a ledge between the ground floor and the rest
    box(m, Vec3(0, s.y * 0.5f, 0), s, wallC);
    box(m, Vec3(0, 0.25f, 0), Vec3(s.x + 0.1f, 0.5f, s.z + 0.1f), shade(wallC, 0.6f));
    box(m, Vec3(0, FLOOR - 0.1f, 0), Vec3(s.x + 0.3f, 0.2f, s.z + 0.3f), trimC);
    if (s.y > 12.0f && dice.next() < 0.7f)
    {
        const float y = FLOOR * std::floor(s.y / FLOOR * 0.6f);
        box(m, Vec3(0, y, 0), Vec3(s.x + 0.2f, 0.15f, s.z + 0.2f), trimC);
    }
    const Side sides[4] = {{{0, 0, 1}, s.x * 0.5f, s.z * 0.5f},
                           {{0, 0, -1}, s.x * 0.5f, s.z * 0.5f},
                           {{1, 0, 0}, s.z * 0.5f, s.x * 0.5f},
                           {{-1, 0, 0}, s.z * 0.5f, s.x * 0.5f}};
    const bool pairs = dice.next() < 0.5f;
    for (int i = 0; i < 4; ++i)
    {
        if (s.y > 20.0f)
        {
            ribbonWindows(common, sides[i], s.y, i != front && !shop, dice, shade(wallC, 0.92f));
        }
        else
        {
            punchedWindows(d, dFar, sides[i], s.y, i != front && !shop, dice, pairs);
        }
    }
    // the street side: a door with a step and a lintel, or a shop front with an awning
    const Side& f = sides[std::clamp(front, 0, 3)];
    const Vec3 along = glm::cross(Vec3(0, 1, 0), f.normal);
    const Vec3 wallAt = f.normal * (f.offset + 0.03f);
    if (shop)
    {
        const float half = f.halfWidth - 0.8f;
        quad(common, wallAt + Vec3(0, 1.5f, 0), f.normal, half, 1.1f, FRAME);
        quad(common, wallAt + f.normal * 0.01f + Vec3(0, 1.5f, 0), f.normal, half - 0.12f, 1.0f, GLASS);
        const Color awning = AWNINGS[static_cast<size_t>(dice.pick(4))];
        box(m, f.normal * (f.offset + 0.7f) + Vec3(0, 2.85f, 0),
            glm::abs(along) * (half * 2.0f + 0.4f) + glm::abs(f.normal) * 1.4f + Vec3(0, 0.12f, 0), awning);
    }
    const float doorX = shop ? 0.0f : (dice.next() - 0.5f) * std::max(0.0f, f.halfWidth - 2.0f);
    quad(common, wallAt + f.normal * 0.02f + along * doorX + Vec3(0, 1.1f, 0), f.normal, 0.75f, 1.15f, trimC);
    quad(common, wallAt + f.normal * 0.03f + along * doorX + Vec3(0, 1.05f, 0), f.normal, 0.6f, 1.05f, DOOR);
    box(m, f.normal * (f.offset + 0.3f) + along * doorX + Vec3(0, 0.08f, 0),
        glm::abs(along) * 1.8f + glm::abs(f.normal) * 0.6f + Vec3(0, 0.16f, 0), shade(wallC, 0.55f));
    // the roof: pitched on low houses now and then, else flat with a parapet and clutter
    const Color roofC = dice.next() < 0.5f ? Color{0.62f, 0.33f, 0.26f, 1} : Color{0.45f, 0.45f, 0.48f, 1};
    if (s.y < 10.0f && dice.next() < 0.6f)
    {
        const float rise = std::min(s.x, s.z) * 0.35f;
        const float hx = s.x * 0.5f + 0.3f, hz = s.z * 0.5f + 0.3f;
        const bool alongX = s.x >= s.z;
        const Vec3 p[6] = {{-hx, s.y, -hz},
                           {hx, s.y, -hz},
                           {hx, s.y, hz},
                           {-hx, s.y, hz},
                           alongX ? Vec3(-hx, s.y + rise, 0) : Vec3(0, s.y + rise, -hz),
                           alongX ? Vec3(hx, s.y + rise, 0) : Vec3(0, s.y + rise, hz)};
        const Vec3 inside(0, s.y + rise * 0.3f, 0);
        const Color gable = shade(wallC, 0.92f);
        if (alongX)
        {
            tri(m, p[0], p[1], p[5], roofC, inside), tri(m, p[0], p[5], p[4], roofC, inside);
            tri(m, p[3], p[2], p[5], roofC, inside), tri(m, p[3], p[5], p[4], roofC, inside);
            tri(m, p[0], p[3], p[4], gable, inside), tri(m, p[1], p[2], p[5], gable, inside);
        }
        else
        {
            tri(m, p[0], p[3], p[5], roofC, inside), tri(m, p[0], p[5], p[4], roofC, inside);
            tri(m, p[1], p[2], p[5], roofC, inside), tri(m, p[1], p[5], p[4], roofC, inside);
            tri(m, p[0], p[1], p[4], gable, inside), tri(m, p[3], p[2], p[5], gable, inside);
        }
    }
    else
    {
        box(m, Vec3(0, s.y + 0.02f, 0), Vec3(s.x - 0.1f, 0.04f, s.z - 0.1f), roofC);
        const float t = 0.3f;
        box(m, Vec3(0, s.y + 0.3f, s.z * 0.5f - t * 0.5f), Vec3(s.x, 0.6f, t), trimC);
        box(m, Vec3(0, s.y + 0.3f, -s.z * 0.5f + t * 0.5f), Vec3(s.x, 0.6f, t), trimC);
        box(m, Vec3(s.x * 0.5f - t * 0.5f, s.y + 0.3f, 0), Vec3(t, 0.6f, s.z - 2 * t), trimC);
        box(m, Vec3(-s.x * 0.5f + t * 0.5f, s.y + 0.3f, 0), Vec3(t, 0.6f, s.z - 2 * t), trimC);
        const int clutter = 1 + dice.pick(3);
        for (int i = 0; i < clutter; ++i)
        {
            const Vec3 at((dice.next() - 0.5f) * (s.x - 4.0f), s.y, (dice.next() - 0.5f) * (s.z - 4.0f));
            const Vec3 sz(1.2f + dice.next() * 1.5f, 0.8f + dice.next(), 1.0f + dice.next() * 1.2f);
            box(m, at + Vec3(0, sz.y * 0.5f, 0), sz, Color{0.72f, 0.72f, 0.74f, 1});
        }
    }
    m.markChanged();
    m.bakeGroundOcclusion(0.25f);
    d.append(common, Mat4(1.0f));
    dFar.append(common, Mat4(1.0f));
    d.markChanged();
    dFar.markChanged();
    return {std::make_shared<const Mesh>(std::move(m)), std::make_shared<const Mesh>(std::move(d)),
            std::make_shared<const Mesh>(std::move(dFar))};
}

void Facade::onCreate()
{
    MeshRenderer* r = getComponent<MeshRenderer>();
    if (!r)
    {
        r = &object().addComponent<MeshRenderer>();
    }
    Meshes built = build(size, seed, front, shop, wallColor);
    r->setMesh(built.shell);
    SceneObject& details = world().createObject("Details", &object());
    details.setLayer(object().layer());
    MeshRenderer& dr = details.addComponent<MeshRenderer>();
    dr.castShadows = false;
    dr.setMesh(built.details);
    dr.farDistance = DETAIL_DISTANCE;
    dr.setFarMesh(built.farDetails);
    // The walls are a solid box: whatever stands wholly behind the building is left undrawn.
    Occluder* solid = getComponent<Occluder>();
    if (!solid)
    {
        solid = &object().addComponent<Occluder>();
    }
    const Vec3 s = glm::max(size, MIN_SIZE);
    solid->center = Vec3(0.0f, s.y * 0.5f, 0.0f);
    solid->size = s;
}
} // namespace bt
