#include "engine/render/detail/Gl.h"

namespace bt::gl
{
namespace
{
// Highp throughout, as the desktop computes: phones' mediump would band the sky and fog, and
// WebGL2 gives highp in fragment shaders everywhere.
const char* ES_HEADER = "#version 300 es\n"
                        "precision highp float;\n"
                        "precision highp int;\n"
                        "precision highp sampler2D;\n"
                        "precision highp sampler2DShadow;\n";
const char* DESKTOP_HEADER = "#version 330 core\n";

#ifdef __EMSCRIPTEN__
// WebGL2: always ES 3.0, with nothing beyond it.
bool desktopContext() { return false; }
int version() { return 30; }
bool extension(const char*) { return false; }
void copyTexels(GLuint, GLuint, int, int, int, int) {} // not reached: hasImageCopy() is false
#else
bool desktopContext() { return epoxy_is_desktop_gl(); }
int version() { return epoxy_gl_version(); }
bool extension(const char* name) { return epoxy_has_gl_extension(name); }
void copyTexels(GLuint source, GLuint target, int x, int y, int width, int height)
{
    glCopyImageSubData(source, GL_TEXTURE_2D, 0, x, y, 0, target, GL_TEXTURE_2D, 0, x, y, 0, width, height, 1);
}
#endif
} // namespace

Profile profile() { return desktopContext() ? Profile::Desktop33 : Profile::Es30; }

bool usable() { return version() >= (profile() == Profile::Desktop33 ? 33 : 30); }

bool hasImageCopy() { return profile() == Profile::Desktop33 && (version() >= 43 || extension("GL_ARB_copy_image")); }

bool hasSwizzle() { return profile() == Profile::Desktop33; }

void copyImage(GLuint source, GLuint target, int x, int y, int width, int height)
{
    copyTexels(source, target, x, y, width, height);
}

const char* shaderHeader() { return profile() == Profile::Es30 ? ES_HEADER : DESKTOP_HEADER; }
} // namespace bt::gl
