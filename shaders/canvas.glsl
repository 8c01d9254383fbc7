#version 450 core
// The canvas object's own material: the flattened colour as it is, placed like the paper.
// The paper surface in front of it is what the painter sees; this one shows through only where
// no surface is built.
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
#ifdef FRAGMENT
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform sampler2D _tex;
uniform float _paper_uv_x;
uniform float _paper_uv_y;
uniform float _paper_offset_x;
uniform float _paper_offset_y;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_uv);
    fragColor = vec4(c.rgb, 1.0);
}
#endif
