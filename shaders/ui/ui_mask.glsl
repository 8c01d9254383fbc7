#version 450 core
// The dimming mask behind a dialog: "_bgColor" at the bottom shading into "_color" at the top,
// faded by "_a".
#include "ui_vertex.glsl"
#ifdef FRAGMENT
in vec2 v_uv;
uniform vec4 _bgColor;
uniform vec4 _color;
uniform float _a;
out vec4 fragColor;
void main() {
    vec4 c = mix(_bgColor, _color, clamp(v_uv.y, 0.0, 1.0));
    fragColor = vec4(c.rgb, c.a * clamp(_a, 0.0, 1.0));
}
#endif
