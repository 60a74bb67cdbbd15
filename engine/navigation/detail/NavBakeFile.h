// The bake file: settings, area table and every Detour tile of a baked navigation mesh, with a
// checksum. Written by tools/navbake next to a large scene so the scene loads its mesh instead of
// baking it. Reading checks the checksum and every tile's structure before Detour sees it.
#pragma once

#include "engine/navigation/NavArea.h"
#include "engine/navigation/NavBakeSettings.h"
#include "engine/navigation/detail/NavBuilder.h"

#include <string>
#include <vector>

namespace bt::detail
{
struct BakeFileContents
{
    NavBakeSettings settings;
    std::vector<NavAreaDef> areas;
    BuiltMesh mesh;
};

// Writes through a temporary file and a rename, so a cut-off write never leaves half a file.
bool writeBakeFile(const std::string& path, const NavBakeSettings& settings, const std::vector<NavAreaDef>& areas,
                   const dtNavMesh& mesh, std::string& error);
bool readBakeFile(const std::string& path, BakeFileContents& out, std::string& error);
bool readBakeBytes(const unsigned char* data, size_t size, BakeFileContents& out, std::string& error);

// Whether Detour tile data is consistent: sizes add up and every index stays in range.
bool validTileData(const unsigned char* data, int size, std::string& why);
} // namespace bt::detail
