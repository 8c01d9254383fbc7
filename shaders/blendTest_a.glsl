#version 450 core
// Dab material: one pass over the work region writes four outputs at once:
//   0 colour of the stroke so far, 1 paint info, 2 height, 3 the wetness part (m_paperInfo_t).
// Inside the dab's square (_X, _Y to _XT, _YT, in region uv) the paint model lays the dab:
// tip, colour and height, one function each. Outside it every output equals its input, so a
// pass may be limited to the square. The dab reads, of what dabs change, only its own pixel.
#include "blit_vertex.glsl"

#ifdef FRAGMENT
#include "height_codec.glsl"

in vec2 v_uv;
uniform sampler2D _MainTex;

// What the stroke has laid so far and what lies under it.
uniform sampler2D _BackTex;                  // colour so far
uniform sampler2D heightMap_background;      // height so far
uniform sampler2D heightMap_background_old;  // height at stroke start (canvas size)
uniform sampler2D paperColor;                // layer colour under the region (info on canvas 2)
uniform sampler2D m_paperInfo_t;             // wetness map (canvas size)
uniform sampler2D texture_color;             // the paint the brush carries
uniform sampler2D m_colorBlend;              // pigment mixing lookup

// The brush's textures and the paper's tooth.
uniform sampler2D _Shape;
uniform sampler2D _Grain;
uniform sampler2D paint_grain;
uniform sampler2D heightMapPaper;

// The dab.
uniform float _X;
uniform float _Y;
uniform float _XT;
uniform float _YT;
uniform vec4 ui_rect;      // the region on the canvas, in canvas uv
uniform float m_addr[20];  // grain, shape, paint-stroke and paper placement, four each
uniform float m_a;
uniform float m_heightMapRate;
uniform float m_pixcelSize;

// Brush and paint.
uniform int _paintType;
uniform int thicknessType;
uniform float _paintTypeRate;
uniform float _metallic;
uniform float _ambient_occlusion;
uniform float _smoothess;
uniform int m_renderType;
uniform int m_useHeightMap;
uniform int m_blendType;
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
uniform float m_colorRate;
uniform float m_rate_a;
uniform float m_rate_b;
uniform float m_rate_width;
uniform float grainLight;
uniform float m_spend;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outInfo;
layout(location = 2) out vec4 outHeight;
layout(location = 3) out vec4 outWetness;

struct Region {
    vec4 color;
    vec4 info;
    vec4 height;
    vec4 wetness;
};

// The region as it is: what every output holds outside the dab.
Region currentRegion(ivec2 p) {
    Region r;
    r.color = texelFetch(_BackTex, p, 0);
    r.height = texelFetch(heightMap_background, p, 0);
    r.info = texelFetch(paperColor, p, 0);
    r.wetness = texture(m_paperInfo_t, ui_rect.xy + v_uv * ui_rect.zw);
    return r;
}

bool insideDab(vec2 uv) { return uv.x >= _X && uv.x <= _XT && uv.y >= _Y && uv.y <= _YT; }

// The paint model lays the dab here: the tip (shape, grain, bristles, paper tooth), the colour
// (brush paint mixed with the wet paint under it) and the height (bounded build-up, excess
// pushed to the edges). It is not built yet, so the region passes through unchanged.
Region layDab(Region r, vec2 uv) { return r; }

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    Region r = currentRegion(p);
    if (insideDab(v_uv)) r = layDab(r, v_uv);
    outColor = r.color;
    outInfo = r.info;
    outHeight = r.height;
    outWetness = r.wetness;
}
#endif
