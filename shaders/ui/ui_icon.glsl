#version 450 core
// An icon button: the white line art "_tex" tinted by "_Color" and faded by "_a" (the selected
// tool at 1, the others at 0.7).
#include "ui_vertex.glsl"
#ifdef FRAGMENT
in vec2 v_uv;
uniform sampler2D _tex;
uniform vec4 _Color;
uniform float _a;
out vec4 fragColor;
void main() {
    vec4 icon = texture(_tex, v_uv) * _Color;
    fragColor = vec4(icon.rgb, icon.a * clamp(_a, 0.0, 1.0));
}
#endif
