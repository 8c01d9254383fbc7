// Mixing paint as pigment, not as light. The lookup "m_colorBlend" holds, at texel (i, j), the
// equal mix of the pure pigments of hue (i + 0.5) / 256 and (j + 0.5) / 256: blue and yellow
// give green there, not grey. Two paints mix subtractively (Kubelka-Munk on their channels),
// with a share of the lookup's spectral mix (its hue at the two paints' mean value and
// saturation), and fall back to a plain mix where either paint is grey (a grey has no hue to
// mix, and white only lightens).
// Needs: uniform sampler2D m_colorBlend.

vec3 paintHsv(vec3 c) {
    float hi = max(c.r, max(c.g, c.b));
    float lo = min(c.r, min(c.g, c.b));
    float d = hi - lo;
    float h = 0.0;
    if (d > 1e-5) {
        if (hi == c.r) h = (c.g - c.b) / d;
        else if (hi == c.g) h = (c.b - c.r) / d + 2.0;
        else h = (c.r - c.g) / d + 4.0;
        h = fract(h / 6.0 + 1.0);
    }
    return vec3(h, hi > 1e-5 ? d / hi : 0.0, hi);
}

// Kubelka-Munk per channel: each paint's absorption over scattering (K/S) from its reflectance,
// mixed by share, and back. A little blue in yellow absorbs the red and the blue that each lets
// through and leaves green, as pigments do.
vec3 ksOf(vec3 r) {
    r = clamp(r, vec3(0.02), vec3(0.98));
    return (1.0 - r) * (1.0 - r) / (2.0 * r);
}
vec3 reflectanceOf(vec3 ks) { return 1.0 + ks - sqrt(ks * ks + 2.0 * ks); }

// Share of the lookup's spectral mix in a pigment mix: it carries the hue of pigments whose
// spectra overlap (the channels alone only know three bands).
const float kSpectralShare = 0.5;

// A paint as a pigment mix reads it: its colour, hue-saturation-value and K/S. A paint that
// enters many mixes (the wet paint under a tip, mixed into by every dab of a segment) is read once.
struct PaintSide {
    vec3 rgb;
    vec3 hsv;
    vec3 ks;
};

PaintSide paintSide(vec3 c) { return PaintSide(c, paintHsv(c), ksOf(c)); }

// The mix of paint a with paint b, t of b (0..1).
vec3 mixPaint(PaintSide a, PaintSide b, float t) {
    vec3 plain = mix(a.rgb, b.rgb, t);
    if (t <= 0.0 || t >= 1.0) return plain;
    vec3 ha = a.hsv, hb = b.hsv;
    float chroma = sqrt(ha.y * hb.y);
    if (chroma < 0.02) return plain;
    vec3 hue = textureLod(m_colorBlend, vec2(ha.x, hb.x), 0.0).rgb;
    float hueTop = max(hue.r, max(hue.g, hue.b));
    vec3 hueDir = hueTop > 1e-4 ? hue / hueTop : vec3(1.0);
    // The equal mix at the mean value and saturation of the two, a little darker as pigments
    // absorb together.
    float value = mix(ha.z, hb.z, 0.5) * 0.92;
    float saturation = mix(ha.y, hb.y, 0.5);
    vec3 middle = mix(vec3(1.0), hueDir, saturation) * value;
    vec3 spectral = t < 0.5 ? mix(a.rgb, middle, t * 2.0) : mix(middle, b.rgb, t * 2.0 - 1.0);
    vec3 km = reflectanceOf(mix(a.ks, b.ks, t));
    vec3 pigment = mix(km, spectral, kSpectralShare);
    return mix(plain, pigment, chroma);
}

vec3 mixPaint(vec3 a, vec3 b, float t) { return mixPaint(paintSide(a), paintSide(b), t); }
