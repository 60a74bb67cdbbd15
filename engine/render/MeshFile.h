// Our mesh file (".btm"): the low-poly models our generators in tools/ write and content names in
// a MeshRenderer's "meshFile". Little-endian binary:
//
//   "BTM1"  u32 vertexCount  u32 indexCount  u32 flags (1: colours, 2: uvs)
//   vertexCount x 3 f32 positions, vertexCount x 3 f32 normals,
//   [vertexCount x 4 u8 colours], [vertexCount x 2 f32 uvs], indexCount x u32 indices
//
// A file is read whole and checked before anything is kept: exact length, counts within limits,
// whole triangles, every index inside the vertices, finite numbers. A damaged file is refused with
// a message saying what is wrong; it never crashes the reader.
#pragma once

#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace bt::MeshFile
{
constexpr uint32_t MAX_VERTICES = 1u << 20;
constexpr uint32_t MAX_INDICES = 3u << 20;
constexpr uint32_t HAS_COLOURS = 1u;
constexpr uint32_t HAS_UVS = 2u;

// Fills `out` from the bytes of a file; false with `error` set (and `out` untouched) when broken.
bool parse(std::span<const uint8_t> bytes, Mesh& out, std::string& error);
// The bytes of a mesh in this format (colours and uvs stored when the mesh has them).
std::vector<uint8_t> write(const Mesh& mesh);
// Reads a file from disk; null with an error naming the file when it is missing or broken.
std::shared_ptr<Mesh> load(const std::string& path, std::string& error);
} // namespace bt::MeshFile
