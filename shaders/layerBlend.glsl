#version 450 core
// Layer material: layer blending, height and info accumulation, brush pick-up and the drying
// passes, chosen by "useHeightMap". The source of a pass is the blit's "_MainTex". The modes are
// named for the program's C++ side in canvas/material_modes.h (LayerMode): keep the two alike.
//   0        blend the source colour over _MainTexLayer; cover mode _paintType: 0 overlay (by
//            the source's coverage), 1 thin and 2 overlap (opacity from the paint's thickness
//            in heightMap, Beer-Lambert 1 - exp(-k h) with k = m_a); without heightMap a plain
//            cover by coverage
//   50       copy
//   53       height step of the overlap cover mode
//   54       height accumulation: source height added to _MainTexLayer above layer 0
//   530      lay the source info over _MainTexLayer by the coverage in heightMap
//   550      brush pick-up: the brush colour takes up layer colour inside uv_rect
//   150, 151 wet paint spreads: colour (150) and height (151) run a little into the
//            neighbouring pixels where the wetness map old_heightMap is high (texel size in
//            light_x, light_y)
//   60       layer composite: up to kCompositeLayers layers (_Layer<k>Color, _Layer<k>Data,
//            _Layer<k>Info, bottom first, m_layerCount of them) in one pass into three outputs:
//            colour (0), composite height (1 and 3) and info (2), each exactly as modes 0, 54
//            and 530 would leave it one layer at a time. m_layerStart 1: the first layer starts
//            the stack (colour over _PaperColor, its height and info taken as they are);
//            0: the pass goes on from _MainTexLayer (colour), _AccumHeight and _AccumInfo.
//            The layer m_mergedLayer (-1: none) shows its colour from _MainTex instead, a
//            target of the output's size (a stroke merged onto it); its own coverage still
//            lays its info.
//
// Modes 0, 50, 53 and 54 read every input at the target's own coordinate; 530, 550 and 60 read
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
// Each mode runs as a program of its own (see the variant switch of the GPU layer).
#pragma variant useHeightMap 0 50 53 54 530 550 150 151 60
#ifdef VARIANT_useHeightMap
const int useHeightMap = VARIANT_useHeightMap;
#else
uniform int useHeightMap;
#endif
uniform int _paintType;
uniform float m_a;
uniform float m_pixcelSize;
uniform float light_x;
uniform float light_y;
uniform vec4 uv;
uniform vec4 uv_rect;
#pragma variant m_layerCount 1 2 3 4 5 6 7 8
#ifdef VARIANT_m_layerCount
const int m_layerCount = VARIANT_m_layerCount;
#else
uniform int m_layerCount;
#endif
uniform int m_layerStart;
uniform int m_mergedLayer;
uniform vec2 m_mergedAt;  // where _MainTex's texel 0 lies in the output (the merged layer's colour)
uniform vec4 _PaperColor;
uniform sampler2D _AccumHeight;
uniform sampler2D _AccumInfo;
uniform sampler2D _Layer0Color, _Layer0Data, _Layer0Info;
uniform sampler2D _Layer1Color, _Layer1Data, _Layer1Info;
uniform sampler2D _Layer2Color, _Layer2Data, _Layer2Info;
uniform sampler2D _Layer3Color, _Layer3Data, _Layer3Info;
uniform sampler2D _Layer4Color, _Layer4Data, _Layer4Info;
uniform sampler2D _Layer5Color, _Layer5Data, _Layer5Info;
uniform sampler2D _Layer6Color, _Layer6Data, _Layer6Info;
uniform sampler2D _Layer7Color, _Layer7Data, _Layer7Info;
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 fragHeight;
layout(location = 2) out vec4 fragInfo;
layout(location = 3) out vec4 fragHeightCopy;

#include "pigment_mix.glsl"

// Overlap paint lies on what is under it rather than sinking into it: it covers at half the
// thickness thin paint needs.
const float kOverlapCover = 2.0;
// The brush takes up this much more from thick paint than from a stain.
const float kThickPickUp = 8.0;
// Share of the pick-up ratio a brush takes up in one segment: it dirties over a few segments.
const float kPickUpShare = 0.35;
// Share of the difference to its neighbours that wet paint gives up in one drying pass.
const float kWetSpread = 0.35;

vec2 regionUv() { return uv_rect.xy + v_uv * uv_rect.zw; }
bool hasHeightMap() { return heightMap_TexelSize.z > 0.0; }

ivec2 texelOf(sampler2D tex, vec2 at) {
    ivec2 size = textureSize(tex, 0);
    return clamp(ivec2(floor(at * vec2(size))), ivec2(0), size - 1);
}

vec4 over(vec4 source, float opacity, vec4 backdrop) {
    float a = clamp(opacity, 0.0, 1.0);
    float outA = a + backdrop.a * (1.0 - a);
    vec3 rgb = outA > 0.0 ? (source.rgb * a + backdrop.rgb * backdrop.a * (1.0 - a)) / outA : backdrop.rgb;
    // A blank backdrop keeps the blank white, so an empty composite still reads (1, 1, 1, 0).
    return vec4(outA > 0.0 ? rgb : vec3(1.0), outA);
}

// How much of the backdrop a paint hides: by its coverage alone, or by its thickness.
float coverOf(vec4 source, ivec2 p) {
    if (!hasHeightMap()) return source.a * clamp(m_a, 0.0, 1.0);
    float h = decodeHeight(texelFetch(heightMap, clamp(p, ivec2(0), ivec2(heightMap_TexelSize.zw) - 1), 0));
    float k = max(m_a, 0.0);
    switch (_paintType) {
        case 1: return source.a * (1.0 - exp(-k * h));
        case 2: return source.a * (1.0 - exp(-k * h * kOverlapCover));
        default: return source.a;
    }
}

vec4 blendLayer(ivec2 p) {
    vec4 source = texelFetch(_MainTex, p, 0);
    return over(source, coverOf(source, p), texelFetch(_MainTexLayer, p, 0));
}

vec4 accumulateHeight(ivec2 p) {
    vec4 source = texelFetch(_MainTex, p, 0);
    float h = decodeHeight(source);
    // Layer 0 starts the sum: the composite is not cleared before the loop over layers.
    if (m_pixcelSize > 0.0) h += decodeHeight(texelFetch(_MainTexLayer, p, 0));
    return encodeHeight(h, source);
}

// Overlap: the dab already replaced the layer's body instead of adding to it, so the composite
// height stays what the layers make it; the scratch source is not added.
vec4 overlapHeight(ivec2 p) {
    vec4 composite = texelFetch(_MainTexLayer, p, 0);
    return encodeHeight(decodeHeight(composite), composite);
}

vec4 accumulateInfo() {
    vec2 q = regionUv();
    vec4 backdrop = texelFetch(_MainTexLayer, ivec2(gl_FragCoord.xy), 0);
    float coverage = texture(heightMap, q).a;
    return mix(backdrop, texture(_MainTex, q), coverage);
}

// Each brush texel takes up the layer's colour at its point of the pick-up box; thick paint
// gives more. The brush's alpha is its load of paint.
vec4 pickUp() {
    vec4 brush = texelFetch(_MainTexLayer, ivec2(gl_FragCoord.xy), 0);
    vec2 q = regionUv();
    vec4 canvas = texture(_MainTex, q);
    float thickness = hasHeightMap() ? decodeHeight(texelFetch(heightMap, texelOf(heightMap, q), 0)) : 0.0;
    // A dry picture under the brush (no height above a blank clear: an imported image) gives
    // up hardly any colour.
    float wet = thickness > 256.0 / 65535.0 ? 1.0 : 0.1;
    float take = clamp(m_a * kPickUpShare * canvas.a * wet * (0.4 + 0.6 * (1.0 - exp(-thickness * kThickPickUp))), 0.0, 1.0);
    return vec4(mixPaint(brush.rgb, canvas.rgb, take), brush.a + (1.0 - brush.a) * take);
}

// The wettest of the pixel and its four neighbours: paint runs from wet pixels into dry ones.
float wetnessAround(ivec2 p) {
    ivec2 size = textureSize(old_heightMap, 0);
    float w = 0.0;
    for (int i = 0; i < 5; ++i) {
        ivec2 o = i == 0 ? ivec2(0) : ivec2(i == 1 ? 1 : i == 2 ? -1 : 0, i == 3 ? 1 : i == 4 ? -1 : 0);
        w = max(w, texelFetch(old_heightMap, clamp(p + o, ivec2(0), size - 1), 0).r);
    }
    return w;
}

ivec2 texelStep() {
    return ivec2(max(round(light_x * float(textureSize(_MainTex, 0).x)), 1.0),
                 max(round(light_y * float(textureSize(_MainTex, 0).y)), 1.0));
}

vec4 spreadColour(ivec2 p) {
    ivec2 size = textureSize(_MainTex, 0), d = texelStep();
    vec4 c = texelFetch(_MainTex, p, 0);
    // Premultiplied, so that blank neighbours dilute the colour's coverage and not its hue.
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i) {
        ivec2 o = i == 0 ? ivec2(d.x, 0) : i == 1 ? ivec2(-d.x, 0) : i == 2 ? ivec2(0, d.y) : ivec2(0, -d.y);
        vec4 n = texelFetch(_MainTex, clamp(p + o, ivec2(0), size - 1), 0);
        sum += vec4(n.rgb * n.a, n.a);
    }
    vec4 mine = vec4(c.rgb * c.a, c.a);
    vec4 spread = mix(mine, sum * 0.25, wetnessAround(p) * kWetSpread);
    // Paint runs outward: the pixel it leaves keeps its cover (its body thins instead, 151).
    spread.a = max(spread.a, c.a);
    return spread.a > 0.5 / 255.0 ? vec4(spread.rgb / spread.a, spread.a) : vec4(1.0, 1.0, 1.0, 0.0);
}

vec4 spreadHeight(ivec2 p) {
    ivec2 size = textureSize(_MainTex, 0), d = texelStep();
    vec4 c = texelFetch(_MainTex, p, 0);
    float sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        ivec2 o = i == 0 ? ivec2(d.x, 0) : i == 1 ? ivec2(-d.x, 0) : i == 2 ? ivec2(0, d.y) : ivec2(0, -d.y);
        sum += decodeHeight(texelFetch(_MainTex, clamp(p + o, ivec2(0), size - 1), 0));
    }
    float h = mix(decodeHeight(c), sum * 0.25, wetnessAround(p) * kWetSpread);
    vec4 out_ = encodeHeight(h, c);
    // The layer's own wetness dries with the map.
    out_.r = min(c.r, texelFetch(old_heightMap, clamp(p, ivec2(0), textureSize(old_heightMap, 0) - 1), 0).r);
    return out_;
}

// The running composite of mode 60. Every step stores its result as an 8-bit target would, so
// a pass of several layers gives the bytes that one pass per layer gives.
struct Composite {
    vec4 colour;
    vec4 height;  // composite-height encoding; r and g those of the last layer's data
    vec4 info;
    bool started;
};

void compositeLayer(inout Composite c, sampler2D colourMap, sampler2D dataMap, sampler2D infoMap, int k) {
    vec2 q = regionUv();
    vec4 own = texelFetch(colourMap, texelOf(colourMap, q), 0);
    vec4 shown = k == m_mergedLayer ? texelFetch(_MainTex, ivec2(gl_FragCoord.xy) - ivec2(m_mergedAt), 0) : own;
    vec4 data = texelFetch(dataMap, texelOf(dataMap, q), 0);
    vec4 info = texelFetch(infoMap, texelOf(infoMap, q), 0);
    // Mode 0 with m_a 1 and no thickness: a plain cover by coverage.
    c.colour = asStored(over(shown, shown.a, c.colour));
    // Mode 54: the first layer writes its height alone, each later one adds to the sum.
    float h = decodeHeight(data) + (c.started ? decodeHeight(c.height) : 0.0);
    c.height = encodeHeight(h, data);
    // Mode 530 above the first layer; the first one's info is copied.
    c.info = c.started ? asStored(mix(c.info, info, own.a)) : info;
    c.started = true;
}

void compositeLayers() {
    Composite c;
    if (m_layerStart != 0) {
        c = Composite(asStored(_PaperColor), vec4(0.0), vec4(0.0), false);
    } else {
        vec2 q = regionUv();
        c = Composite(texelFetch(_MainTexLayer, texelOf(_MainTexLayer, q), 0),
                      texelFetch(_AccumHeight, texelOf(_AccumHeight, q), 0),
                      texelFetch(_AccumInfo, texelOf(_AccumInfo, q), 0), true);
    }
    if (m_layerCount > 0) compositeLayer(c, _Layer0Color, _Layer0Data, _Layer0Info, 0);
    if (m_layerCount > 1) compositeLayer(c, _Layer1Color, _Layer1Data, _Layer1Info, 1);
    if (m_layerCount > 2) compositeLayer(c, _Layer2Color, _Layer2Data, _Layer2Info, 2);
    if (m_layerCount > 3) compositeLayer(c, _Layer3Color, _Layer3Data, _Layer3Info, 3);
    if (m_layerCount > 4) compositeLayer(c, _Layer4Color, _Layer4Data, _Layer4Info, 4);
    if (m_layerCount > 5) compositeLayer(c, _Layer5Color, _Layer5Data, _Layer5Info, 5);
    if (m_layerCount > 6) compositeLayer(c, _Layer6Color, _Layer6Data, _Layer6Info, 6);
    if (m_layerCount > 7) compositeLayer(c, _Layer7Color, _Layer7Data, _Layer7Info, 7);
    fragColor = c.colour;
    fragHeight = c.height;
    fragInfo = c.info;
    fragHeightCopy = c.height;
}

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    switch (useHeightMap) {
        case 0: fragColor = blendLayer(p); break;
        // A plain copy: the pick-up runs this mode with m_a still at the pick-up ratio, and the
        // brush colour must survive those copies whole.
        case 50: fragColor = texture(_MainTex, v_uv); break;
        case 53: fragColor = overlapHeight(p); break;
        case 54: fragColor = accumulateHeight(p); break;
        case 530: fragColor = accumulateInfo(); break;
        case 550: fragColor = pickUp(); break;
        case 150: fragColor = spreadColour(p); break;
        case 151: fragColor = spreadHeight(p); break;
        case 60: compositeLayers(); break;
        default: fragColor = texelFetch(_MainTex, p, 0); break;
    }
}
#endif
