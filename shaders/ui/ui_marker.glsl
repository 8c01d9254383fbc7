#version 450 core
// The selection marker behind the current tool: a soft, lighter rounded square, "_Color" (white at
// about 18 %) with corners of "_scale" times its short side.
#include "ui_vertex.glsl"
#ifdef FRAGMENT
#include "ui_shape.glsl"
in vec2 v_uv;
uniform vec4 _Color;
uniform float _scale;
out vec4 fragColor;
void main() {
    // The quad's size in pixels from how fast its uv changes across the screen.
    vec2 size = 1.0 / max(fwidth(v_uv), vec2(1e-4));
    float radius = max(4.0, _scale * min(size.x, size.y));
    float d = roundedRectDistance(v_uv * size, size, min(radius, 0.5 * min(size.x, size.y)));
    fragColor = vec4(_Color.rgb, _Color.a * coverage(d));
}
#endif
