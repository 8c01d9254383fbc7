// The plain vertex stage: the object placed by its matrices, its first uv as v_uv. Blits draw
// a -1..1 quad with uv 0..1 through it; the canvas object draws its mesh.
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_position, 1.0);
}
#endif
