/*
 * Runs the game's setup through bt::runApp and returns its result.
 */
#include "game/GameSetup.h"

int main(int argc, char** argv) { return bt::runApp(argc, argv, game::appSetup()); }
