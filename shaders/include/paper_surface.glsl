// The paper: the composited colour "_Texture2D", height "_tex" and info "_paint" become a lit
// surface under the scene's directional light. The normal comes from the height gradient (its
// strength "_map_scale" follows the zoom) and from the paper grain "_paper". PAPER_RICH (0 or 1)
// selects the richer variant: stronger gloss, and occlusion in the grooves of the relief.

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
uniform sampler2D _tex;
uniform float _map_scale;
uniform float _width_rate;
// How far a fine surface mesh is raised by the height, in object units per unit of height
// (0: flat). A mesh of the coarsest level is too coarse to follow the relief and stays flat;
// the canvas sets this for the finer levels.
uniform float _surface_displacement;
out vec2 v_uv;
out vec3 v_worldPos;

#include "height_codec.glsl"

void main() {
    v_uv = a_uv;
    vec3 p = a_position;
    if (_surface_displacement > 0.0) {
        ivec2 size = textureSize(_tex, 0);
        ivec2 texel = clamp(ivec2(a_uv * vec2(size)), ivec2(0), size - 1);
        // The surface faces -z (towards the camera), so paint rises towards -z.
        p.z -= decodeHeight(texelFetch(_tex, texel, 0)) * _surface_displacement * _map_scale / max(_width_rate, 1e-4);
    }
    vec4 world = _ObjectToWorld * vec4(p, 1.0);
    v_worldPos = world.xyz;
    gl_Position = _MatrixVP * world;
}
#endif

#ifdef FRAGMENT
#include "height_codec.glsl"

in vec2 v_uv;
in vec3 v_worldPos;

uniform sampler2D _MainTex;
uniform sampler2D _Texture2D;
uniform sampler2D _tex;
uniform vec4 _tex_TexelSize;
uniform sampler2D _paint;
uniform sampler2D _paper;
uniform vec4 _paper_TexelSize;
uniform mat4 _WorldToObject;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _LightDirection;
uniform vec4 _LightColor;
uniform vec4 _AmbientColor;

uniform float _paper_uv_x;
uniform float _paper_uv_y;
uniform float _paper_offset_x;
uniform float _paper_offset_y;
uniform float _paper_grain_scale;
uniform float _map_scale;
uniform float _width_rate;
uniform float _height_rate;
uniform float _ambient_occlusion;
uniform float _paper_ambient;
uniform float _smoothess;
uniform float _metallic;
uniform vec4 _paper_color;

out vec4 fragColor;

const float PI = 3.14159265;
// Slope of the relief per unit of height change per texel and per unit of "_map_scale": at a
// whole-canvas zoom (_map_scale about 0.02) the edge of a thick stroke tilts the surface by
// tens of degrees, and the relief grows as the zoom does. Per texel, so that the same paint
// looks the same on every canvas size.
const float kReliefStrength = 1000.0;
// Highlights stay this rough at full gloss: sharper ones would be single saturated pixels.
const float kGlossiestRoughness = 0.22;
const float kShadeSoftening = 0.35;
// A metal's reflectance at normal incidence in its brightest channel, and the broader lobe of
// the flakes in metal paint: its roughness and strength.
const float kMetalReflectance = 0.95;
const float kMetalSheenRoughness = 0.45;
const float kMetalSheen = 5.0;
// A flat sheet under the default light and ambient ("_paper_ambient" 0.5) comes out at about
// its own colour, leaving room for highlights.
const float kDirectShare = 0.7;
const float kAmbientShare = 0.5;
// Slope of the paper grain per unit of "_paper_grain_scale".
const float kGrainStrength = 1.5;

float heightAt(ivec2 p) {
    ivec2 size = ivec2(_tex_TexelSize.zw);
    return decodeHeight(texelFetch(_tex, clamp(p, ivec2(0), size - 1), 0));
}

// Height, its gradient per uv unit and its curvature at the fragment. The four neighbours are
// decoded first and the result filtered afterwards, never the bytes.
struct Relief {
    float height;
    vec2 gradient;
    float curvature;
};

Relief reliefAt(vec2 uv) {
    Relief r;
    if (_tex_TexelSize.z <= 0.0) {
        r.height = 0.0;
        r.gradient = vec2(0.0);
        r.curvature = 0.0;
        return r;
    }
    vec2 texel = uv * _tex_TexelSize.zw - 0.5;
    ivec2 p = ivec2(floor(texel));
    vec2 f = fract(texel);
    float h00 = heightAt(p), h10 = heightAt(p + ivec2(1, 0)), h01 = heightAt(p + ivec2(0, 1)),
          h11 = heightAt(p + ivec2(1, 1));
    float hl = heightAt(p + ivec2(-1, 0)), hr = heightAt(p + ivec2(2, 0));
    float hd = heightAt(p + ivec2(0, -1)), hu = heightAt(p + ivec2(0, 2));
    r.height = mix(mix(h00, h10, f.x), mix(h01, h11, f.x), f.y);
    // Central differences at the two texels either side, blended: a smooth gradient without
    // the stair of a one-texel difference.
    float gx = mix(mix(h10 - hl, hr - h00, f.x), mix(h11 - heightAt(p + ivec2(-1, 1)), heightAt(p + ivec2(2, 1)) - h01, f.x), f.y) * 0.5;
    float gy = mix(mix(h01 - hd, hu - h00, f.y), mix(h11 - heightAt(p + ivec2(1, -1)), heightAt(p + ivec2(1, 2)) - h10, f.y), f.x) * 0.5;
    r.gradient = vec2(gx, gy);
    r.curvature = (hl + hr + hd + hu) * 0.25 - (h00 + h10 + h01 + h11) * 0.25;
    return r;
}

// The grain's height and its change per paper texel, so that the tooth looks the same at every
// canvas size. The paper repeats every 1000 canvas pixels (times the paper scale, folded into
// _paper_uv_x and _paper_uv_y).
vec3 grainAt(vec2 uv) {
    if (_paper_TexelSize.z <= 0.0) return vec3(0.5, 0.0, 0.0);
    vec2 q = uv * vec2(_paper_uv_x, _paper_uv_y) + vec2(_paper_offset_x, _paper_offset_y);
    vec2 t = _paper_TexelSize.xy;
    float g = texture(_paper, q).r;
    float gx = (texture(_paper, q + vec2(t.x, 0.0)).r - texture(_paper, q - vec2(t.x, 0.0)).r) * 0.5;
    float gy = (texture(_paper, q + vec2(0.0, t.y)).r - texture(_paper, q - vec2(0.0, t.y)).r) * 0.5;
    return vec3(g, gx, gy);
}

// Object-space normal of a surface raised towards -z (the camera's side) with slopes
// (dh/dx, dh/dy): a flank rising to +x faces -x.
vec3 surfaceNormal(vec2 slope) { return normalize(vec3(-slope, -1.0)); }

float ggx(float nh, float roughness) {
    float a = roughness * roughness;
    float a2 = a * a;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d);
}

float smithVisibility(float nl, float nv, float roughness) {
    float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
    return 1.0 / ((nl * (1.0 - k) + k) * (nv * (1.0 - k) + k) * 4.0);
}

vec3 schlick(vec3 f0, float vh) { return f0 + (1.0 - f0) * pow(1.0 - vh, 5.0); }

void main() {
    vec4 paint = texture(_Texture2D, v_uv);
    vec3 albedo = mix(_paper_color.rgb, paint.rgb, paint.a);

    Relief relief = reliefAt(v_uv);
    vec3 grain = grainAt(v_uv);
    // Paint is where there is height above a blank clear; thick paint hides the grain.
    float painted = smoothstep(256.0 / 65535.0, 0.01, relief.height);
    float grainShows = mix(1.0, exp(-relief.height * 40.0), painted);

    vec2 slope = relief.gradient * kReliefStrength * _map_scale +
                 grain.yz * kGrainStrength * _paper_grain_scale * grainShows;
    vec3 nObject = surfaceNormal(slope);
    vec3 n = normalize(transpose(mat3(_WorldToObject)) * nObject);

    vec3 l = normalize(-_LightDirection.xyz);
    // Diffuse light is taken relative to the flat sheet's, so that moving the light shades the
    // relief and the grain and leaves a flat, bare sheet as bright as it was.
    vec3 flatNormal = normalize(transpose(mat3(_WorldToObject)) * vec3(0.0, 0.0, -1.0));
    float flatLight = max(dot(flatNormal, l), 0.0);
    vec3 toCamera = _WorldSpaceCameraPos.xyz - v_worldPos;
    vec3 v = dot(toCamera, toCamera) > 1e-8 ? normalize(toCamera) : vec3(0.0, 0.0, -1.0);
    vec3 h = normalize(l + v);
    float nl = max(dot(n, l), 0.0);
    float nv = max(dot(n, v), 1e-3);
    float nh = max(dot(n, h), 0.0);
    float vh = max(dot(v, h), 0.0);

    // Info: gloss, paint volume, metallic. Bare paper is matte whatever its info says.
    vec4 info = texture(_paint, v_uv);
    float gloss = clamp(info.r * _smoothess * painted, 0.0, 1.0);
    // The metal is the paint's own (a metal preset lays it into the info), at full strength on
    // every sheet; the sheet's setting only makes it stronger, so non-metal paint stays paint.
    float metallic = clamp(info.b * (1.0 + 0.4 * max(_metallic, 0.0)) * painted, 0.0, 1.0);
    // The info map holds the volume of paint; bare paper has none to shade it.
    float volume = mix(1.0, info.g, painted);
#if PAPER_RICH
    gloss = clamp(gloss * 1.25, 0.0, 1.0);
    // Grooves (the relief lower than around it) gather shadow.
    float cavity = clamp(1.0 - max(relief.curvature, 0.0) * kReliefStrength * 0.4 * _map_scale, 0.4, 1.0);
#else
    float cavity = 1.0;
#endif
    // The tooth's pits hold a little shadow whatever the light: the grain reads as a quiet
    // texture, and the light's moves shade mainly the paint's relief.
    float occlusion = mix(1.0, volume * cavity, clamp(_ambient_occlusion, 0.0, 1.0)) *
                      mix(1.0, mix(0.78, 1.0, grain.x), grainShows);

    float roughness = mix(0.95, kGlossiestRoughness, gloss);
    // A metal reflects in its own hue at full strength: a dark paint makes a dark-tinted but
    // bright mirror, not a dull one.
    vec3 tint = albedo / max(max(albedo.r, max(albedo.g, albedo.b)), 1e-3);
    vec3 f0 = mix(vec3(0.04), tint * kMetalReflectance, metallic);
    vec3 fresnel = schlick(f0, vh);
    vec3 specular = fresnel * ggx(nh, roughness) * smithVisibility(nl, nv, roughness);
    // Metal flakes in the paint catch the light over a broader lobe as well, tinted by the paint.
    float sheen = ggx(nh, max(roughness, kMetalSheenRoughness)) * smithVisibility(nl, nv, kMetalSheenRoughness);
    specular += tint * kMetalReflectance * metallic * sheen * kMetalSheen;
    vec3 diffuse = albedo * (1.0 - metallic) * (1.0 - fresnel) / PI;
    // The softening keeps a grazing light from blowing the grain up.
    float shade = min((nl + kShadeSoftening) / (flatLight + kShadeSoftening), 2.5);
    vec3 direct = (diffuse * PI * shade * kDirectShare + specular * PI * gloss * nl) * _LightColor.rgb;
    // "_paper_ambient" is how much of the scene's ambient light the canvas takes.
    vec3 ambient = albedo * _paper_ambient * kAmbientShare * _AmbientColor.rgb * occlusion * mix(1.0, 0.5, metallic);

    // A highlight brighter than white keeps its hue: a metal's tint survives it.
    vec3 c = direct + ambient;
    fragColor = vec4(c / max(1.0, max(c.r, max(c.g, c.b))), 1.0);
}
#endif
