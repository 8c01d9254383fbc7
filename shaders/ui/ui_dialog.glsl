#version 450 core
// The mask behind a list dialog and the brush preset gallery's side frame (they share one
// material): the blurred backdrop "_img" at the quad's place on the screen, darkened towards
// "_bgColor" and lit towards "_color" from the bottom to the top, faded by "_a". "_direction" turns the
// shading; "_img_ST" (the frame's slide), the bounds, the screen size and "_pos" are kept with
// the frosted pane's names and meanings for the dialog's owner.
#include "ui_vertex.glsl"
#ifdef FRAGMENT
in vec2 v_uv;
in vec2 v_uv1;
uniform sampler2D _img;
uniform vec4 _img_ST;
uniform int _direction;
uniform float _start_x;
uniform float _start_y;
uniform float _width;
uniform float _height;
uniform float _pos;
uniform float _screenWidth;
uniform float _screenHeight;
uniform vec4 _bgColor;
uniform vec4 _color;
uniform float _a;
out vec4 fragColor;
void main() {
    vec3 backdrop = texture(_img, clamp(v_uv, 0.0, 1.0)).rgb;
    float t = clamp(_direction == 0 ? v_uv.y : v_uv.x, 0.0, 1.0);
    vec3 dim = mix(backdrop, _bgColor.rgb, _bgColor.a * 0.7);
    vec3 lit = mix(dim, _color.rgb, _color.a * 0.3 * t);
    fragColor = vec4(lit, clamp(_a, 0.0, 1.0));
}
#endif
