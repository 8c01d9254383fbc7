#version 450 core
// The colour plane. "m_type" 0: a saturation (across) and value (up) square in the lower three
// quarters under the current hue "_h", and a hue band in the top quarter. "m_type" 1: a hue ring
// around a saturation/value square that spans the middle half. The quad's uv runs 0..1 over it.
#include "ui_vertex.glsl"
#ifdef FRAGMENT
#include "ui_shape.glsl"
#include "ui_hsv.glsl"
in vec2 v_uv;
uniform float _h;
uniform float _s;
uniform float _v;
uniform int m_type;
out vec4 fragColor;
const float kTau = 6.28318530718;
void main() {
    vec2 size = 1.0 / max(fwidth(v_uv), vec2(1e-4));
    vec2 p = v_uv * size;
    float radius = max(4.0, 0.04 * min(size.x, size.y));
    if (m_type == 0) {
        float bandStart = 0.75 * size.y;
        // A thin gap between the band and the square.
        float gap = max(2.0, 0.02 * size.y);
        if (p.y >= bandStart + gap * 0.5) {
            vec2 local = p - vec2(0.0, bandStart + gap * 0.5);
            vec2 bandSize = vec2(size.x, size.y - bandStart - gap * 0.5);
            float d = roundedRectDistance(local, bandSize, radius);
            fragColor = vec4(hsvToRgb(vec3(v_uv.x, 1.0, 1.0)), coverage(d));
        } else if (p.y < bandStart - gap * 0.5) {
            vec2 squareSize = vec2(size.x, bandStart - gap * 0.5);
            float d = roundedRectDistance(p, squareSize, radius);
            vec3 c = hsvToRgb(vec3(_h, v_uv.x, p.y / squareSize.y));
            fragColor = vec4(c, coverage(d));
        } else {
            fragColor = vec4(0.0);
        }
        return;
    }
    vec2 centre = 0.5 * size;
    vec2 q = p - centre;
    float r = length(q) / (0.5 * min(size.x, size.y));
    // The ring runs from 0.82 to 1.0 of the half side; the marker sits on its middle (0.41 w).
    if (r >= 0.72 && r <= 0.92) {
        float angle = atan(q.y, q.x) / kTau;
        if (angle < 0.0) angle += 1.0;
        float edge = min(r - 0.72, 0.92 - r) * 0.5 * min(size.x, size.y);
        fragColor = vec4(hsvToRgb(vec3(angle, 1.0, 1.0)), clamp(edge, 0.0, 1.0));
        return;
    }
    vec2 inner = (v_uv - vec2(0.25)) / 0.5;
    if (all(greaterThanEqual(inner, vec2(0.0))) && all(lessThanEqual(inner, vec2(1.0)))) {
        float d = roundedRectDistance(inner * 0.5 * size, 0.5 * size, radius);
        fragColor = vec4(hsvToRgb(vec3(_h, inner.x, inner.y)), coverage(d));
        return;
    }
    fragColor = vec4(0.0);
}
#endif
