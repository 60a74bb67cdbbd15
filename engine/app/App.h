// The program's entry: command line, headless and windowed runs, tools subcommands.
#pragma once

namespace bt
{
int runApp(int argc, char** argv);
}
