// The light of the presentation set: every directional light the renderer publishes (the key and
// the fill light, and the painting's own light, dark while the set is shown) and the ambient
// colour, on a surface with a soft terminator and a normalised Blinn-Phong highlight.

uniform vec4 _DirectionalLightDirections[4];
uniform vec4 _DirectionalLightColors[4];
uniform int _DirectionalLightCount;
uniform vec4 _AmbientColor;
uniform vec4 _WorldSpaceCameraPos;

const float kPi = 3.14159265;
// Share of the ambient colour that reaches a surface: the room is lit mostly by its lights.
const float kAmbientShare = 0.42;
// Light wraps this far past the terminator, as on a matte surface in a room.
const float kWrap = 0.18;

struct SurfaceLight {
    vec3 diffuse;
    vec3 specular;
};

// The lights are aimed at the artwork: their light is strongest about it and falls off softly
// over the room (centre and radius in world units), as under a gallery's spots.
const vec3 kPoolCentre = vec3(0.0, 0.12, 0.0);
const float kPoolRadius = 1.7;
float lightPool(vec3 p) {
    vec3 d = p - kPoolCentre;
    return 0.62 + 0.48 * exp(-dot(d, d) / (2.0 * kPoolRadius * kPoolRadius));
}

// The ambient light that reaches every surface.
vec3 ambientLight() { return _AmbientColor.rgb * kAmbientShare; }

// The direct light of every directional light: n the surface normal, v the way to the eye (both normalised, world space); roughness 0..1,
// specularStrength the reflectance of the highlight.
SurfaceLight lightSurface(vec3 n, vec3 v, float roughness, float specularStrength) {
    SurfaceLight s;
    s.diffuse = vec3(0.0);
    s.specular = vec3(0.0);
    float r = clamp(roughness, 0.05, 1.0);
    float shininess = max(2.0 / (r * r * r * r) - 2.0, 1.0);
    float normalisation = (shininess + 8.0) / (8.0 * kPi);
    for (int i = 0; i < 4; ++i) {
        if (i >= _DirectionalLightCount) break;
        vec3 l = -normalize(_DirectionalLightDirections[i].xyz);
        vec3 c = _DirectionalLightColors[i].rgb;
        float ndl = dot(n, l);
        s.diffuse += c * clamp((ndl + kWrap) / (1.0 + kWrap), 0.0, 1.0);
        if (ndl > 0.0) {
            vec3 h = normalize(l + v);
            s.specular += c * specularStrength * normalisation * pow(max(dot(n, h), 0.0), shininess) * ndl;
        }
    }
    return s;
}

// A soft shoulder instead of a hard clip: values up to 0.8 stay, brighter ones roll off to 1.
vec3 shoulder(vec3 c) {
    vec3 x = max(c - 0.8, 0.0);
    return min(c, vec3(0.8) + x / (1.0 + 5.0 * x));
}

// Value noise for quiet surface patterns.
float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

float valueNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash12(i), hash12(i + vec2(1, 0)), u.x), mix(hash12(i + vec2(0, 1)), hash12(i + vec2(1, 1)), u.x),
               u.y);
}

float fbm(vec2 p) {
    float sum = 0.0, amplitude = 0.5;
    for (int i = 0; i < 4; ++i) {
        sum += amplitude * valueNoise(p);
        p *= 2.03;
        amplitude *= 0.5;
    }
    return sum;
}
