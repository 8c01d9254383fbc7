#version 450 core
// A soft contact shadow: a dark rounded rectangle that fades out over "_softness" (world units)
// on a quad laid on a surface. The quad spans "_quad_size" (xy, world units) with uv 0..1; the
// shadow's core is "_shape_size" (xy) about the quad's centre; "_strength" is its darkest alpha.
#include "scene_vertex.glsl"
#ifdef FRAGMENT
in vec2 v_uv;
in vec3 v_worldPos;
in vec3 v_worldNormal;
uniform vec4 _quad_size;
uniform vec4 _shape_size;
uniform float _softness;
uniform float _strength;
out vec4 fragColor;
void main() {
    vec2 p = (v_uv - 0.5) * _quad_size.xy;
    vec2 q = abs(p) - _shape_size.xy * 0.5;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
    float soft = max(_softness, 1e-4);
    // A smooth falloff from the core's edge outward, and a little inside it, so no edge shows.
    float t = clamp((d + 0.3 * soft) / (1.3 * soft), 0.0, 1.0);
    float a = _strength * (1.0 - t) * (1.0 - t) * (1.0 + 2.0 * t);
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
#endif
