// Everything game code needs from the navigation layer in one include.
#pragma once

#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavArea.h"
#include "engine/navigation/NavBakeSettings.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavPath.h"
#include "engine/navigation/NavigationInput.h"
