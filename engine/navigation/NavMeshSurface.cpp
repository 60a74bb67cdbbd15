/*
 * Connects a scene's navigation setup to the world's NavMesh. Enabling hands over the settings,
 * areas and bake file, and disabling takes them back. The content check tries the bake file
 * without touching the running mesh.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/content/Assets.h"
#include "engine/core/World.h"
#include "engine/navigation/detail/NavBakeFile.h"
#include "engine/navigation/detail/NavMeshState.h"
#include "engine/navigation/NavMesh.h"

namespace bt
{
BT_REGISTER_COMPONENT(NavMeshSurface)

void NavMeshSurface::describe(TypeBuilder<NavMeshSurface>& t)
{
    t.field("bakeFile", &NavMeshSurface::bakeFile)
        .field("settings", &NavMeshSurface::settings)
        .field("areas", &NavMeshSurface::areas);
    t.contentCheck(&NavMeshSurface::checkBakeFile);
}

void NavMeshSurface::checkBakeFile(const NavMeshSurface& s, std::vector<std::string>& problems)
{
    if (s.bakeFile.empty())
    {
        return;
    }
    const std::string path = Content::resolve(s.bakeFile);
    detail::BakeFileContents contents;
    // A temporary state: assigning to it tests whether the tiles are accepted, and the result is
    // thrown away.
    detail::NavMeshState state;
    std::string why;
    if (path.empty())
    {
        problems.push_back("bakeFile: the path must stay inside the content folder: " + s.bakeFile);
    }
    else if (!detail::readBakeFile(path, contents, why) || !state.assign(contents.mesh, why))
    {
        problems.push_back("bakeFile: content/" + s.bakeFile + " " + why);
    }
}

void NavMeshSurface::onEnable() { world().system<NavMesh>().surfaceEnabled(*this); }

void NavMeshSurface::onDisable()
{
    // findSystem may give null, and then there is nothing to undo.
    if (NavMesh* mesh = world().findSystem<NavMesh>())
    {
        mesh->surfaceDisabled(*this);
    }
}
} // namespace bt
