#version 450 core
// The paint kernels: the same work as the dab and layer materials, done in place on the layer
// targets.
//   Draw_       one drying step of the wetness map by m_a
//   Draw_a      one dab in the box _X, _Y, _XT x _YT
//   draw_layer  recomposite of the box (and the smudge pick-up into the brush colour)
//   put_layer   dilution of the box
// Dispatches use fixed group counts (B / 32 per side for a box of B, 7 x 7 for the 240 x 240
// brush buffer, m_width / 32 + 1 for the canvas), so each invocation loops over its pixels with
// the stride of the whole dispatch and skips pixels outside its target: every dispatch covers
// its target exactly, whatever the group count.
#pragma kernel Draw_
#pragma kernel Draw_a
#pragma kernel draw_layer
#pragma kernel put_layer

#include "height_codec.glsl"

// Inputs, sampled at their own texel.
uniform sampler2D data;
uniform sampler2D _BackTex;
uniform sampler2D heightMap_background;
uniform sampler2D heightMap_background_old;
uniform sampler2D paperColor;
uniform sampler2D m_paperInfo_t;
uniform sampler2D m_colorBlend;
uniform sampler2D color_grain;

// Outputs: random-write targets.
layout(rgba8) uniform image2D out_data;
layout(rgba8) uniform image2D out_1;
layout(rgba8) uniform image2D out_2;
layout(rgba8) uniform image2D out_info;
layout(rgba8) uniform image2D out_color;

// Sizes.
uniform int m_width;
uniform int m_height;
uniform int shape_width;
uniform int shape_height;
uniform int grain_width;
uniform int grain_height;
uniform int paint_width;
uniform int paint_height;
uniform int color_width;
uniform int color_height;
uniform int paper_width;
uniform int paper_height;

// The box of a dab, a recomposite or a dilution, in canvas pixels.
uniform int _X;
uniform int _Y;
uniform int _XT;
uniform int _YT;

// Placement of the brush textures for one dab.
uniform float grain_r;
uniform float grain_s;
uniform float grain_x;
uniform float grain_y;
uniform float shape_r;
uniform float shape_s;
uniform float shape_x;
uniform float shape_y;
uniform float paint_r;
uniform float paint_s;
uniform float paint_x;
uniform float paint_y;
uniform float paper_r;
uniform float paper_s;
uniform float paper_x;
uniform float paper_y;
uniform float m_addr[20];

#include "paint_model.glsl"

// The dab.
uniform float m_a;
uniform float m_heightMapRate;
uniform float m_travel;  // the tip's travel since the stroke start, canvas pixels
uniform int m_blendType;
uniform vec4 _Color;

// Calls visit(p) for every pixel p of the box origin + [0, size) that also lies inside limit.
#define FOR_EACH_PIXEL(origin, size, limit, visit)                                                 \
    {                                                                                              \
        ivec2 stride_ = ivec2(gl_NumWorkGroups.xy * gl_WorkGroupSize.xy);                          \
        ivec2 from_ = max(origin, ivec2(0));                                                       \
        ivec2 to_ = min(origin + size, limit);                                                     \
        for (int y_ = from_.y + int(gl_GlobalInvocationID.y); y_ < to_.y; y_ += stride_.y)         \
            for (int x_ = from_.x + int(gl_GlobalInvocationID.x); x_ < to_.x; x_ += stride_.x)     \
                visit(ivec2(x_, y_));                                                              \
    }


// A drying pass takes m_a (negative) times this from the wetness each time: the 24 passes after
// a stroke of dilute paint dry a fully wet pixel.
const float kDryingPerStep = 4.5;
// How much one dilution pass thins wet paint, per unit of (0.2 - m_rate).
const float kDilution = 0.5;

#ifdef KERNEL_Draw_
layout(local_size_x = 8, local_size_y = 8) in;

void dryPixel(ivec2 p) {
    vec4 wet = texelFetch(data, p, 0);
    wet.r = clamp(wet.r + m_a * kDryingPerStep, 0.0, 1.0);
    imageStore(out_data, p, wet);
}

void main() { FOR_EACH_PIXEL(ivec2(0), ivec2(m_width, m_height), imageSize(out_data), dryPixel) }
#endif

#ifdef KERNEL_Draw_a
layout(local_size_x = 8, local_size_y = 8) in;

// One dab in place on the layer: its colour (_BackTex, written to out_1), its data
// (heightMap_background -> out_data), its info (paperColor -> out_info) and
// the wetness map (m_paperInfo_t -> out_2). Each pixel reads and writes only itself.
void layDabInPlace(ivec2 p) {
    vec2 box = vec2(_XT, _YT);
    vec2 t = (vec2(p - ivec2(_X, _Y)) + 0.5) / max(box, vec2(1.0));
    // The paper repeats every 1000 canvas pixels (times the paper scale in paper_s).
    vec2 paperOffset = paper_s * (vec2(paper_x, paper_y) / max(box.x, 1.0) + 0.5);
    DabPlace d = DabPlace(t, grain_r, grain_s, vec2(grain_x, grain_y), shape_r, shape_s, paint_r, paint_s, paper_s,
                          paperOffset, m_a, m_heightMapRate);
    PaintPixel px = PaintPixel(texelFetch(_BackTex, p, 0), texelFetch(paperColor, p, 0),
                               texelFetch(heightMap_background, p, 0));
    float hStart = decodeHeight(texelFetch(heightMap_background_old, p, 0));
    // The same dab as the dab material's: the bristles along the stroke, a dirty brush's own
    // colour, scraping and the eraser, working from the layer as the stroke found it ("data").
    // In place the wet paint under the tip is the layer itself.
    DabStroke stroke = strokeAt(box.x, d.shapeScale, m_travel);
    Dragged dragged = m_toolType == 5 ? Dragged(texelFetch(data, p, 0), hStart)
                                      : dragBehind(data, p, true, heightMap_background_old, p, d, box.x, stroke);
    px = layDabOnStroke(px, px.color, hStart, d, stroke, m_blendType, dragged);
    imageStore(out_1, p, px.color);
    imageStore(out_data, p, px.height);
    imageStore(out_info, p, px.info);
    vec4 wet = texelFetch(m_paperInfo_t, p, 0);
    imageStore(out_2, p, vec4(max(wet.r, px.height.r), wet.gba));
}

void main() { FOR_EACH_PIXEL(ivec2(_X, _Y), ivec2(_XT, _YT), imageSize(out_1), layDabInPlace) }
#endif

#ifdef KERNEL_draw_layer
layout(local_size_x = 8, local_size_y = 8) in;

vec4 over(vec4 source, float opacity, vec4 backdrop) {
    float a = clamp(opacity, 0.0, 1.0);
    float outA = a + backdrop.a * (1.0 - a);
    vec3 rgb = outA > 0.0 ? (source.rgb * a + backdrop.rgb * backdrop.a * (1.0 - a)) / outA : backdrop.rgb;
    return vec4(outA > 0.0 ? rgb : vec3(1.0), outA);
}

// One layer (index m_toolType) onto the composites of the box: its colour ("paperColor") over
// out_1, which starts from the paper colour _Color; its height ("data") added into out_data;
// its info ("heightMap_background_old") laid over out_info by the layer's coverage.
void recompositePixel(ivec2 p) {
    vec4 colour = texelFetch(paperColor, p, 0);
    vec4 height = texelFetch(data, p, 0);
    vec4 info = texelFetch(heightMap_background_old, p, 0);
    if (m_toolType == 0) {
        imageStore(out_1, p, over(colour, colour.a, vec4(_Color.rgb, 1.0)));
        imageStore(out_data, p, encodeHeight(decodeHeight(height), height));
        imageStore(out_info, p, info);
        return;
    }
    imageStore(out_1, p, over(colour, colour.a, imageLoad(out_1, p)));
    vec4 below = imageLoad(out_data, p);
    imageStore(out_data, p, encodeHeight(decodeHeight(below) + decodeHeight(height), below));
    imageStore(out_info, p, mix(imageLoad(out_info, p), info, colour.a));
}

// The smudge pick-up: each texel of the brush colour (out_1, 240 x 240) takes the layer's
// colour at its point of the box _X, _Y (size _XT x _YT).
void smudgePickUp(ivec2 b) {
    vec2 at = vec2(_X, _Y) + (vec2(b) + 0.5) / vec2(imageSize(out_1)) * vec2(_XT, _YT);
    ivec2 p = ivec2(floor(at));
    if (any(lessThan(p, ivec2(0))) || any(greaterThanEqual(p, textureSize(paperColor, 0)))) return;
    imageStore(out_1, b, texelFetch(paperColor, p, 0));
}

// The working copy of the layer, on which the dabs were laid in place ("paperColor"), becomes
// the merge source (out_1); the layer itself (_BackTex) stays as it was until the stroke ends.
void keepStroke(ivec2 p) { imageStore(out_1, p, texelFetch(paperColor, p, 0)); }

void main() {
    if (m_toolType >= 0) {
        FOR_EACH_PIXEL(ivec2(_X, _Y), ivec2(_XT, _YT), imageSize(out_data), recompositePixel)
    } else if (thicknessType == 3) {
        FOR_EACH_PIXEL(ivec2(0), imageSize(out_1), imageSize(out_1), smudgePickUp)
    } else {
        FOR_EACH_PIXEL(ivec2(_X, _Y), ivec2(_XT, _YT), imageSize(out_1), keepStroke)
    }
}
#endif

#ifdef KERNEL_put_layer
layout(local_size_x = 8, local_size_y = 8) in;

// Dilute paint thins where it is wet (the data's red), the more the more the paint is diluted
// (m_rate = (1 - diluteRate) * 0.2).
void dilutePixel(ivec2 p) {
    vec4 texel = texelFetch(data, p, 0);
    float h = decodeHeight(texel) * (1.0 - texel.r * max(0.2 - m_rate, 0.0) * kDilution);
    imageStore(out_data, p, encodeHeight(h, texel));
}

void main() { FOR_EACH_PIXEL(ivec2(_X, _Y), ivec2(_XT, _YT), imageSize(out_data), dilutePixel) }
#endif
