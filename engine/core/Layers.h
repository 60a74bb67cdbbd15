// Named layers (0..31), layer masks and the matrix of which layers collide. Names and the matrix
// come from content (content/project.json); these defaults hold until it is read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace bt::Layers
{
constexpr int COUNT = 32;
constexpr int DEFAULT = 0;
constexpr int IGNORE_RAYS = 2; // "IgnoreRays": left out of the default ray mask
constexpr uint32_t ALL = 0xFFFFFFFFu;

// -1 when no layer has that name.
int nameToLayer(std::string_view name);
const std::string& layerToName(int layer);
void setName(int layer, std::string name);
// Mask of the named layers; unknown names are ignored.
uint32_t mask(std::initializer_list<std::string_view> names);
inline uint32_t bit(int layer) { return layer >= 0 && layer < COUNT ? (1u << layer) : 0u; }
// Every layer but IgnoreRays.
uint32_t defaultRayMask();

bool collides(int a, int b);
void setCollides(int a, int b, bool collide);
// Restores the built-in names and an all-colliding matrix.
void reset();
} // namespace bt::Layers
