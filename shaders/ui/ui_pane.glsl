#version 450 core
// The frosted pane of the interface's scene panels (toolbars, frames, settings pages): a window
// onto the blurred backdrop "_img" through the place the background properties give. The quad's
// first uv set is its place on the screen (0..1), the second its corners. "_start_x", "_start_y",
// "_width" and "_height" are the pane's bounds on the screen in the same 0..1 units, and
// "_screenWidth", "_screenHeight" the screen in pixels, so the pane knows its size in pixels for
// its corners and rim. "_a" fades it, "_scale" sets the corner radius as a share of the short
// side, "_direction" (0 horizontal, 1 vertical) orients its shading.
#include "ui_vertex.glsl"
#ifdef FRAGMENT
#include "ui_shape.glsl"
in vec2 v_uv;
in vec2 v_uv1;
uniform sampler2D _img;
uniform int _direction;
uniform float _start_x;
uniform float _start_y;
uniform float _width;
uniform float _height;
uniform float _pos;
uniform float _screenWidth;
uniform float _screenHeight;
uniform float _a;
uniform float _scale;
out vec4 fragColor;
void main() {
    vec2 size = max(vec2(_width * _screenWidth, _height * _screenHeight), vec2(1.0));
    vec2 local = v_uv1 * size;
    vec3 backdrop = texture(_img, v_uv).rgb;
    float gradient = _direction == 0 ? v_uv1.y : 1.0 - v_uv1.x;
    vec4 pane = paneOf(frostedGlass(backdrop, gradient), local, size, _scale);
    fragColor = vec4(pane.rgb, pane.a * clamp(_a, 0.0, 1.0));
}
#endif
