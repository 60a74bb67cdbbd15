/*
 * Hands the command line to bt::runApp and returns its exit code.
 */
#include "engine/app/App.h"

int main(int argc, char** argv) { return bt::runApp(argc, argv); }
