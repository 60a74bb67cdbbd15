/*
 * Owns the window and GL context and draws each frame into an offscreen framebuffer, which
 * present() copies to the window. render() draws the scene and leaves a 2D batch open, so widgets
 * drawn afterwards collect in it until finish2D() flushes it at the end of the frame. Whatever
 * shows or reads the picture calls finish2D() first, so no pending 2D drawing is missed. The
 * framebuffer is shared by the whole file, which works because open() refuses a second display.
 * resize() keeps the framebuffer, the stored size and Screen in step.
 */
#include "engine/render/Display.h"

#include "engine/core/Log.h"
#include "engine/core/Profiler.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Screen.h"
#include "engine/render/detail/Batch2D.h"
#include "engine/render/detail/Gl.h"
#include "engine/render/detail/GlContext.h"
#include "engine/render/detail/SceneRenderer.h"

#include <SDL.h>
#include <algorithm>
#include <stb_image_write.h>
#include <string_view>
#include <vector>

namespace bt
{
namespace
{
// Framebuffer we draw each frame into: colour texture plus depth buffer.
struct Target
{
    // 0 is GL's name for no object. destroyTarget() tests fbo alone, as the three are made and
    // deleted together.
    GLuint fbo = 0, color = 0, depth = 0;
};
Target g_target;

// The context that made these objects must be current. The names are zeroed afterwards, so a
// repeated call deletes nothing.
void destroyTarget()
{
    if (g_target.fbo)
    {
        glDeleteFramebuffers(1, &g_target.fbo);
        glDeleteTextures(1, &g_target.color);
        glDeleteRenderbuffers(1, &g_target.depth);
    }
    g_target = {};
}

// Replaces the old target, so the picture in it is lost, and leaves the new one bound. Needs a
// current context.
bool createTarget(int w, int h)
{
    destroyTarget();
    glGenFramebuffers(1, &g_target.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g_target.fbo);
    glGenTextures(1, &g_target.color);
    glBindTexture(GL_TEXTURE_2D, g_target.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps, and this texture has none.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g_target.color, 0);
    glGenRenderbuffers(1, &g_target.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g_target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g_target.depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // New storage has undefined contents; clearing it makes a present() before the first draw show
    // black.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ok)
    {
        Log::error("display: the offscreen framebuffer is incomplete");
    }
    return ok;
}

// The one place that picks the context: OpenGL 3.3 core, or OpenGL ES 3.0 when asked for and always
// in the browser. Returns whether it is ES.
bool setContextAttributes(bool gles)
{
    const bool es = gles || gl::ES_ONLY;
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // the window only receives finished frames
    // ES blits a frame into the window only when the window has one sample a pixel.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    return es;
}

// Whether the current context is the profile asked for, in a version the renderer runs on.
bool contextFits(bool es) { return gl::usable() && (gl::profile() == gl::Profile::Es30) == es; }

const char* contextName(bool es) { return es ? "OpenGL ES 3.0" : "OpenGL 3.3 core"; }

bool probeDisplay(bool gles)
{
    const bool inited = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!inited && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        return false;
    }
    const bool es = setContextAttributes(gles);
    bool ok = false;
    if (SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN))
    {
        if (SDL_GLContext c = SDL_GL_CreateContext(w))
        {
            // SDL_GL_CreateContext leaves the new context current, which this check needs. A
            // driver may hand out another profile than the one asked for, so success alone is not
            // enough.
            ok = contextFits(es);
            SDL_GL_DeleteContext(c);
        }
        SDL_DestroyWindow(w);
    }
    // Stops video only if this probe started it, so a display that is already running keeps its
    // video.
    if (!inited)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return ok;
}
} // namespace

bool displayAvailable(bool gles)
{
    if (gles || gl::ES_ONLY)
    {
        // A function static is set on the first pass through it, so each profile is probed only
        // when somebody asks for it. The answer then holds until the program ends.
        static const bool es = probeDisplay(true);
        return es;
    }
    static const bool desktop = probeDisplay(false);
    return desktop;
}

Display::Display(World& world) : _world(world) {}

Display::~Display() { close(); }

bool Display::open(const DisplayOptions& o)
{
    // A second open() keeps the window as it is and ignores the new options.
    if (_window)
    {
        return true;
    }
    if (detail::currentGlContext() != 0)
    {
        Log::error("display: another display is already open");
        return false;
    }
    if (o.offscreen)
    {
        // SDL chooses its video driver when video starts, so the hint below cannot move a running
        // one. Video already on the offscreen driver is accepted.
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && std::string_view(SDL_GetCurrentVideoDriver()) != "offscreen")
        {
            Log::error("display: video already runs on another driver; the offscreen one cannot be used");
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            Log::error(std::string("display: no video device: ") + SDL_GetError());
            return false;
        }
        // Remembered so that close() shuts video down only when this display started it.
        _ownsVideo = true;
    }
    const bool es = setContextAttributes(o.gles);
    // With high DPI allowed, the drawable may have more pixels than the window size says: 1280 x
    // 720 at scale 2 is 2560 x 1440. That is why sizes are read with SDL_GL_GetDrawableSize.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    flags |= o.resizable ? SDL_WINDOW_RESIZABLE : 0;
    flags |= o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    _window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, o.width),
                               std::max(1, o.height), flags);
    if (_window)
    {
        _context = SDL_GL_CreateContext(_window);
    }
    if (!_window || !_context || !contextFits(es))
    {
        // Logged before close(), whose own SDL calls could replace the error text.
        Log::error(std::string("display: cannot make an ") + contextName(es) + " context: " + SDL_GetError());
        close();
        return false;
    }
    _es = es;
    SDL_GL_MakeCurrent(_window, _context);
    // A nonzero id marks a display as open, which the check above relies on; close() sets it back
    // to 0.
    detail::setCurrentGlContext(detail::newGlContextId());
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    _scene = std::make_unique<detail::SceneRenderer>();
    _batch = std::make_unique<detail::Batch2D>();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    // Hidden offscreen windows may report no size; the size asked for is what we draw.
    resize(w > 0 ? w : o.width, h > 0 ? h : o.height);
    _focus = true;
    _quit = false;
    return _scene->ok() && g_target.fbo != 0;
}

// Takes things down in reverse: GL objects while their context is current, then the context, the
// window and video. Each part is tested on its own, so this also cleans up after an open() that
// failed halfway, and a second call does nothing.
void Display::close()
{
    if (_context)
    {
        SDL_GL_MakeCurrent(_window, _context);
        // The active batch is a raw pointer to _batch, so it is cleared before the batch is
        // destroyed.
        detail::Batch2D::setActive(nullptr);
        _batch.reset();
        _scene.reset();
        destroyTarget();
        detail::setCurrentGlContext(0);
        SDL_GL_DeleteContext(_context);
        _context = nullptr;
    }
    if (_window)
    {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (_ownsVideo)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _ownsVideo = false;
    }
}

void Display::setFullscreen(bool fullscreen)
{
    if (_window)
    {
        SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        followWindowSize();
    }
}

// SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so this test covers it.
bool Display::fullscreen() const { return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0; }

void Display::setWindowSize(int width, int height)
{
    if (_window && width > 0 && height > 0)
    {
        SDL_SetWindowSize(_window, width, height);
        followWindowSize();
    }
}

bool Display::desktopSize(int& width, int& height) const
{
    SDL_DisplayMode mode;
    const int index = _window ? SDL_GetWindowDisplayIndex(_window) : -1;
    // The outputs are written only on success; on failure the caller's values stay as they were.
    if (index < 0 || SDL_GetDesktopDisplayMode(index, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
    {
        return false;
    }
    width = mode.w;
    height = mode.h;
    return true;
}

// The window system's resize event comes later (and input follows it then); the picture and the
// screen size the game lays out by follow now.
void Display::followWindowSize()
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    // When the resize event arrives later with a size already applied, nothing is rebuilt and the
    // picture is kept. A size of 0 is ignored.
    if (w > 0 && h > 0 && (w != _width || h != _height))
    {
        resize(w, h);
    }
}

void Display::resize(int w, int h)
{
    // At least one pixel each way, since a framebuffer with an empty attachment is incomplete.
    _width = std::max(1, w);
    _height = std::max(1, h);
    Screen::setSize(_width, _height);
    createTarget(_width, _height);
}

void Display::handleEvent(const SDL_Event& e)
{
    if (e.type == SDL_QUIT)
    {
        _quit = true;
        return;
    }
    // Events carry the id of their window, so those of other windows are dropped here.
    if (e.type != SDL_WINDOWEVENT || !_window || e.window.windowID != SDL_GetWindowID(_window))
    {
        return;
    }
    switch (e.window.event)
    {
    case SDL_WINDOWEVENT_SIZE_CHANGED: followWindowSize(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED: _focus = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED: _focus = false; break;
    case SDL_WINDOWEVENT_CLOSE: _quit = true; break;
    default: break;
    }
}

void Display::render(World& world)
{
    BT_PROFILE_SCOPE("scene draw");
    if (!_window)
    {
        return;
    }
    SDL_GL_MakeCurrent(_window, _context);
    // Reset before the scene is drawn; finish2D() later adds the 2D calls, so drawCalls is
    // complete only after endFrame().
    _stats = {};
    glBindFramebuffer(GL_FRAMEBUFFER, g_target.fbo);
    _scene->draw(world, _width, _height, _stats);
    _batch->begin(_width, _height);
    // The batch stays open on return, and 2D drawing up to finish2D() goes into it.
    detail::Batch2D::setActive(_batch.get());
}

void Display::endFrame(World&) { finish2D(); }

void Display::finish2D()
{
    BT_PROFILE_SCOPE("2D draw");
    // endFrame() and present() both come through here; the test keeps one batch from being ended
    // and counted twice.
    if (_batch && _batch->open())
    {
        glBindFramebuffer(GL_FRAMEBUFFER, g_target.fbo);
        _batch->end();
        _stats.drawCalls += _batch->drawCalls();
    }
    // A transform left set by one frame's widgets would otherwise carry over into the next.
    Draw2D::resetTransform();
}

void Display::present()
{
    if (!_window)
    {
        return;
    }
    finish2D();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g_target.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    // If the window has changed size since the target was made, the picture is stretched to fit.
    // Only colour is copied, as the window was asked for no depth buffer.
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, w > 0 ? w : _width, h > 0 ? h : _height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    SDL_GL_SwapWindow(_window);
    // Later GL calls should land in the target again and not in the window.
    glBindFramebuffer(GL_FRAMEBUFFER, g_target.fbo);
}

void Display::showLoading(float fraction, std::string_view title)
{
    if (!_window)
    {
        return;
    }
    SDL_GL_MakeCurrent(_window, _context);
    glBindFramebuffer(GL_FRAMEBUFFER, g_target.fbo);
    glViewport(0, 0, _width, _height);
    glClearColor(0.07f, 0.08f, 0.10f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    _batch->begin(_width, _height);
    detail::Batch2D::setActive(_batch.get());
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    const float barWidth = w * 0.5f, barHeight = 14.0f;
    // Draw2D counts y downward. At 1280 x 720 the bar is 640 wide at (320, 396), and the title box
    // runs from y = 336 to 386, ending 10 pixels above it.
    const Rect bar{(w - barWidth) * 0.5f, h * 0.55f, barWidth, barHeight};
    TextStyle style;
    style.fontSize = 30.0f;
    style.alignment = TextAlign::LowerCenter;
    Draw2D::text(Rect{0.0f, bar.y - 60.0f, w, 50.0f}, title, style);
    Draw2D::rect(bar, Color{1.0f, 1.0f, 1.0f, 0.15f});
    // A fraction of 1.2 fills the bar exactly instead of running past its end.
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    Draw2D::rect(Rect{bar.x, bar.y, bar.width * f, bar.height}, Color{0.95f, 0.75f, 0.25f, 1.0f});
    present();
}

void Display::finish()
{
    if (_window)
    {
        // Sends the pending 2D drawing first, so the wait covers it too.
        finish2D();
        glFinish();
    }
}

bool Display::saveScreenshot(const std::string& pngPath)
{
    if (!_window)
    {
        Log::error("screenshot: no display is open");
        return false;
    }
    finish2D();
    // Four bytes a pixel, so 1280 x 720 takes 3,686,400. The casts make the product size_t and not
    // int.
    std::vector<uint8_t> pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, g_target.fbo);
    // Rows without padding, matching the stride of _width * 4 given to stb below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t i = 3; i < pixels.size(); i += 4)
    {
        pixels[i] = 255; // the picture is opaque whatever blending left in alpha
    }
    stbi_flip_vertically_on_write(1); // GL rows start at the bottom
    const int ok = stbi_write_png(pngPath.c_str(), _width, _height, 4, pixels.data(), _width * 4);
    // The flip is a global stb setting, so it is put back for other image writers.
    stbi_flip_vertically_on_write(0);
    if (!ok)
    {
        Log::error("screenshot: cannot write " + pngPath);
    }
    return ok != 0;
}

Color Display::readPixel(int x, int y)
{
    if (!_window || x < 0 || y < 0 || x >= _width || y >= _height)
    {
        return Color::clear();
    }
    finish2D();
    uint8_t p[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, g_target.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // Bytes become 0 to 1, so 51 reads as 0.2. Alpha is reported as 1 whatever the framebuffer
    // holds.
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
}
} // namespace bt
