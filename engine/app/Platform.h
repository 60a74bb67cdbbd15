// The few things the windowed loop does differently in a browser tab, behind one seam: how a frame
// is paced, how long to rest while the page is hidden, the browser's back gesture, and the status
// the page can read. On the desktop vsync paces the loop and the rest does nothing.
#pragma once

#include <cstdint>
#include <string>

namespace bt::platform
{
// The game runs in a browser page: its canvas is always there to draw on (no display server to
// look for), and the page watches the status read-out.
bool inBrowserPage();
// Returns once the platform wants the next frame: in the browser, at its next animation frame
// (the game is paced by the display, and the page stays responsive between frames).
void waitForNextFrame();
// Lets the platform show the picture just drawn while the loop itself is busy (the loading
// screen while a scene builds): the browser composites only when the game hands control back.
void showFrameNow();
// Rests a moment while the page or window is hidden: the loop runs no frames then.
void idle();
// True once for every back gesture (or history back) the browser saw since the last call.
bool takeBackRequest();

struct Status
{
    std::string scene;
    uint64_t frame = 0;
    bool hidden = false;
    bool silent = false;
    int width = 0; // drawn pixels
    int height = 0;
    bool saveShared = false; // another tab holds the save: this one writes nothing
    bool touchFirst = false; // played by touch: on-screen controls and the mobile camera
    bool paused = false;     // the game's time stands still (its pause menu, an advert)
};
// What the page's status read-out shows (with the game's read-outs, Application::readouts()).
void publishStatus(const Status& status);
} // namespace bt::platform
