#include "engine/app/Platform.h"

#include "engine/core/Application.h"
#include "engine/core/NumberText.h"
#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The loop's blocking shape stays as it is (ASYNCIFY unwinds it): each frame it waits for the
// browser's animation frame, which also hands the finished picture to the page.
// The bodies are JavaScript, which the C++ formatter would mangle.
// clang-format off
EM_ASYNC_JS(void, bt_wait_animation_frame, (), { await new Promise(resolve => requestAnimationFrame(resolve)); });
EM_JS(int, bt_take_back_request, (), {
    const n = Module.btBackRequests | 0;
    Module.btBackRequests = 0;
    return n;
});
EM_JS(void, bt_publish_status, (const char* json), { Module.btStatusJson = UTF8ToString(json); });
// clang-format on

namespace bt::platform
{
namespace
{
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
        }
        if (static_cast<unsigned char>(c) >= 0x20)
        {
            out += c;
        }
    }
    return out + "\"";
}

const char* flag(bool b) { return b ? "true" : "false"; }
} // namespace
} // namespace bt::platform

// Called by the page (web/loader.js).
extern "C"
{
    // A saved setting's value as JSON (a number, a string, or null when absent), for the page's tools.
    EMSCRIPTEN_KEEPALIVE const char* bt_page_saved(const char* key)
    {
        static std::string json;
        const std::optional<bt::SavedSettings::Entry> e = bt::SavedSettings::entry(key ? key : "");
        json = !e                                          ? "null"
               : e->type == bt::SavedSettings::Type::Int   ? std::to_string(e->intValue)
               : e->type == bt::SavedSettings::Type::Float ? bt::shortestFloatText(e->floatValue)
                                                           : bt::platform::quoted(e->textValue);
        return json.c_str();
    }

    // The page knows the device has a touch screen (navigator.maxTouchPoints) before any finger lands.
    EMSCRIPTEN_KEEPALIVE void bt_page_set_touch_screen(int touchScreen)
    {
        bt::Input::setTouchScreenHint(touchScreen != 0);
    }

    // The notch and rounded corners, in drawn pixels, from the page's CSS safe-area insets.
    EMSCRIPTEN_KEEPALIVE void bt_page_set_safe_insets(float left, float top, float right, float bottom)
    {
        bt::Screen::setSafeInsets({left, top, right, bottom});
    }
}

namespace bt::platform
{

bool inBrowserPage() { return true; }
void waitForNextFrame() { bt_wait_animation_frame(); }
void showFrameNow() { bt_wait_animation_frame(); }
void idle() { emscripten_sleep(50); }
bool takeBackRequest() { return bt_take_back_request() > 0; }

void publishStatus(const Status& s)
{
    std::string json = "{\"scene\":" + quoted(s.scene) + ",\"frame\":" + std::to_string(s.frame) +
                       ",\"hidden\":" + flag(s.hidden) + ",\"silent\":" + flag(s.silent) +
                       ",\"width\":" + std::to_string(s.width) + ",\"height\":" + std::to_string(s.height) +
                       ",\"saveShared\":" + flag(s.saveShared) + ",\"touchFirst\":" + flag(s.touchFirst) +
                       ",\"paused\":" + flag(s.paused) +
                       // The wasm heap only grows, so its size is the peak so far.
                       ",\"heapBytes\":" + std::to_string(__builtin_wasm_memory_size(0) * 65536ull);
    for (const auto& [name, value] : Application::readouts())
    {
        json += "," + quoted(name) + ":" + value;
    }
    bt_publish_status((json + "}").c_str());
}
} // namespace bt::platform
#else
namespace bt::platform
{
bool inBrowserPage() { return false; }
void waitForNextFrame() {}
void showFrameNow() {}
void idle() { SDL_Delay(50); }
bool takeBackRequest() { return false; }
void publishStatus(const Status&) {}
} // namespace bt::platform
#endif
