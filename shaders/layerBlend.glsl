#version 450 core
// Layer material: layer blending, height and info accumulation, brush pick-up and the drying
// passes, chosen by "useHeightMap". The source of a pass is the blit's "_MainTex".
//   0        blend the source colour over _MainTexLayer (strength m_a, cover mode _paintType,
//            thickness from heightMap)
//   50       copy
//   53       height step of the overlap cover mode (not built yet: passes through)
//   54       height accumulation: source height added to _MainTexLayer above layer 0
//   530      lay the source info over _MainTexLayer by the coverage in heightMap
//   550      brush pick-up: the brush colour takes up layer colour inside uv_rect
//   150, 151 spread of wet colour and height (not built yet: pass through)
//
// Modes 0, 50, 53 and 54 read every input at the target's own coordinate; 530 and 550 read
// canvas-sized inputs into a smaller target at uv_rect.xy + uv * uv_rect.zw.
#include "blit_vertex.glsl"

#ifdef FRAGMENT
#include "height_codec.glsl"

in vec2 v_uv;
uniform sampler2D _MainTex;
uniform sampler2D _MainTexLayer;
uniform sampler2D heightMap;
uniform vec4 heightMap_TexelSize;  // zeros when heightMap is unbound
uniform sampler2D old_heightMap;
uniform sampler2D m_colorBlend;
uniform int useHeightMap;
uniform int _paintType;
uniform float m_a;
uniform float m_pixcelSize;
uniform float light_x;
uniform float light_y;
uniform vec4 uv;
uniform vec4 uv_rect;
out vec4 fragColor;

vec2 regionUv() { return uv_rect.xy + v_uv * uv_rect.zw; }
bool hasHeightMap() { return heightMap_TexelSize.z > 0.0; }

// Plain cover of the source over the backdrop by the source's coverage. The thickness-dependent
// cover modes (overlay, thin, overlap) belong to the paint model; until it is built every mode
// covers this way.
vec4 blendOver(vec4 source, vec4 backdrop) {
    float a = clamp(source.a, 0.0, 1.0);
    float outA = a + backdrop.a * (1.0 - a);
    vec3 rgb = outA > 0.0 ? (source.rgb * a + backdrop.rgb * backdrop.a * (1.0 - a)) / outA : backdrop.rgb;
    // A blank backdrop keeps the blank white, so an empty composite still reads (1, 1, 1, 0).
    return vec4(outA > 0.0 ? rgb : vec3(1.0), outA);
}

vec4 accumulateHeight(ivec2 p) {
    vec4 source = texelFetch(_MainTex, p, 0);
    float h = decodeHeight(source);
    // Layer 0 starts the sum: the composite is not cleared before the loop over layers.
    if (m_pixcelSize > 0.0) h += decodeHeight(texelFetch(_MainTexLayer, p, 0));
    return encodeHeight(h, source);
}

vec4 accumulateInfo() {
    vec2 q = regionUv();
    vec4 backdrop = texelFetch(_MainTexLayer, ivec2(gl_FragCoord.xy), 0);
    float coverage = texture(heightMap, q).a;
    return mix(backdrop, texture(_MainTex, q), coverage);
}

vec4 pickUp() {
    vec4 brush = texelFetch(_MainTexLayer, ivec2(gl_FragCoord.xy), 0);
    vec4 canvas = texture(_MainTex, regionUv());
    float take = clamp(m_a * canvas.a, 0.0, 1.0);
    return vec4(mix(brush.rgb, canvas.rgb, take), brush.a);
}

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    switch (useHeightMap) {
        case 0: fragColor = blendOver(texelFetch(_MainTex, p, 0), texelFetch(_MainTexLayer, p, 0)); break;
        // A plain copy: the pick-up runs this mode with m_a still at the pick-up ratio, and the
        // brush colour must survive those copies whole.
        case 50: fragColor = texture(_MainTex, v_uv); break;
        case 54: fragColor = accumulateHeight(p); break;
        case 530: fragColor = accumulateInfo(); break;
        case 550: fragColor = pickUp(); break;
        // 53, 150 and 151 need the paint model's height and wetness rules; until they are
        // built the source passes through unchanged.
        default: fragColor = texelFetch(_MainTex, p, 0); break;
    }
}
#endif
