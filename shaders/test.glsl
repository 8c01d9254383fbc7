#version 450 core
// Fill material: fills a target with "_Color" and runs the single-input passes, chosen by
// "m_type". The source of a pass is the blit's "_MainTex". The modes are named for the program's
// C++ side in canvas/material_modes.h (FillMode): keep the two alike.
//   0     fill with _Color
//   1     thin a dab's new height toward the height under it by m_rate (the deposit is kept in
//         the height texel, see height_codec.glsl)
//   5     shape or paint-stroke texture whose corner is dark -> mask
//   15    shape texture whose corner is light -> inverted mask
//   6     one blur pass of the backdrop, strength m_rate
//   53    blank height scratch
//   150   grain texture -> mask of depth m_rate
//   5300  add m_rate to the height where there is paint
#include "blit_vertex.glsl"

#ifdef FRAGMENT
#include "height_codec.glsl"

in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Color;
// Each mode runs as a program of its own (see the variant switch of the GPU layer).
#pragma variant m_type 0 1 5 6 15 53 150 5300
#ifdef VARIANT_m_type
const int m_type = VARIANT_m_type;
#else
uniform int m_type;
#endif
uniform float m_rate;
out vec4 fragColor;

float luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// Brush textures become single-channel masks, kept in every channel so that any reader sees
// the same value.
vec4 maskOf(float m) { return vec4(m, m, m, 1.0); }

vec4 shapeMask(vec4 source, bool lightCorner) {
    float m = luminance(source.rgb) * source.a;
    return maskOf(lightCorner ? 1.0 - m : m);
}

vec4 grainMask(vec4 source) {
    // Depth 0 gives a flat grain, 1 the full contrast of the image.
    return maskOf(mix(1.0, luminance(source.rgb), clamp(m_rate, 0.0, 1.0)));
}

vec4 blurPass(vec2 uv) {
    vec2 t = _MainTex_TexelSize.xy * 1.5;
    vec4 centre = texture(_MainTex, uv);
    vec4 around = texture(_MainTex, uv + vec2(t.x, t.y)) + texture(_MainTex, uv + vec2(-t.x, t.y)) +
                  texture(_MainTex, uv + vec2(t.x, -t.y)) + texture(_MainTex, uv + vec2(-t.x, -t.y));
    return mix(centre, around * 0.25, clamp(m_rate * 5.0, 0.0, 1.0));
}

vec4 addHeightWherePainted(vec4 texel) {
    float h = decodeHeight(texel);
    // Below one 8-bit step is a blank clear, not paint.
    if (h <= 256.0 / 65535.0) return texel;
    return encodeHeight(max(h + m_rate, 257.0 / 65535.0), texel);
}

void main() {
    vec4 source = texture(_MainTex, v_uv);
    switch (m_type) {
        case 0: fragColor = _Color; break;
        case 5: fragColor = shapeMask(source, false); break;
        case 15: fragColor = shapeMask(source, true); break;
        case 6: fragColor = blurPass(v_uv); break;
        case 53: fragColor = vec4(1.0, 1.0, 1.0, 0.0); break;
        case 150: fragColor = grainMask(source); break;
        case 5300: fragColor = addHeightWherePainted(texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0)); break;
        case 1: fragColor = thinAddedHeight(texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0), m_rate); break;
        default: fragColor = source; break;
    }
}
#endif
