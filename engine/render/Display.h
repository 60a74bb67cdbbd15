// The game's window and GL context, and the drawing of each frame. The 3D scene (the enabled
// cameras' views of every enabled renderer) is drawn into an offscreen framebuffer during the
// render phase, widgets and overlay after it; present() shows the picture and saveScreenshot()
// writes it to a PNG. The same code runs in a window and with SDL's offscreen video driver.
#pragma once

#include "engine/core/World.h"

#include <memory>
#include <string>
#include <string_view>

union SDL_Event;
struct SDL_Window;

namespace bt
{
namespace detail
{
class SceneRenderer;
class Batch2D;
} // namespace detail

struct DisplayOptions
{
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;    // no visible window (screenshots, benchmarks)
    bool offscreen = false; // SDL's offscreen driver: no window system needed at all
    // OpenGL ES 3.0 instead of desktop 3.3 core, with nothing beyond what WebGL2 has: the browser
    // and phone path, on the desktop (the browser build draws through ES whatever this says).
    bool gles = false;
    std::string title = "Blocktown";
};

// Whether a window with an OpenGL 3.3 core context (with `gles`, an OpenGL ES 3.0 one) can be made
// here (probed once per profile, then cached).
bool displayAvailable(bool gles = false);

struct RenderStats
{
    int drawCalls = 0;       // 3D and 2D draw calls of the last frame (the shadow map's apart)
    int meshesDrawn = 0;     // renderers drawn after culling
    int triangles = 0;       // 3D triangles drawn by the cameras (the shadow map's apart)
    int meshesCulled = 0;    // renderers outside every camera's view
    int shadowDrawCalls = 0; // draw calls into the light's shadow map
    int shadowCasters = 0;   // renderers drawn into it
};

class Display : public System
{
public:
    explicit Display(World& world);
    ~Display() override;

    // Opens the window and GL context; false (with a log line) when that is not possible.
    bool open(const DisplayOptions& options);
    void close();
    bool isOpen() const { return _window != nullptr; }
    // Whether it draws through OpenGL ES (asked for with `gles`, or the browser's WebGL2).
    bool es() const { return _window && _es; }
    // Fullscreen at the desktop's size, or back to the window; the picture follows at once.
    void setFullscreen(bool fullscreen);
    bool fullscreen() const;
    // The window's size outside fullscreen; the picture follows at once (in fullscreen the size
    // waits for the way back to a window).
    void setWindowSize(int width, int height);
    // The size of the desktop the window is on; false without a window.
    bool desktopSize(int& width, int& height) const;

    // Window events: resize, focus, close. Other events are ignored.
    void handleEvent(const SDL_Event& event);
    bool quitRequested() const { return _quit; }
    void requestQuit() { _quit = true; }
    bool hasFocus() const { return _focus; }

    // Shows the frame drawn by the last World::frame (blit to the window, swap).
    void present();
    // Draws and shows a loading screen at once, between frames: a title and a bar filled to
    // `fraction` (0..1). Scene loads call it as they go.
    void showLoading(float fraction, std::string_view title);
    // Waits until the GPU has finished the frame (benchmarks time whole frames this way).
    void finish();
    // Writes the last frame as a PNG (top row first); false when closed or the file fails.
    bool saveScreenshot(const std::string& pngPath);
    // The pixel at (x, y) from the bottom left of the last frame, for tests.
    Color readPixel(int x, int y);

    int width() const { return _width; }
    int height() const { return _height; }
    const RenderStats& stats() const { return _stats; }
    SDL_Window* window() const { return _window; }

    int order() const override { return 1000; } // after game systems, before the UI
    void render(World& world) override;
    void endFrame(World& world) override;

private:
    void resize(int width, int height);
    void followWindowSize();
    void finish2D();

    World& _world;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::unique_ptr<detail::SceneRenderer> _scene;
    std::unique_ptr<detail::Batch2D> _batch;
    int _width = 0;
    int _height = 0;
    bool _quit = false;
    bool _focus = true;
    bool _ownsVideo = false;
    bool _es = false;
    RenderStats _stats;
};
} // namespace bt
