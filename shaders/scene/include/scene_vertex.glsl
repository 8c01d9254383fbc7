// The vertex stage of the set's lit meshes: world position, world normal and the first uv.
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 3) in vec3 a_normal;
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
uniform mat4 _MatrixVP;
out vec2 v_uv;
out vec3 v_worldPos;
out vec3 v_worldNormal;
void main() {
    v_uv = a_uv;
    vec4 world = _ObjectToWorld * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    // The inverse transpose keeps normals upright under a scale that is not uniform.
    v_worldNormal = normalize((vec4(a_normal, 0.0) * _WorldToObject).xyz);
    gl_Position = _MatrixVP * world;
}
#endif
