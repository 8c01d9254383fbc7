#version 450 core
// A round marker or knob: a disc of "_Color" with a white ring and a soft dark edge, so it shows
// over any colour of the plane or of the painting.
#include "ui_vertex.glsl"
#ifdef FRAGMENT
#include "ui_shape.glsl"
in vec2 v_uv;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec2 size = 1.0 / max(fwidth(v_uv), vec2(1e-4));
    float R = 0.5 * min(size.x, size.y);
    float r = length(v_uv * size - 0.5 * size);
    float ring = max(1.5, 0.16 * R);
    float outer = clamp(R - r, 0.0, 1.0);
    float white = clamp(R - 1.0 - r, 0.0, 1.0);
    float inside = clamp(R - 1.0 - ring - r, 0.0, 1.0);
    vec3 c = mix(vec3(0.1), vec3(1.0), white);
    c = mix(c, _Color.rgb, inside * _Color.a);
    fragColor = vec4(c, outer);
}
#endif
