#pragma once

namespace platform {

// The overlay's textured quad: the texture (a 1x1 white one for plain colour, an atlas page
// for text, whose pages are white with the glyph coverage as alpha) times the vertex colour.
inline constexpr const char* kOverlayQuadProgramText = R"(#version 450 core
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 4) in vec4 a_color;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, v_uv) * v_color;
}
#endif
)";

}  // namespace platform
