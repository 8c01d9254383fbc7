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
uniform sampler2D heightMapPaper;
uniform sampler2D texture_color;
uniform sampler2D m_colorBlend;
uniform sampler2D _Shape;
uniform sampler2D _Grain;
uniform sampler2D color_grain;
uniform sampler2D paint_grain;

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

// Brush and paint.
uniform float m_a;
uniform float m_heightMapRate;
uniform int _paintType;
uniform int thicknessType;
uniform float _paintTypeRate;
uniform float _metallic;
uniform float _ambient_occlusion;
uniform float _smoothess;
uniform int m_renderType;
uniform int m_useHeightMap;
uniform int m_toolType;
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

#ifdef KERNEL_Draw_
layout(local_size_x = 8, local_size_y = 8) in;

// Fresh paint dries: its wetness (red) falls by -m_a a step and stops at dry.
void dryPixel(ivec2 p) {
    vec4 wet = texelFetch(data, p, 0);
    wet.r = clamp(wet.r + m_a, 0.0, 1.0);
    imageStore(out_data, p, wet);
}

void main() { FOR_EACH_PIXEL(ivec2(0), ivec2(m_width, m_height), imageSize(out_data), dryPixel) }
#endif

#ifdef KERNEL_Draw_a
layout(local_size_x = 8, local_size_y = 8) in;

// The paint model lays one dab here (tip, colour, height, one function each), reading the
// layer's colour, height and info and writing them back in place. It is not built yet: every
// pixel keeps what it holds.
void layDab(ivec2 p) {
    imageStore(out_1, p, texelFetch(_BackTex, p, 0));
    imageStore(out_data, p, texelFetch(heightMap_background, p, 0));
    imageStore(out_info, p, texelFetch(paperColor, p, 0));
}

void main() { FOR_EACH_PIXEL(ivec2(_X, _Y), ivec2(_XT, _YT), imageSize(out_1), layDab) }
#endif

#ifdef KERNEL_draw_layer
layout(local_size_x = 8, local_size_y = 8) in;

// The recomposite of the box (one layer a dispatch, m_toolType its index) and the smudge
// pick-up (m_toolType -1) belong to the paint model. Until it is built the composites keep what
// they hold.
void recompositePixel(ivec2 p) {}

void main() { FOR_EACH_PIXEL(ivec2(_X, _Y), ivec2(_XT, _YT), imageSize(out_data), recompositePixel) }
#endif

#ifdef KERNEL_put_layer
layout(local_size_x = 8, local_size_y = 8) in;

// Dilute paint spreads a little over the box, by m_rate. Not built yet: the layer's height and
// wetness pass through unchanged.
void dilutePixel(ivec2 p) { imageStore(out_data, p, texelFetch(data, p, 0)); }

void main() { FOR_EACH_PIXEL(ivec2(_X, _Y), ivec2(_XT, _YT), imageSize(out_data), dilutePixel) }
#endif
