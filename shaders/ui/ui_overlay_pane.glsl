#version 450 core
// The frosted pane of overlay pictures (the note panel, centred dialogs), fed every fixed step by
// their config_mat: the blurred backdrop "_img" (also given as "_ui_texture"), the picture's
// place "_start_x", "_start_y" and size "_width", "_height" in pixels, the screen
// "_screenWidth" x "_screenHeight" (the backdrop is sampled at the fragment's place on the
// screen), "_a" fading it, "_scale" its corner radius as a share of the
// short side, "_color" a colour laid over the glass by its alpha, and an optional picture
// "_img_ui" shown inside, inset by "_scale_image" of the short side. The overlay draws the quad
// in screen pixels through _MatrixVP.
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 4) in vec4 a_color;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_position, 1.0);
}
#endif
#ifdef FRAGMENT
#include "ui_shape.glsl"
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _img;
uniform sampler2D _ui_texture;
uniform sampler2D _img_ui;
uniform vec4 _img_ui_TexelSize;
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
uniform float _scale_image;
uniform vec4 _color;
out vec4 fragColor;
void main() {
    vec2 screenSize = max(vec2(_screenWidth, _screenHeight), vec2(1.0));
    vec2 size = max(vec2(_width, _height), vec2(1.0));
    // The corners follow the quad itself (its uv), so that a pane that slides keeps its shape in
    // the steps between two feeds of its place.
    vec2 local = v_uv * size;
    vec3 backdrop = texture(_img, gl_FragCoord.xy / screenSize).rgb;
    float gradient = _direction == 0 ? local.y / size.y : 1.0 - local.x / size.x;
    vec3 glass = frostedGlass(mix(backdrop, _color.rgb, clamp(_color.a, 0.0, 1.0) * 0.3), gradient);
    vec4 pane = paneOf(glass, local, size, _scale);
    if (_img_ui_TexelSize.z > 0.0) {
        float inset = _scale_image * min(size.x, size.y);
        vec2 inner = (local - vec2(inset)) / max(size - vec2(2.0 * inset), vec2(1.0));
        if (all(greaterThanEqual(inner, vec2(0.0))) && all(lessThanEqual(inner, vec2(1.0)))) {
            vec4 picture = texture(_img_ui, inner);
            pane.rgb = mix(pane.rgb, picture.rgb, picture.a);
        }
    }
    fragColor = vec4(pane.rgb, pane.a * clamp(_a, 0.0, 1.0) * v_color.a);
}
#endif
