// Shapes and colour rules shared by the interface programs.

// Signed distance, in pixels, from a point of a w x h rectangle (origin at its lower left) to the
// edge of the same rectangle with its corners rounded by `radius`: negative inside.
float roundedRectDistance(vec2 p, vec2 size, float radius) {
    vec2 halfSize = size * 0.5;
    vec2 q = abs(p - halfSize) - (halfSize - vec2(radius));
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

// Coverage of a pixel by a shape at that signed distance, with one pixel of antialiasing.
float coverage(float distance) { return clamp(0.5 - distance, 0.0, 1.0); }

vec3 toLinear(vec3 c) { return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c)); }
vec3 toEncoded(vec3 c) { return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c)); }
float relativeLuminance(vec3 linearColour) { return dot(linearColour, vec3(0.2126, 0.7152, 0.0722)); }

// The frosted glass: the blurred backdrop tinted about 35 % toward a cool near-black, then held
// under a luminance at which white, and white icons at 70 % alpha, keep a contrast of 4.5 : 1 or
// better. A tint alone cannot do that over a white painting; scaling the light ones down keeps
// their hue, so the pane still reads as glass over the colours behind it.
const vec3 kGlassTint = vec3(0.08, 0.08, 0.09);
const float kGlassTintAmount = 0.35;
const float kGlassMaxLuminance = 0.062;
vec3 frostedGlass(vec3 backdrop, float gradient) {
    vec3 c = toLinear(mix(backdrop, kGlassTint, kGlassTintAmount));
    c *= mix(0.92, 1.0, gradient);
    float y = relativeLuminance(c);
    if (y > kGlassMaxLuminance) c *= kGlassMaxLuminance / y;
    return toEncoded(c);
}

// The pane's shape: rounded corners of `scale` times the short side (at least 4 px) and a one
// pixel rim, lighter than the glass. Returns the colour with its coverage as alpha.
vec4 paneOf(vec3 glass, vec2 local, vec2 size, float scale) {
    float radius = max(4.0, scale * min(size.x, size.y));
    radius = min(radius, 0.5 * min(size.x, size.y));
    float d = roundedRectDistance(local, size, radius);
    float rim = clamp(1.0 - abs(d + 1.0), 0.0, 1.0);
    vec3 c = mix(glass, vec3(1.0), 0.22 * rim);
    return vec4(c, coverage(d));
}
