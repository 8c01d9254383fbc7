#version 450 core
// A slider's track: a rounded bar along x ("_direction" 0) or y (1), filled with "_color" up to
// the knob's place "_pos" (0..1) and "_bgColor" past it, with a gap around the knob.
#include "ui_vertex.glsl"
#ifdef FRAGMENT
#include "ui_shape.glsl"
in vec2 v_uv;
uniform float _pos;
uniform int _direction;
uniform vec4 _color;
uniform vec4 _bgColor;
out vec4 fragColor;
void main() {
    vec2 size = 1.0 / max(fwidth(v_uv), vec2(1e-4));
    vec2 p = v_uv * size;
    float along = _direction == 0 ? v_uv.x : v_uv.y;
    float span = _direction == 0 ? size.x : size.y;
    float across = _direction == 0 ? size.y : size.x;
    // The bar is a third of the track's width, with round ends.
    float bar = max(2.0, across / 3.0);
    vec2 barSize = _direction == 0 ? vec2(size.x, bar) : vec2(bar, size.y);
    vec2 barOrigin = (size - barSize) * 0.5;
    float d = roundedRectDistance(p - barOrigin, barSize, 0.5 * bar);
    float knob = clamp(_pos, 0.0, 1.0);
    float gap = abs(along - knob) * span - 0.5 * across;
    vec4 c = along <= knob ? _color : _bgColor;
    fragColor = vec4(c.rgb, c.a * coverage(d) * clamp(gap, 0.0, 1.0));
}
#endif
