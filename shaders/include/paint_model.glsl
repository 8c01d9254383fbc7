// The paint model: how one dab lays paint on one pixel. Shared by the dab material and the
// dab kernel, which differ only in where the dab's placement and the pixel's values come from.
//
// A dab is a square; t is the pixel's place in it (0..1 on both axes). Three concerns, one
// function each:
//   tipAt      how much of the tip touches the pixel (shape, grain, paper tooth) and the
//              profile of the paint body across the stroke (bristle grooves, edge ridges)
//   colourAt   the paint laid: the brush colour, sampled across the tip, mixed with the wet
//              paint under it as pigment
//   heightAt   the paint body: raised toward the height at stroke start plus what the stroke
//              may pile up, with the ridges where it is pushed to the sides
// The paint model ("m_useHeightMap") and the render type ("m_renderType") change these through
// one table each (modelOf, bodyOf).
//
// Channels: colour rgb + coverage; height in a layer's data texel (r wetness, g the last
// deposit, b and a the 16-bit height); info r gloss, g paint volume, b metallic.

#include "pigment_mix.glsl"

uniform sampler2D _Shape;          // tip mask (prepared: 1 paint, 0 none)
uniform sampler2D _Grain;          // grain mask (1 lets paint through)
uniform sampler2D paint_grain;     // paint-stroke texture: the bristles
uniform sampler2D heightMapPaper;  // the paper's tooth
uniform sampler2D texture_color;   // the paint the brush carries, alpha its load

uniform int _paintType;  // cover mode: 0 overlay, 1 thin, 2 overlap (new paint replaces the height);
                         // CoverMode in canvas/material_modes.h
uniform int thicknessType;
uniform float _paintTypeRate;
uniform float _metallic;
uniform float _ambient_occlusion;
uniform float _smoothess;
uniform float _paintBody;  // the paint preset's body: 1 an ordinary oil, more a stiffer one
uniform int m_renderType;
uniform int m_useHeightMap;
// 5: the eraser, else paint (DabTool in canvas/material_modes.h).
#pragma variant m_toolType 0 5
#ifdef VARIANT_m_toolType
const int m_toolType = VARIANT_m_toolType;
#else
uniform int m_toolType;
#endif
uniform int m_shapeType;
uniform float m_useHeightMapDraw;
uniform float _paint_pressure;
uniform int _canvas_type;
uniform float _diluteRate;
uniform int m_pressuredShape;
uniform int m_pressuredGrain;
uniform int m_pressuredPaint;
uniform int m_pressuredColor;
uniform int m_paperType;
uniform int m_layerRenderType;
uniform float m_rate;
uniform float _thicknessRate;
uniform float m_blendRate;
uniform float m_rate_width;
uniform float m_spend;
uniform float grainLight;
uniform vec4 m_brushColour;  // a dirty brush's own colour (alpha 0: the brush was washed)
// 1: the tip scrapes the paint along instead of laying its own.
#pragma variant m_smudge 0 1
#ifdef VARIANT_m_smudge
const int m_smudge = VARIANT_m_smudge;
#else
uniform int m_smudge;
#endif

const float kPi = 3.14159265;
// Height a full load lays at the middle of the tip, and how much more viscous paint can pile in
// one stroke (per unit of "_thicknessRate").
const float kLoadHeight = 0.6;
const float kPilePerViscosity = 0.7;
// Share of the way to its target that the body and the colour move under one dab: a pixel
// lies under tens of dabs of a stroke, so the stroke settles on its target.
const float kBodyRate = 0.12;
const float kColourRate = 0.15;
// Share of the wet paint under the tip that mixes into the paint laid, and how much of it a
// full load holds off.
const float kWetMix = 0.6;
const float kWetMixHeavy = 0.9;
// The most of the wet paint a dab takes in: past half, it would lay the paint under it.
const float kMostMixed = 0.5;
// How much of a pixel one eraser dab takes away.
const float kEraseRate = 0.3;
// Across the stroke the tip's radius is 1; the edge ridges sit just inside it.
const float kRidgeAt = 0.82;
const float kRidgeWidth = 0.12;
// The bristle texture is read stretched along the stroke, so that its marks become grooves
// that run with the stroke whatever the texture holds. It is read at the pixel's place along
// the stroke (the dab's travel plus its place in the tip), so a groove keeps its course from dab
// to dab and changes slowly along the stroke as the bristles splay, load and run dry.
const float kBristleStretch = 0.061803;
// How far the bristles wander sideways along the stroke (texture units across) and how fast.
const float kBristleWander = 0.045;
const float kBristleWanderRate = 0.11;
// Below this load the bristles part: only the longest touch, and the grooves break.
const float kBristleBreakLoad = 0.6;
// Total relief passes over the same place may build, in strokes' worth of paint of viscosity
// ("_thicknessRate") 0.5: the viscosity bound. Each pass adds less the closer the paint is to it.
const float kBuildUpBound = 3.5;
// Over how many tip radii the paint a scraping tip carries runs out, and the picked-up streaks of
// a dirty brush give way to its own colour.
const float kSmudgeReach = 6.0;
const float kCarryReach = 16.0;

// Where a dab lies and how its textures are placed on it.
struct DabPlace {
    vec2 t;               // the pixel in the dab's square, 0..1
    float grainAngle;     // degrees, relative to the travel direction
    float grainScale;
    vec2 grainOffset;
    float shapeAngle;
    float shapeScale;     // the shape spans 1 / shapeScale of the square
    float paintAngle;     // the bristles' angle: -(travel direction) for a brush that does not turn
    float paintScale;
    float paperScale;
    vec2 paperOffset;
    float amount;         // m_a: the paint the dab carries (pressure)
    float heightRate;     // m_heightMapRate: the thickness it lays
};

// Where a dab lies along its stroke: the tip's travel since the stroke start, in tip radii
// (0 where the caller does not know it).
struct DabStroke {
    float travel;
};

// What a pixel holds, as the dab finds it and leaves it.
struct PaintPixel {
    vec4 color;
    vec4 info;
    vec4 height;  // a layer data texel
};

// The cosine and sine of an angle in degrees.
vec2 cosSin(float degrees) {
    float a = radians(degrees);
    return vec2(cos(a), sin(a));
}

// v turned by the angle whose cosine and sine are cs, and back by it.
vec2 turned(vec2 v, vec2 cs) { return vec2(cs.x * v.x - cs.y * v.y, cs.y * v.x + cs.x * v.y); }
vec2 turnedBack(vec2 v, vec2 cs) { return vec2(cs.x * v.x + cs.y * v.y, cs.x * v.y - cs.y * v.x); }
vec2 turned(vec2 v, float degrees) { return turned(v, cosSin(degrees)); }

// The cosine and sine of a dab's three angles: the same for every pixel of the dab, so a caller
// that lays many dabs on a pixel may take them from the dab's numbers.
struct DabTurns {
    vec2 shape;
    vec2 paint;
    vec2 grain;
};

// The pixel's place on the tip's shape texture, from its place t in the dab's square; outside
// 0..1 the shape holds nothing.
vec2 shapeAt(vec2 t, vec2 shapeTurn, float shapeScale) { return 0.5 + turned(t - 0.5, shapeTurn) * shapeScale; }
bool onShape(vec2 s) { return all(greaterThanEqual(s, vec2(0.0))) && all(lessThanEqual(s, vec2(1.0))); }

DabTurns turnsOf(DabPlace d) { return DabTurns(cosSin(d.shapeAngle), cosSin(d.paintAngle), cosSin(d.grainAngle)); }

// What a dab reads of its pixel that no dab of the segment changes: the wet paint under the tip
// (as a pigment mix reads it) and the height at the stroke start, with how readily that paint
// gives way to the brush.
struct Under {
    vec4 colour;
    PaintSide paint;
    float hStart;
    float give;
};

Under underOf(vec4 colour, float hStart) {
    // Paint with body under the tip gives way to the brush; a flat stain barely, and a dry
    // picture (no height above a blank clear: an imported image) hardly at all.
    float give = mix(0.05, 1.0, smoothstep(256.0 / 65535.0, 0.03, hStart));
    return Under(colour, paintSide(colour.rgb), hStart, give);
}

float mask(sampler2D tex, vec2 uv) { return textureLod(tex, uv, 0.0).r; }

// --- Paint models and render types ---------------------------------------------------------------

struct Model {
    float height;    // body height at the middle of the tip
    float ridge;     // edge ridges, in units of the body
    float bristles;  // depth of the bristle grooves (0..1)
    float dome;      // 1 rounded across the stroke, 0 a flat plateau
    float grain;     // how much the grain shapes coverage and body
    float mixing;    // how readily the dab mixes with the wet paint under it
    float body;      // opacity of the colour a dab lays
};

Model modelOf(int paintModel) {
    switch (paintModel) {
        case 0: return Model(0.0, 0.0, 0.0, 1.0, 0.0, 0.6, 0.35);   // Transparent: a glaze, no body
        case 1: return Model(0.3, 0.0, 0.3, 1.0, 0.0, 2.0, 0.8);    // Blend: low body, mixes freely
        case 2: return Model(1.0, 0.6, 0.0, 1.0, 0.0, 0.5, 1.0);    // Thick: a smooth heavy body
        case 3: return Model(0.55, 0.1, 0.2, 0.3, 0.0, 1.6, 0.9);   // Moist: soft, wet, flattened
        case 5: return Model(0.6, 0.1, 0.2, 1.0, 1.0, 1.0, 1.0);    // Grain: body and cover follow the grain
        case 6: return Model(0.5, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0);    // Basic Model: flat, even
        default: return Model(0.85, 0.5, 0.65, 1.0, 0.0, 1.0, 1.0); // Brush Stroke
    }
}

// The render type scales the body and softens it: 0 Transparent, 1 Thick, 2 Moist.
vec3 bodyOf(int renderType) {
    // x height, y bristle depth kept, z colour opacity
    switch (renderType) {
        case 0: return vec3(0.35, 1.0, 0.45);
        case 2: return vec3(0.7, 0.35, 0.85);
        default: return vec3(1.0, 1.0, 1.0);
    }
}

// --- Tip -------------------------------------------------------------------------------------------

struct Tip {
    float cover;    // 0..1: how much of the tip touches the pixel
    float profile;  // 0..1+: the body across the stroke, ridges included
    float along;    // place along the travel direction, -1 rear .. 1 front
    float across;   // place across it, -1 .. 1 (the tip's radius is 1)
};

Tip tipAt(DabPlace d, DabTurns turns, DabStroke stroke, Model model, vec3 body) {
    Tip tip;
    vec2 c = d.t - 0.5;
    vec2 s = shapeAt(d.t, turns.shape, d.shapeScale);
    float shape = onShape(s) ? mask(_Shape, s) : 0.0;
    vec2 q = turned(c, turns.paint) * d.shapeScale * 2.0;
    tip.along = q.x;
    tip.across = q.y;

    float grain = mask(_Grain, fract(d.grainOffset + turned(c, turns.grain) * d.grainScale));
    float tooth = mask(heightMapPaper, d.paperOffset + c * d.paperScale);
    // A light load catches only the tops of the paper's tooth; a full one fills it.
    float load = clamp(d.amount, 0.0, 1.0);
    float toothCatch = smoothstep(0.0, 0.6, tooth + load * 0.8);
    tip.cover = shape * mix(1.0, grain, max(model.grain, 0.35)) * toothCatch;

    float y = min(abs(q.y), 1.0);
    float dome = mix(1.0, pow(1.0 - y * y, 0.6), model.dome);
    float ridgeDistance = (y - kRidgeAt) / kRidgeWidth;
    float ridge = exp(-ridgeDistance * ridgeDistance);
    float along = stroke.travel + q.x;
    float wander = kBristleWander * (sin(along * kBristleWanderRate * 2.0 * kPi) +
                                     0.5 * sin(along * kBristleWanderRate * 5.3 + 1.7));
    float paintScale = max(d.paintScale, 0.1);
    vec2 bristleUv = vec2(along * kBristleStretch * paintScale, (q.y * 0.5 + wander) * paintScale) + 0.5;
    float bristle = mask(paint_grain, fract(bristleUv));
    float depth = model.bristles * body.y;
    // A light touch parts the bristles: the marks thin and break into the texture's longest
    // streaks, and the grooves between them deepen.
    float part = 0.8 * depth * clamp((kBristleBreakLoad - load) / kBristleBreakLoad, 0.0, 1.0);
    float threshold = part * 0.5;
    float touching = smoothstep(threshold, threshold + 0.18, bristle);
    // The paint gathers on the bristles that still touch.
    tip.cover = min(tip.cover * mix(1.0, touching * 1.8, part), shape);
    float bristles = mix(1.0, bristle, min(depth * (1.0 + part), 1.0));
    float grainBody = mix(1.0, grain, model.grain);
    tip.profile = (dome * bristles + ridge * model.ridge) * grainBody * shape;
    return tip;
}

// --- Colour ----------------------------------------------------------------------------------------

// How much of the wet paint under the tip the dab takes in, by blend type: 0 the same over the
// tip, 1 growing smoothly toward its rear (a soft tail), 2 a hard step at its middle.
float tailOf(float along, int blendType) {
    switch (blendType) {
        case 1: return mix(0.4, 1.8, smoothstep(1.0, -1.0, along));
        case 2: return along < 0.0 ? 2.0 : 0.3;
        default: return 1.0;
    }
}

vec4 colourAt(vec4 color, Under under, Tip tip, DabPlace d, DabTurns turns, DabStroke stroke, Model model, vec3 body,
              int blendType) {
    // The brush colour along the line across the tip: picked-up colours come back as streaks.
    vec2 brushUv = 0.5 + turnedBack(vec2(tip.along * 0.15, tip.across) * 0.5, turns.paint);
    vec4 brush = textureLod(texture_color, brushUv, 0.0);
    // A dirty brush lays what it carries first; along the stroke its own colour comes through.
    if (m_brushColour.a > 0.0) brush.rgb = mix(m_brushColour.rgb, brush.rgb, exp(-stroke.travel / kCarryReach));
    // Wet paint under the tip mixes into what the brush lays: more the lighter the touch (a
    // heavy load of thick paint sits on top), and more by the brush's own blend rate.
    float heavy = clamp(d.amount, 0.0, 1.0) * clamp(d.heightRate * 2.0, 0.0, 1.0);
    float wet = kWetMix * (1.0 - kWetMixHeavy * heavy);
    float mixing = clamp((m_blendRate + wet) * under.give * model.mixing * tailOf(tip.along, blendType) * under.colour.a,
                         0.0, kMostMixed);
    vec3 laid = mixPaint(paintSide(brush.rgb), under.paint, mixing);
    float opacity = clamp(tip.cover * kColourRate * (0.5 + 0.5 * d.amount) * model.body * body.z * brush.a, 0.0, 1.0);
    float a = color.a + (1.0 - color.a) * opacity;
    vec3 rgb = a > 0.0 ? mix(color.rgb, laid, opacity / a) : color.rgb;
    return vec4(rgb, a);
}

// --- Height ----------------------------------------------------------------------------------------

float heightAt(float h, float hStart, Tip tip, DabPlace d, Model model, vec3 body) {
    float viscosity = (0.2 + _thicknessRate) * kPilePerViscosity;
    float pile = min(d.heightRate * kLoadHeight, viscosity);
    float rate = clamp(tip.cover * kBodyRate, 0.0, 1.0);
    float raised = pile * model.height * body.x * tip.profile * max(_paintBody, 0.0);
    // Paint built up by earlier passes takes less on top, up to the viscosity bound: a few
    // strokes' worth, more for stiffer paint.
    float bound = kBuildUpBound * (0.5 + _thicknessRate) * raised;
    raised *= clamp(1.0 - hStart / max(bound, 1e-4), 0.0, 1.0);
    if (_paintType == 2) {
        // Overlap: the new paint replaces the body under it instead of adding to it.
        float target = hStart * (1.0 - min(tip.cover, 1.0)) + raised;
        return h + (target - h) * rate;
    }
    float target = hStart + raised;
    return h + max(target - h, 0.0) * rate;
}

// --- One dab on one pixel -------------------------------------------------------------------------

// Dilute paint stays wet: the wetness a dab leaves, from the paint's dilution.
float wetnessOf(float diluteRate) { return clamp((diluteRate - 0.3) / 0.7, 0.0, 1.0); }

// Paint of the stroke start, read by the caller: for a scraping tip what lay behind the pixel
// along the stroke (nearer paint weighing more), for the eraser what lay at the pixel itself.
struct Dragged {
    vec4 colour;
    float height;
};

// What a scraping tip drags onto the pixel: the layer's paint at the stroke start behind it along
// the stroke, smeared over a few tip radii, with a share of the pixel's own (these inputs stay
// the same during a segment, so reading beside the pixel keeps the dabs independent of each
// other). The colour is read around colourAt in startColour (when withColour; colour from beyond
// it is left out), the height around heightAt in startHeight; side is the dab's square in pixels.
// `size`: the part of startColour that holds the region (a pooled target may be larger).
Dragged dragBehind(sampler2D startColour, ivec2 colourAt, ivec2 size, bool withColour, sampler2D startHeight,
                   ivec2 heightAt, DabPlace d, float side, DabStroke stroke) {
    if (m_smudge != 1) return Dragged(vec4(0.0), 0.0);
    float radius = side / max(2.0 * d.shapeScale, 1e-3);
    vec2 back = -turned(vec2(1.0, 0.0), -d.paintAngle);
    ivec2 heightSize = textureSize(startHeight, 0);
    const float kReach[5] = float[5](0.0, 0.4, 1.2, 2.4, 4.0);
    const float kWeight[5] = float[5](0.6, 1.0, 0.7, 0.45, 0.25);
    vec4 colour = vec4(0.0);
    float colourWeight = 0.0, height = 0.0, heightWeight = 0.0;
    for (int k = 0; k < 5; ++k) {
        // Only paint the tip has passed over: nothing from before the stroke start.
        if (kReach[k] > stroke.travel + 0.5) break;
        ivec2 o = ivec2(round(back * radius * kReach[k]));
        height += kWeight[k] * decodeHeight(texelFetch(startHeight, clamp(heightAt + o, ivec2(0), heightSize - 1), 0));
        heightWeight += kWeight[k];
        ivec2 q = colourAt + o;
        if (withColour && all(greaterThanEqual(q, ivec2(0))) && all(lessThan(q, size))) {
            vec4 c = texelFetch(startColour, q, 0);
            colour += kWeight[k] * vec4(c.rgb * c.a, c.a);
            colourWeight += kWeight[k];
        }
    }
    colour = colourWeight > 0.0 ? colour / colourWeight : vec4(0.0);
    colour = colour.a > 0.0 ? vec4(colour.rgb / colour.a, colour.a) : vec4(1.0, 1.0, 1.0, 0.0);
    return Dragged(colour, heightWeight > 0.0 ? height / heightWeight : 0.0);
}

Dragged dragBehind(sampler2D startColour, ivec2 colourAt, bool withColour, sampler2D startHeight, ivec2 heightAt,
                   DabPlace d, float side, DabStroke stroke) {
    return dragBehind(startColour, colourAt, textureSize(startColour, 0), withColour, startHeight, heightAt, d, side,
                      stroke);
}

// The dab's place along its stroke, from its travel in pixels and the tip's radius there (side:
// the dab's square in pixels).
DabStroke strokeAt(float side, float shapeScale, float travel) {
    float radius = max(side / max(2.0 * shapeScale, 1e-3), 1.0);
    return DabStroke(travel / radius);
}

// One dab on the pixel. under: what the pixel held under the segment's dabs (see Under); turns:
// the dab's angles (see DabTurns).
PaintPixel layDabOnStroke(PaintPixel px, Under under, DabPlace d, DabTurns turns, DabStroke stroke, int blendType,
                          Dragged dragged) {
    Model model = modelOf(m_useHeightMap);
    vec3 body = bodyOf(m_renderType);
    Tip tip = tipAt(d, turns, stroke, model, body);
    if (tip.cover <= 0.0) return px;
    float h = decodeHeight(px.height);

    if (m_smudge == 1) {
        // Scraping: the tip takes the paint behind it along, colour and body, and lays the
        // paint it carries where it passes over bare paper.
        float rim = smoothstep(1.0, 0.4, length(vec2(tip.along, tip.across)));
        float rate = clamp(tip.cover * rim * kBodyRate * 1.5, 0.0, 1.0);
        // What the tip took up at the start runs out along the stroke.
        vec4 brush = textureLod(texture_color, 0.5 + turnedBack(vec2(tip.along * 0.15, tip.across) * 0.5, turns.paint), 0.0);
        float load = brush.a * exp(-stroke.travel / kSmudgeReach);
        float a = dragged.colour.a + (1.0 - dragged.colour.a) * load;
        vec3 carried = a > 0.0 ? (dragged.colour.rgb * dragged.colour.a + brush.rgb * (a - dragged.colour.a)) / a : brush.rgb;
        float na = mix(px.color.a, a, rate);
        vec3 rgb = px.color.a > 0.0 ? mixPaint(px.color.rgb, carried, rate) : carried;
        px.color = na > 0.0 ? vec4(rgb, na) : vec4(1.0, 1.0, 1.0, 0.0);
        float target = dragged.height;
        float moved = h + (target - h) * rate;
        px.height = withAddedHeight(encodeHeight(moved, px.height), moved - h);
        return px;
    }

    if (m_toolType == 5) {
        // The eraser takes colour and body away, softly toward the tip's edge.
        // Each pixel goes toward what the stroke start held there, less what the tip takes where
        // it passes closest: the stroke's edge stays soft however many dabs cross it.
        float edge = smoothstep(1.0, 0.3, length(vec2(tip.along, tip.across)));
        float take = clamp(edge * (0.7 + 0.6 * d.amount), 0.0, 1.0);
        float rate = clamp(tip.cover * kEraseRate, 0.0, 1.0);
        float alphaLeft = min(px.color.a, dragged.colour.a * (1.0 - take));
        px.color.a -= (px.color.a - alphaLeft) * rate;
        if (px.color.a < 0.5 / 255.0) px.color = vec4(1.0, 1.0, 1.0, 0.0);
        float bodyLeft = min(h, dragged.height * (1.0 - take));
        float erased = h - (h - bodyLeft) * rate;
        px.height = withAddedHeight(encodeHeight(erased, px.height), 0.0);
        px.info = mix(px.info, vec4(1.0, 1.0, 0.0, 1.0), take);
        return px;
    }

    px.color = colourAt(px.color, under, tip, d, turns, stroke, model, body, blendType);
    float raised = heightAt(h, under.hStart, tip, d, model, body);
    vec4 height = encodeHeight(raised, px.height);
    height.r = max(px.height.r, tip.cover * wetnessOf(_diluteRate));
    px.height = withAddedHeight(height, raised - h);

    float laid = clamp(tip.cover * kColourRate * 2.0, 0.0, 1.0);
    vec4 info = vec4(_smoothess, 1.0 - 0.25 * _ambient_occlusion * (1.0 - clamp(tip.profile, 0.0, 1.0)), _metallic, 1.0);
    px.info = mix(px.info, info, laid);
    return px;
}

PaintPixel layDabOnStroke(PaintPixel px, vec4 under, float hStart, DabPlace d, DabStroke stroke, int blendType,
                          Dragged dragged) {
    return layDabOnStroke(px, underOf(under, hStart), d, turnsOf(d), stroke, blendType, dragged);
}

PaintPixel layDab(PaintPixel px, vec4 under, float hStart, DabPlace d, int blendType) {
    return layDabOnStroke(px, under, hStart, d, DabStroke(0.0), blendType, Dragged(px.color, decodeHeight(px.height)));
}
