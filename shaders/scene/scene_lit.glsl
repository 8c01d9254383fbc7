#version 450 core
// The presentation set's surfaces: wall, floor, the stretcher's sides and the frame, lit by the
// set's lights. "_Color" is the surface colour, "_pattern" its kind (0 plain, 1 plaster, 2 a
// floor of boards, 3 wood, 4 primed linen), "_roughness" and "_specular" its highlight. The
// room's corner darkens the surfaces that meet there: the floor at height "_floor_y", the back
// wall at depth "_wall_z" and the side wall at x "_corner_x" (world units).
#include "scene_vertex.glsl"
#ifdef FRAGMENT
#include "scene_lighting.glsl"
in vec2 v_uv;
in vec3 v_worldPos;
in vec3 v_worldNormal;
uniform vec4 _Color;
uniform int _pattern;
uniform float _roughness;
uniform float _specular;
uniform float _floor_y;
uniform float _wall_z;
uniform float _corner_x;
out vec4 fragColor;

// Darkening where two surfaces of the room meet, for a surface facing n at p.
float cornerOcclusion(vec3 p, vec3 n) {
    float floorShare = 1.0 - abs(n.y);
    float wallShare = 1.0 - abs(n.z);
    float sideShare = 1.0 - abs(n.x);
    float o = 1.0;
    o *= 1.0 - 0.38 * floorShare * exp(-max(p.y - _floor_y, 0.0) / 0.22);
    o *= 1.0 - 0.30 * wallShare * exp(-max(_wall_z - p.z, 0.0) / 0.25);
    o *= 1.0 - 0.30 * sideShare * exp(-abs(p.x - _corner_x) / 0.25);
    return o;
}

vec3 surfaceColour(vec3 p, vec3 base, inout float roughness) {
    if (_pattern == 1) {
        // Plaster: a faint, cloudy unevenness.
        float n = fbm(p.xy * 3.1 + p.z * 2.7);
        return base * (0.96 + 0.07 * n);
    }
    if (_pattern == 2) {
        // Boards along x, a little lighter or darker each, with a fine grain and dark joints.
        float board = floor(p.z / 0.21);
        float along = p.x + hash12(vec2(board, 3.0)) * 7.0;
        float shade = 0.9 + 0.16 * hash12(vec2(board, 1.0));
        float grain = fbm(vec2(along * 2.2, (p.z - board * 0.21) * 38.0));
        float joint = smoothstep(0.0, 0.006, fract(p.z / 0.21) * 0.21) *
                      smoothstep(0.0, 0.006, 0.21 - fract(p.z / 0.21) * 0.21);
        float endJoint = smoothstep(0.0, 0.005, abs(fract(along / 1.9) - 0.5) * 1.9 - 0.94);
        roughness = mix(roughness, roughness * 0.85, grain);
        return base * shade * (0.86 + 0.2 * grain) * mix(0.55, 1.0, joint) * mix(1.0, 0.6, endJoint);
    }
    if (_pattern == 3) {
        float grain = fbm(vec2(v_uv.x * 3.0, v_uv.y * 40.0));
        return base * (0.85 + 0.25 * grain);
    }
    if (_pattern == 4) {
        // Linen: a fine weave.
        vec2 w = v_uv * vec2(420.0, 420.0);
        float weave = 0.5 + 0.25 * (sin(w.x) + sin(w.y));
        return base * (0.93 + 0.07 * weave);
    }
    return base;
}

void main() {
    vec3 n = normalize(v_worldNormal);
    vec3 v = normalize(_WorldSpaceCameraPos.xyz - v_worldPos);
    if (dot(n, v) < 0.0) n = -n;
    float roughness = _roughness;
    vec3 albedo = surfaceColour(v_worldPos, _Color.rgb, roughness);
    SurfaceLight light = lightSurface(n, v, roughness, _specular);
    float occlusion = cornerOcclusion(v_worldPos, n);
    float pool = lightPool(v_worldPos);
    vec3 c = (albedo * (ambientLight() + light.diffuse * pool) + light.specular * pool) * occlusion;
    fragColor = vec4(shoulder(c), 1.0);
}
#endif
