#include "kits/shooter/CharacterBrain.h"

namespace bt
{
BT_REGISTER_COMPONENT(CharacterBrain)
} // namespace bt
