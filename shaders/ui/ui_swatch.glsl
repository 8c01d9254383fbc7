#version 450 core
// The colour swatch: the current colour "_Color" over a small checkerboard (so that its opacity
// shows), or, when "_Color" is fully transparent, the sampled colour buffer "_tex"; rounded, with
// a light rim that keeps it visible over a painting of the same colour.
#include "ui_vertex.glsl"
#ifdef FRAGMENT
#include "ui_shape.glsl"
in vec2 v_uv;
uniform vec4 _Color;
uniform sampler2D _tex;
out vec4 fragColor;
void main() {
    vec2 size = 1.0 / max(fwidth(v_uv), vec2(1e-4));
    vec2 p = v_uv * size;
    float radius = max(4.0, 0.2 * min(size.x, size.y));
    float d = roundedRectDistance(p, size, radius);
    vec2 cell = floor(p / max(4.0, size.x / 8.0));
    vec3 checker = mod(cell.x + cell.y, 2.0) < 1.0 ? vec3(0.85) : vec3(0.6);
    vec3 colour = _Color.a > 0.0 ? mix(checker, _Color.rgb, _Color.a) : texture(_tex, v_uv).rgb;
    float rim = clamp(max(2.0, 0.06 * min(size.x, size.y)) + d, 0.0, 1.0);
    colour = mix(colour, vec3(0.95), rim);
    fragColor = vec4(colour, coverage(d));
}
#endif
