#include "engine/app/App.h"

#include <cstdio>

namespace bt
{
int runApp(int, char**)
{
    std::puts("blocktown");
    return 0;
}
} // namespace bt
