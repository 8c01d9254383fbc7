#version 450 core
// The hue strip: every hue from the bottom (0) to the top (1), at the plane's saturation "_s"
// and value "_v" lifted so that the strip stays readable at low values; rounded ends.
#include "ui_vertex.glsl"
#ifdef FRAGMENT
#include "ui_shape.glsl"
#include "ui_hsv.glsl"
in vec2 v_uv;
uniform float _h;
uniform float _s;
uniform float _v;
out vec4 fragColor;
void main() {
    vec2 size = 1.0 / max(fwidth(v_uv), vec2(1e-4));
    float d = roundedRectDistance(v_uv * size, size, 0.3 * min(size.x, size.y));
    vec3 c = hsvToRgb(vec3(v_uv.y, max(_s, 0.6), max(_v, 0.75)));
    // The current hue's line is drawn a little brighter.
    float near = 1.0 - smoothstep(0.0, 2.0, abs(v_uv.y - _h) * size.y);
    fragColor = vec4(mix(c, vec3(1.0), 0.25 * near), coverage(d));
}
#endif
