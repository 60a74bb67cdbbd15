// A scene's navigation setup: bake settings and areas, and optionally the bake file made by
// tools/navbake. Without a bake file (or when it cannot be read) the scene's navigation inputs
// are baked when the scene loads, which suits small scenes; a city ships its bake file.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfo.h"
#include "engine/navigation/NavArea.h"
#include "engine/navigation/NavBakeSettings.h"

#include <string>
#include <vector>

namespace bt
{
class NavMeshSurface : public Component
{
    BT_COMPONENT(NavMeshSurface, Component)
public:
    std::string bakeFile; // path under content/, e.g. "navigation/freeRide2.navbake"
    NavBakeSettings settings;
    std::vector<NavAreaDef> areas; // added to (or re-costing) Walkable, NotWalkable and Road

    static void describe(TypeBuilder<NavMeshSurface>& t);
    // Content check: a named bake file exists and reads as a mesh Detour takes.
    static void checkBakeFile(const NavMeshSurface& s, std::vector<std::string>& problems);

    void onEnable() override;
    void onDisable() override;
};
} // namespace bt
