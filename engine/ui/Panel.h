// A plain container: a translucent image behind a group of widgets.
#pragma once

#include "engine/ui/Image.h"

namespace bt
{
class Panel : public Image
{
    BT_COMPONENT(Panel, Image)
public:
    static void describe(TypeBuilder<Panel>& t);
    Panel() { color = Color{1.0f, 1.0f, 1.0f, 0.39f}; }
};
} // namespace bt
