#version 450 core
// A slider's track: a rounded bar along x ("_direction" 0) or y (1), filled with "_color" up to
// the knob's place "_pos" (0..1) and "_bgColor" past it, with a gap around the knob. A track
// laid out on the screen gives its bounds ("_start_x", "_start_y", "_width", "_height", 0..1 of
// the screen, whose size in pixels is "_screenWidth" x "_screenHeight"), and its first uv set is
// its place on the screen; without bounds the second uv set runs over the track.
#include "ui_vertex.glsl"
#ifdef FRAGMENT
#include "ui_shape.glsl"
in vec2 v_uv;
in vec2 v_uv1;
uniform float _pos;
uniform int _direction;
uniform vec4 _color;
uniform vec4 _bgColor;
uniform float _start_x;
uniform float _start_y;
uniform float _width;
uniform float _height;
uniform float _screenWidth;
uniform float _screenHeight;
out vec4 fragColor;
void main() {
    bool bounded = _width > 0.0 && _height > 0.0;
    vec2 uv = bounded ? (v_uv - vec2(_start_x, _start_y)) / vec2(_width, _height) : v_uv1;
    vec2 size = bounded ? max(vec2(_width * _screenWidth, _height * _screenHeight), vec2(1.0))
                        : 1.0 / max(fwidth(v_uv1), vec2(1e-4));
    vec2 p = uv * size;
    float along = _direction == 0 ? uv.x : uv.y;
    float span = _direction == 0 ? size.x : size.y;
    float across = _direction == 0 ? size.y : size.x;
    // The bar is a third of the track's width, with round ends.
    float bar = max(2.0, across / 3.0);
    vec2 barSize = _direction == 0 ? vec2(size.x, bar) : vec2(bar, size.y);
    vec2 barOrigin = (size - barSize) * 0.5;
    float d = roundedRectDistance(p - barOrigin, barSize, 0.5 * bar);
    // The knob's place on the track, whose ends keep 7 % (across) and 3 % (upright) clear.
    float knob = _direction == 0 ? 0.07 + 0.86 * clamp(_pos, 0.0, 1.0) : 0.03 + 0.94 * clamp(_pos, 0.0, 1.0);
    float gap = abs(along - knob) * span - 0.5 * across;
    vec4 c = along <= knob ? _color : _bgColor;
    fragColor = vec4(c.rgb, c.a * coverage(d) * clamp(gap, 0.0, 1.0));
}
#endif
