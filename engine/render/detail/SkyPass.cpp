/*
 * Paints a three-colour vertical gradient where the depth buffer still holds its far value. The
 * constructor builds the program and looks up its uniforms once; draw then passes the inverse
 * camera matrix, from which the vertex shader derives a view ray and the fragment shader a colour
 * by that ray's height. A current GL context is needed from construction to destruction.
 */
#include "engine/render/detail/SkyPass.h"

#include "engine/render/Sky.h"
#include "engine/render/detail/Gl.h"

#include <glm/gtc/type_ptr.hpp>

namespace bt::detail
{
namespace
{
// One triangle covering the screen, at the far plane; the view ray of each pixel gives its height.
const char* VERTEX = R"(uniform mat4 u_inverse;
out vec3 v_ray;
void main()
{
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 nearPoint = u_inverse * vec4(p, -1.0, 1.0);
    vec4 farPoint = u_inverse * vec4(p, 1.0, 1.0);
    v_ray = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Height h runs from -1 (straight down) to 1 (straight up). With sharpness 2, h = 0.25 gives
// pow(0.25, 0.5) = 0.5, halfway to the zenith colour; below the horizon the ground colour is
// complete at h = -1/6.
const char* FRAGMENT = R"(in vec3 v_ray;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform float u_sharpness;
out vec4 o_color;
void main()
{
    float h = normalize(v_ray).y;
    vec3 c = h >= 0.0 ? mix(u_horizon, u_zenith, pow(h, 1.0 / u_sharpness))
                      : mix(u_horizon, u_ground, clamp(-h * 6.0, 0.0, 1.0));
    o_color = vec4(c, 1.0);
}
)";
} // namespace

SkyPass::SkyPass()
{
    _program = buildProgram("sky", VERTEX, FRAGMENT);
    if (!_program)
    {
        return;
    }
    _uInverse = glGetUniformLocation(_program, "u_inverse");
    _uZenith = glGetUniformLocation(_program, "u_zenith");
    _uHorizon = glGetUniformLocation(_program, "u_horizon");
    _uGround = glGetUniformLocation(_program, "u_ground");
    _uSharpness = glGetUniformLocation(_program, "u_sharpness");
    glGenVertexArrays(1, &_vao);
}

SkyPass::~SkyPass()
{
    if (_program)
    {
        glDeleteProgram(_program);
    }
    if (_vao)
    {
        glDeleteVertexArrays(1, &_vao);
    }
}

void SkyPass::draw(const Mat4& viewProj, const Sky* sky)
{
    if (!sky || !_program)
    {
        return;
    }
    glUseProgram(_program);
    const Mat4 inverse = glm::inverse(viewProj);
    glUniformMatrix4fv(_uInverse, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3f(_uZenith, sky->zenithColor.r, sky->zenithColor.g, sky->zenithColor.b);
    glUniform3f(_uHorizon, sky->horizonColor.r, sky->horizonColor.g, sky->horizonColor.b);
    glUniform3f(_uGround, sky->groundColor.r, sky->groundColor.g, sky->groundColor.b);
    // The shader divides by this, so it is kept above zero.
    glUniform1f(_uSharpness, std::max(sky->sharpness, 0.1f));
    glEnable(GL_DEPTH_TEST);
    // The triangle lies at depth 1, equal to a cleared buffer, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_vao);
    // Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), so no vertex buffer is needed.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}
} // namespace bt::detail
