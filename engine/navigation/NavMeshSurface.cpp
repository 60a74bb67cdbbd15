#include "engine/navigation/NavMeshSurface.h"

#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"

namespace bt
{
BT_REGISTER_COMPONENT(NavMeshSurface)

void NavMeshSurface::describe(TypeBuilder<NavMeshSurface>& t)
{
    t.field("bakeFile", &NavMeshSurface::bakeFile)
        .field("settings", &NavMeshSurface::settings)
        .field("areas", &NavMeshSurface::areas);
}

void NavMeshSurface::onEnable() { world().system<NavMesh>().surfaceEnabled(*this); }

void NavMeshSurface::onDisable()
{
    if (NavMesh* mesh = world().findSystem<NavMesh>())
    {
        mesh->surfaceDisabled(*this);
    }
}
} // namespace bt
