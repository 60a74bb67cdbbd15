// Widgets share the renderer's rectangle type.
#pragma once

#include "engine/render/Rect.h"
