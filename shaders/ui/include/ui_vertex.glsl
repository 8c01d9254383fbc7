// The vertex stage of the interface's scene quads: the quad placed by its matrices, both uv sets
// passed on (the screen-mapped panes keep their place on the screen in the first, their corners
// in the second).
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_uv1;
layout(location = 4) in vec4 a_color;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
out vec2 v_uv;
out vec2 v_uv1;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_uv1 = a_uv1;
    v_color = a_color;
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_position, 1.0);
}
#endif
