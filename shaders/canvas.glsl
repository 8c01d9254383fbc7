#version 450 core
// The canvas object's own material: the flattened colour as it is, placed like the paper.
// The paper surface in front of it is what the painter sees; this one shows through only where
// no surface is built.
#include "blit_vertex.glsl"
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
