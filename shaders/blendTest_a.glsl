#version 450 core
// Dab material: one pass over the work region writes four outputs at once:
//   0 colour of the stroke so far, 1 paint info, 2 height (a layer data texel), 3 the wetness
//   map of the fresh stroke (m_paperInfo_t).
// Inside a dab's square (_X, _Y to _XT, _YT, in region uv) the paint model lays the dab (see
// paint_model.glsl). Outside it the colour, info and height equal their inputs, so a pass may be
// limited to the square. The dab reads, of what dabs change, only its own pixel; everything
// else it reads stays the same during a segment.
//
// That makes batches exact: with m_dabCount 1..32 the pass runs the dabs of m_dabRect,
// m_dabAddr and m_dabAmount (with the cosine and sine of each dab's angles in m_dabTurn) in order
// on each pixel's running values, rounding them to 8 bits after each dab as the targets between
// single passes would, and thins the deposit of the first m_dabThinCount dabs by m_dabThin as the
// dilution pass between them would. A pixel runs only the dabs that can change it. With
// m_dabCount 0 it lays the one dab of the single-dab properties.
//
// The wetness output is the wetness map with the running wetness of the layer's data merged in
// (both only grow during a segment), over the whole region.
#include "blit_vertex.glsl"

#ifdef FRAGMENT
#include "height_codec.glsl"

in vec2 v_uv;
uniform sampler2D _MainTex;

uniform sampler2D _BackTex;                  // colour so far
uniform sampler2D heightMap_background;      // height so far
uniform sampler2D heightMap_background_old;  // height at stroke start (canvas size)
uniform sampler2D paperColor;                // layer colour under the region (its info on canvas 2)
uniform sampler2D layerInfo;                 // the layer's info under the region
// Where the three inputs above hold the region's pixel: the region's place on the canvas while
// they are the canvas-size targets themselves (a segment's first pass), 0 for work-region copies.
uniform vec2 m_soFarAt;
uniform sampler2D m_paperInfo_t;             // wetness map (canvas size)
uniform sampler2D m_colorBlend;              // pigment mixing lookup
uniform sampler2D m_strokeStartColour;       // the layer's colour at stroke start (canvas size)

#include "paint_model.glsl"

// The region on the canvas, in canvas uv.
uniform vec4 ui_rect;
uniform float m_pixcelSize;
// The work region's size in pixels: the region lies in the corner of its scratch targets, which
// may be larger (zero: the targets are of the region's size).
uniform vec2 m_regionSize;

// One dab.
uniform float _X;
uniform float _Y;
uniform float _XT;
uniform float _YT;
uniform float m_addr[20];  // grain, shape, paint-stroke and paper placement, four each
uniform float m_a;
uniform float m_heightMapRate;
uniform float m_travel;  // the tip's travel since the stroke start, canvas pixels

// A batch of dabs.
uniform int m_dabCount;
uniform float m_dabRect[128];
uniform float m_dabAddr[640];
uniform float m_dabAmount[64];
uniform float m_dabTravel[32];
uniform vec2 m_dabTurn[96];  // cosine and sine of the shape, bristle and grain angles, three a dab
uniform float m_dabThin;
uniform int m_dabThinCount;

uniform int m_blendType;
uniform float m_colorRate;
uniform float m_rate_a;
uniform float m_rate_b;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outInfo;
layout(location = 2) out vec4 outHeight;
layout(location = 3) out vec4 outWetness;

const int kMaxDabs = 32;

ivec2 canvasTexel(sampler2D canvasSized) {
    ivec2 size = textureSize(canvasSized, 0);
    ivec2 p = ivec2(floor((ui_rect.xy + v_uv * ui_rect.zw) * vec2(size)));
    return clamp(p, ivec2(0), size - 1);
}

// The placement of a dab from its 20-value block: grain 0..3, shape 4..5, paint stroke 8..9,
// paper 13..15 (see the stroke engine's dab numbers).
DabPlace placeOf(vec2 t, float grainAngle, float grainScale, vec2 grainOffset, float shapeAngle, float shapeScale,
                 float paintAngle, float paintScale, float paperScale, vec2 paperOffset, float amount,
                 float heightRate) {
    return DabPlace(t, grainAngle, grainScale, grainOffset, shapeAngle, shapeScale, paintAngle, paintScale, paperScale,
                    paperOffset, amount, heightRate);
}

ivec2 regionSize() { return m_regionSize.x > 0.0 ? ivec2(m_regionSize) : textureSize(_BackTex, 0); }

vec2 inSquare(vec4 rect) { return (v_uv - rect.xy) / max(rect.zw - rect.xy, vec2(1e-6)); }
bool covers(vec4 rect) { return all(greaterThanEqual(v_uv, rect.xy)) && all(lessThanEqual(v_uv, rect.zw)); }

DabPlace singleDab() {
    vec2 t = inSquare(vec4(_X, _Y, _XT, _YT));
    return placeOf(t, m_addr[0], m_addr[1], vec2(m_addr[2], m_addr[3]), m_addr[4], m_addr[5], m_addr[8], m_addr[9],
                   m_addr[13], vec2(m_addr[14], m_addr[15]), m_a, m_heightMapRate);
}

vec4 batchRect(int i) {
    return vec4(m_dabRect[i * 4], m_dabRect[i * 4 + 1], m_dabRect[i * 4 + 2], m_dabRect[i * 4 + 3]);
}

DabPlace batchDab(int i, vec4 rect) {
    int b = i * 20;
    return placeOf(inSquare(rect), m_dabAddr[b], m_dabAddr[b + 1], vec2(m_dabAddr[b + 2], m_dabAddr[b + 3]),
                   m_dabAddr[b + 4], m_dabAddr[b + 5], m_dabAddr[b + 8], m_dabAddr[b + 9], m_dabAddr[b + 13],
                   vec2(m_dabAddr[b + 14], m_dabAddr[b + 15]), m_dabAmount[i * 2], m_dabAmount[i * 2 + 1]);
}

DabTurns batchTurns(int i) { return DabTurns(m_dabTurn[i * 3], m_dabTurn[i * 3 + 1], m_dabTurn[i * 3 + 2]); }

// Whether dab i of the batch may change the pixel: its square covers it, and so does its tip's
// shape texture. Elsewhere the tip's shape is nothing and the dab leaves the pixel as it was.
bool batchReaches(int i) {
    vec4 rect = batchRect(i);
    return covers(rect) && onShape(shapeAt(inSquare(rect), m_dabTurn[i * 3], m_dabAddr[i * 20 + 5]));
}

// The dab's place along its stroke, from its travel in pixels and the tip's radius there.
DabStroke strokeOf(vec4 rect, float shapeScale, float travel) {
    return strokeAt((rect.z - rect.x) * float(regionSize().x), shapeScale, travel);
}

// What a scraping tip or the eraser works from (see dragBehind in paint_model.glsl): the layer's
// paint at the stroke start, its colour from the region's copy of the layer (canvas types 0 and
// 1), its height from the canvas-size height at the stroke start.
Dragged draggedTo(ivec2 p, vec4 rect, DabPlace d, DabStroke stroke) {
    if (m_toolType == 5) {
        // The eraser works from the layer as the stroke found it.
        vec4 start = texelFetch(m_strokeStartColour, canvasTexel(m_strokeStartColour), 0);
        return Dragged(start, decodeHeight(texelFetch(heightMap_background_old, canvasTexel(heightMap_background_old), 0)));
    }
    float side = (rect.z - rect.x) * float(regionSize().x);
    return dragBehind(paperColor, p, regionSize(), _canvas_type < 2, heightMap_background_old, canvasTexel(heightMap_background_old),
                      d, side, stroke);
}

// The wet paint under the tip: the layer's own colour on canvas types 0 and 1 (on canvas 2
// "paperColor" holds info, and the brush takes the layer's colour up between segments instead).
vec4 underPaint(ivec2 p) {
    if (_canvas_type >= 2) return vec4(1.0, 1.0, 1.0, 0.0);
    return texelFetch(paperColor, p, 0);
}

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 soFar = p + ivec2(m_soFarAt);
    PaintPixel px = PaintPixel(texelFetch(_BackTex, soFar, 0), texelFetch(layerInfo, soFar, 0),
                               texelFetch(heightMap_background, soFar, 0));
    // What no dab of the segment changes, read once for all of them.
    float hStart = decodeHeight(texelFetch(heightMap_background_old, canvasTexel(heightMap_background_old), 0));
    Under under = underOf(underPaint(p), hStart);
    // Smudge (its tool comes as 0) and picked colours use blend type 0; the C++ side sets it so.
    if (m_dabCount <= 0) {
        vec4 rect = vec4(_X, _Y, _XT, _YT);
        if (covers(rect)) {
            DabPlace d = singleDab();
            DabStroke stroke = strokeOf(rect, d.shapeScale, m_travel);
            px = layDabOnStroke(px, under, d, turnsOf(d), stroke, m_blendType, draggedTo(p, rect, d, stroke));
        }
    } else {
        // The pixel runs only the dabs that reach it: a software rasteriser runs every branch of
        // a loop over all of them, the tip's shape covering less than half of a dab's square.
        int count = min(m_dabCount, kMaxDabs);
        uint reaching = 0u;
        for (int i = 0; i < count; ++i)
            if (batchReaches(i)) reaching |= 1u << uint(i);
        // The dilution step after each of the first m_dabThinCount dabs thins the last deposit,
        // also after a dab that does not reach the pixel; a second step with no deposit between
        // finds nothing left to thin, so the steps before the first dab that reaches the pixel
        // come down to one.
        if (min(m_dabThinCount, count) > 0 && (reaching == 0u || findLSB(reaching) > 0))
            px.height = thinAddedHeight(px.height, m_dabThin);
        while (reaching != 0u) {
            int i = findLSB(reaching);
            reaching &= reaching - 1u;
            vec4 rect = batchRect(i);
            DabPlace d = batchDab(i, rect);
            DabStroke stroke = strokeOf(rect, d.shapeScale, m_dabTravel[i]);
            px = layDabOnStroke(px, under, d, batchTurns(i), stroke, m_blendType, draggedTo(p, rect, d, stroke));
            px.color = asStored(px.color);
            px.info = asStored(px.info);
            px.height = asStored(px.height);
            if (i < m_dabThinCount) px.height = thinAddedHeight(px.height, m_dabThin);
        }
    }
    vec4 wet = texelFetch(m_paperInfo_t, canvasTexel(m_paperInfo_t), 0);
    outColor = px.color;
    outInfo = px.info;
    outHeight = px.height;
    outWetness = vec4(max(wet.r, px.height.r), wet.gba);
}
#endif
