#version 450 core
// The front of the artwork in the presentation set: the colour "_Texture2D" over the paper colour
// "_paper_color", its relief from the paint height "_tex" (16 bits in alpha and blue, as the
// canvas stores it) lit by the set's lights. "_map_scale" sets the strength of the relief,
// "_smoothess" the gloss of the paint, "_paper_grain_scale" the tooth of the paper "_paper",
// "_ambient" how much of the room's ambient light the picture takes and "_paper_ambient" a
// floor of light that keeps the darkest grooves readable. The quad faces its object's -z; uv x
// runs along +x and uv y along +y.
#include "scene_vertex.glsl"
#ifdef FRAGMENT
#include "scene_lighting.glsl"
in vec2 v_uv;
in vec3 v_worldPos;
in vec3 v_worldNormal;
uniform mat4 _ObjectToWorld;
uniform sampler2D _Texture2D;
uniform sampler2D _tex;
uniform vec4 _tex_TexelSize;
uniform sampler2D _paper;
uniform float _map_scale;
uniform float _smoothess;
uniform float _paper_grain_scale;
uniform float _paper_ambient;
uniform float _ambient;
uniform vec4 _paper_color;
out vec4 fragColor;

// Slope of the relief per unit of height change per texel and per unit of "_map_scale": the set
// shows the whole picture at a distance, where the painting screen's measure would read flat.
const float kReliefStrength = 2200.0;
// The picture is mostly seen smaller than its texels: the slope is taken over the footprint of a
// screen pixel (at least one texel, at most this many), so the relief that reads at that size
// shows instead of flickering texel noise.
const float kWidestFootprint = 3.0;
// Slope of the paper grain per unit of "_paper_grain_scale". The paper repeats every 1000 canvas
// pixels, as on the painting screen.
const float kGrainStrength = 6.0;
const float kGrainPeriod = 1000.0;

float decodeHeight(vec4 texel) {
    vec2 bytes = floor(texel.ab * 255.0 + 0.5);
    return (bytes.x * 256.0 + bytes.y) / 65535.0;
}

float heightAt(ivec2 p) {
    ivec2 size = ivec2(_tex_TexelSize.zw);
    return decodeHeight(texelFetch(_tex, clamp(p, ivec2(0), size - 1), 0));
}

// Heights are decoded before they are filtered, never the bytes.
float heightFiltered(vec2 texel) {
    vec2 t = texel - 0.5;
    ivec2 p = ivec2(floor(t));
    vec2 f = fract(t);
    return mix(mix(heightAt(p), heightAt(p + ivec2(1, 0)), f.x), mix(heightAt(p + ivec2(0, 1)), heightAt(p + ivec2(1, 1)), f.x),
               f.y);
}

vec2 grainTiles() { return max(_tex_TexelSize.zw, vec2(1.0)) / kGrainPeriod; }
float grainAt(vec2 uv) { return texture(_paper, uv * grainTiles()).r; }

void main() {
    vec4 paint = texture(_Texture2D, v_uv);
    vec3 albedo = mix(_paper_color.rgb, paint.rgb, paint.a);

    // The slope of the relief along uv x and y, in height per texel.
    vec2 slope = vec2(0.0);
    float curvature = 0.0;
    if (_tex_TexelSize.z > 0.0) {
        vec2 texel = v_uv * _tex_TexelSize.zw;
        vec2 footprint = fwidth(texel);
        float k = clamp(max(footprint.x, footprint.y), 1.0, kWidestFootprint);
        float hl = heightFiltered(texel - vec2(k, 0)), hr = heightFiltered(texel + vec2(k, 0));
        float hd = heightFiltered(texel - vec2(0, k)), hu = heightFiltered(texel + vec2(0, k));
        float hc = heightFiltered(texel);
        slope = vec2(hr - hl, hu - hd) / (2.0 * k) * kReliefStrength * _map_scale;
        curvature = (hl + hr + hd + hu - 4.0 * hc) / k * kReliefStrength * _map_scale;
    }
    vec2 g = 1.0 / max(grainTiles() * vec2(textureSize(_paper, 0)), vec2(1.0));
    vec2 grain = vec2(grainAt(v_uv + vec2(g.x, 0)) - grainAt(v_uv - vec2(g.x, 0)),
                      grainAt(v_uv + vec2(0, g.y)) - grainAt(v_uv - vec2(0, g.y)));
    // The tooth shows where the paint is thin.
    slope += grain * kGrainStrength * _paper_grain_scale * (1.0 - 0.7 * paint.a);

    // The picture's frame in the world: uv x along the object's x, uv y along its y, facing -z.
    vec3 tangent = normalize(mat3(_ObjectToWorld) * vec3(1, 0, 0));
    vec3 bitangent = normalize(mat3(_ObjectToWorld) * vec3(0, 1, 0));
    vec3 face = normalize(v_worldNormal);
    vec3 n = normalize(face - slope.x * tangent - slope.y * bitangent);
    vec3 v = normalize(_WorldSpaceCameraPos.xyz - v_worldPos);

    // Paint is glossier than the bare ground; grooves hold less light.
    float gloss = clamp(_smoothess, 0.0, 1.0) * mix(0.35, 1.0, paint.a);
    float roughness = mix(0.9, 0.2, gloss);
    SurfaceLight light = lightSurface(n, v, roughness, 0.03 + 0.35 * gloss);
    float occlusion = clamp(1.0 - 0.3 * curvature, 0.7, 1.0);
    float pool = lightPool(v_worldPos);
    vec3 c = albedo * (ambientLight() * _ambient + light.diffuse * occlusion * pool) + light.specular * occlusion * pool +
             albedo * _paper_ambient * 0.12;
    fragColor = vec4(shoulder(c), 1.0);
}
#endif
