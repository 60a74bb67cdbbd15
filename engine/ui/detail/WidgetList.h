// The live widgets (enabled RectTransforms), so the UI pass never scans the whole world.
#pragma once

#include "engine/core/Handle.h"

#include <vector>

namespace bt
{
class RectTransform;
}

namespace bt::detail
{
std::vector<Ref<RectTransform>>& widgetList();
void addWidget(RectTransform& w);
void removeWidget(RectTransform& w);
} // namespace bt::detail
