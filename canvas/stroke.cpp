// camMove, the stroke engine: the stroke queue becomes dabs. It maps each point to canvas
// pixels, invents a pressure when the device gives none, smooths direction and pressure, and
// places dabs along the path at a fixed step, handing each one's numbers to the GPU side.
//
// Index of this file:
//   [SECTION] Geometry
//   [SECTION] Brush quantities
//   [SECTION] The task
//   [SECTION] Stroke start
//   [SECTION] Segment
//   [SECTION] Stroke end

#include "canvas/buffer_temp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include "platform/engine/screen.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "platform/system/runtime_platform.h"

namespace gesso {

namespace {

constexpr float kPi = 3.1415925f;

// The floating remainder with the sign of the dividend.
float fmodSigned(float a, float b) { return std::fmod(a, b); }

}  // namespace

// [SECTION] Geometry -------------------------------------------------------------------------

float bufferTemp::getLineLen(float x1, float y1, float x2, float y2) {
    const float dx = std::fabs(x2 - x1);
    const float dy = std::fabs(y2 - y1);
    return std::sqrt(dx * dx + dy * dy);
}

float bufferTemp::getRotate(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    if (dx == 0) {
        if (dy == 0) return 0;
        return dy > 0 ? 90.0f : 270.0f;
    }
    if (dy == 0) return dx > 0 ? 0.0f : 180.0f;
    const float c = std::asin(dy / std::sqrt(dx * dx + dy * dy)) / kPi * 180.0f;
    float r = (dy > 0 && dx < 0) ? 180.0f - c : c;
    if (dy < 0 && dx < 0) r = 180.0f - r;
    if (dy < 0 && dx > 0) r = r + 360.0f;
    return r;
}

float bufferTemp::lerp_angle(float a1, float a2, float rate) {
    const float a = fmodSigned(a1 < 0 ? a1 + 360.0f : a1, 360.0f);
    const float d = fmodSigned(a2 + 360.0f, 360.0f) - a;
    float v;
    if (d > 180.0f)
        v = a - (360.0f - d) * rate;
    else if (d < -180.0f)
        v = a + (d + 360.0f) * rate;
    else
        v = a + d * rate;
    return fmodSigned(v + 360.0f, 360.0f);
}

std::shared_ptr<DrawPoint> bufferTemp::getLinePosFloat(float r, float len) {
    auto point = std::make_shared<DrawPoint>();
    if (r == 0) {
        point->x = len;
    } else if (r == 90) {
        point->y = len;
    } else if (r == 270) {
        point->y = -len;
    } else if (r == 180) {
        point->x = -len;
    } else {
        const float phi = r / 180.0f * kPi;
        point->x = std::cos(phi) * len;
        point->y = std::sin(phi) * len;
    }
    return point;
}

// [SECTION] Brush quantities -----------------------------------------------------------------

int bufferTemp::integerPart(float v) {
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return INT_MIN;
    return static_cast<int>(v);
}

float bufferTemp::widthFactor() const {
    return m_info.m_drawWidthStart + pressure * (m_info.m_drawWidth - m_info.m_drawWidthStart);
}

bufferTemp::StrokeSteps bufferTemp::strokeSteps() const {
    StrokeSteps steps;
    steps.T = m_info.m_shapeType < 1 ? integerPart(widthFactor() * m_info.size * 1.2f) : 200;
    steps.S = steps.T < 201 ? 1.0f : (steps.T < 401 ? 2.0f : 4.0f);
    steps.M = std::max(steps.T, 50);
    return steps;
}

// [SECTION] The task -------------------------------------------------------------------------

platform::Task bufferTemp::camMove(int /*type*/) {
    draw_t = 1;
    float xbak = m_xBakDraw;
    float ybak = m_yBakDraw;
    const platform::ScreenInfo& screen = platform::screen();
    // A screen that reports no density is taken as an ordinary desktop one.
    const float k = (screen.dpi > 0 ? screen.dpi : 96.0f) / 221.0f;

    for (;;) {
        if (m_msgList.empty()) {
            draw_t = 0;
            co_await platform::nextFrame();
            co_return;
        }
        const MsgClass message = m_msgList.front();
        DrawPoint& point = *message.obj;

        // Mapping: screen pixels to canvas pixels, each time a message refers to the point.
        if (draw_image == 0) {
            const platform::Vec2 c = screenToCanvas(point.x, point.y);
            point.x = c.x;
            point.y = c.y;
        }

        // Drop rule.
        float d = 10.5f;
        const std::size_t n = m_pointList.size();
        if (n >= 2) {
            const DrawPoint& p1 = *m_pointList[n - 2];
            const DrawPoint& p2 = *m_pointList[n - 1];
            d = getLineLen(p1.x, p1.y, p2.x, p2.y);
        }
        if (d < 1 && message.what == 1) {
            m_msgList.pop_front();
            continue;
        }

        // Pressure: invented from the speed when the device gives none, then the settings.
        if (30.0f * k > static_cast<float>(n)) {
            m_drawSpeed = d / (16.0f * k);
            if (m_drawSpeed > 1) m_drawSpeed = 1;
        }
        const float v = m_drawSpeed;
        float p = point.p;
        if (p < 0 && message.what != 10) {
            const float g = std::min(std::max(d, 20.0f * k), 36.0f * k);
            p = std::min(2.0f * ((g / (36.0f * k)) * (0.8f + 0.2f * (1.0f - v)) - 0.25f), 1.0f);
        }
        p = p * m_sysInfo.pressure_scale + m_sysInfo.pressure_start;
        p = std::isnan(p) ? 1.0f : std::clamp(p, 0.0f, 1.0f);
        point.p = p;

        switch (message.what) {
            case 1:
                strokeStart(point, xbak, ybak);
                co_await platform::nextFrame();
                break;
            case 6:
            case 15:
                strokeSegment(point, xbak, ybak);
                break;
            case 5:
                strokeEnd(point, xbak, ybak);
                break;
            default:
                break;
        }
        m_msgList.pop_front();
    }
}

// [SECTION] Stroke start ---------------------------------------------------------------------

void bufferTemp::strokeStart(const DrawPoint& point, float& xbak, float& ybak) {
    m_xBakDraw = xbak = point.x;
    m_yBakDraw = ybak = point.y;
    m_show_range = m_show_range < 2 ? 50 : 0;

    const platform::Input& input = platform::input();
    if (input.keyHeld(platform::Key::LeftCtrl) || input.keyHeld(platform::Key::LeftShift)) toolsType = kSmudgeTool;
    if (input.keyHeld(platform::Key::Space)) toolsType = kEraserTool;

    prepareStrokeLayers();
    dabRenderer().beginStroke(brushValues(), point.x, point.y);

    hideColourPlane();

    draw_r = 0;
    m_shape_r = 0;
    m_grain_r = 0;
    m_paint_r = 0;
    draw_len = 0;
    r_old = 1;
    pressure = point.p;
    m_liftPressure = point.p;
    m_strokeTravel = 0;
}

// [SECTION] Segment --------------------------------------------------------------------------

namespace {

int smallestPowerOfTwoAbove(int j) {
    int w = 2;
    while (w <= j && w < 1024) w *= 2;
    return w;
}

}  // namespace

void bufferTemp::strokeSegment(const DrawPoint& target, float& xbak, float& ybak) {
    const float tx = target.x;
    const float ty = target.y;
    if (m_xBakDraw <= 0 && m_yBakDraw <= 0) return;
    const float seg = getLineLen(xbak, ybak, tx, ty);
    if (seg < 1 || platform::input().touchCount() >= 2) return;

    const bool compute = gpu_draw == 1 && draw_image == 0;
    steerTowards(xbak, ybak, tx, ty, compute);

    const StrokeSteps steps = strokeSteps();
    const BrushValues brush = brushValues();
    DabRenderer& renderer = dabRenderer();
    WorkRegion region;
    if (!compute) {
        const std::optional<WorkRegion> found = segmentWorkRegion(tx, ty, steps.M);
        if (!found) return;
        region = *found;
        renderer.beginSegment(region, brush, dabAmount(), steps.M);
        m_info.sideRate = 0.7f;
    } else {
        renderer.beginComputeSegment(brush);
    }

    int lastBox = -1;
    const float stepCount = seg / steps.S;
    if (!std::isinf(stepCount) && static_cast<long long>(integerPart(stepCount)) + 1 >= 0)
        lastBox = placeSegmentDabs(target, xbak, ybak, steps.S, region, compute, brush);

    // The pen position goes on from the last dab.
    m_xBakDraw = xbak;
    m_yBakDraw = ybak;
    if (!compute) {
        renderer.endSegment(region, brush, tx, ty);
    } else {
        const int groups = lastBox > 0 ? lastBox / 32 : steps.M / 32;
        renderer.endComputeSegment(groups, lastBox > 0 ? lastBox : steps.M, brush, tx, ty);
    }
    const bool refreshBackdrop =
        m_sysInfo.m_mapLevel > 0 || platform::runtimePlatform() == platform::RuntimePlatform::WindowsPlayer;
    if (refreshBackdrop) backdropRefresh();
}

// A compute stroke, and the first segment of any stroke, head straight for the target; later
// segments ease toward it unless it turns by 50 degrees or more.
void bufferTemp::steerTowards(float xbak, float ybak, float tx, float ty, bool compute) {
    if (compute || r_old == 1) {
        draw_r = getRotate(xbak, ybak, tx, ty);
    } else {
        if (draw_r < 0) draw_r += 360;
        draw_r = std::fmod(draw_r, 360.0f);
        float a = getRotate(xbak, ybak, tx, ty);
        if (a < 0) a += 360;
        a = std::fmod(a, 360.0f);
        const float delta = std::fabs(a - draw_r);
        draw_r = (delta < 50 || 360 - delta < 50) ? lerp_angle(draw_r, a, 0.1f) : a;
    }
    r_old = 6;
}

// The box around the pen's last position and the target, with half the margin on each side;
// its width a power of two up to 1024, both sides at most 1000 before the margin, kept on the
// canvas.
std::optional<WorkRegion> bufferTemp::segmentWorkRegion(float tx, float ty, int M) const {
    WorkRegion region;
    const int ux = integerPart(tx), uy = integerPart(ty);
    const int vx = integerPart(m_xBakDraw), vy = integerPart(m_yBakDraw);
    const int J = std::min(std::max(std::abs(ux - vx) + M, 1), 1000);
    const int W0 = smallestPowerOfTwoAbove(J);
    const int H0 = std::min(std::max(std::abs(uy - vy) + M, 1), 1000);
    const int X0p = std::min(ux, vx) - M / 2;
    region.x = std::max(X0p, 0);
    region.w = W0 + std::min(X0p, 0);
    if (region.x + region.w >= m_width) region.w = m_width - region.x - 1;
    const int Y0p = std::min(uy, vy) - M / 2;
    region.y = std::max(Y0p, 0);
    region.h = H0 + std::min(Y0p, 0);
    if (region.y + region.h >= m_height) region.h = m_height - region.y - 1;
    if (region.w < 1 || region.h < 1) return std::nullopt;
    return region;
}

namespace {

// Over this share of the full tip's width of travel the tip lands: the mark starts from a narrow
// point and widens (its load stays that of the pressure) as the pressure rises under it, as the
// end narrows while the pen lifts, instead of starting with a round cap before the first point.
constexpr float kLandingReach = 0.5f;
constexpr float kLandingStart = 0.15f;

float landingFactor(float travel, float fullWidth) {
    if (!(fullWidth > 0)) return 1.0f;
    return std::clamp(kLandingStart + (1.0f - kLandingStart) * travel / (kLandingReach * fullWidth), 0.0f, 1.0f);
}

}  // namespace

int bufferTemp::placeSegmentDabs(const DrawPoint& target, float& xbak, float& ybak, float S, const WorkRegion& region,
                                 bool compute, const BrushValues& brush) {
    DabRenderer& renderer = dabRenderer();
    const float tx = target.x, ty = target.y;
    int lastBox = -1;
    int i = 0;
    while (m_xBakDraw >= 0 && m_yBakDraw >= 0) {
        const std::shared_ptr<DrawPoint> step = getLinePosFloat(draw_r, S);
        const float px = xbak + step->x;
        const float py = ybak + step->y;
        // A fading stroke (pressure type 1) starts at its full amount instead, and the eraser
        // lifts paint with its whole tip from where it is put down.
        const float landing = pressure_type == 1 || toolsType == kEraserTool
                                  ? 1.0f
                                  : landingFactor(m_strokeTravel, static_cast<float>(dabWidth(1.0f)));
        const float lift = compute ? 1.0f : liftFactor();
        const int D = compute ? integerPart(widthFactor() * m_info.size * 1.5f) : dabWidth(lift * landing);
        if (!compute) {
            renderer.drawDab(regionDab(px, py, D, region, target.p, lift));
        } else {
            const ComputeDab dab = computeDabAt(px, py, D, target.p);
            renderer.drawComputeDab(dab, brush);
            lastBox = dab.box;
        }
        if (m_recordDabs) m_dabLog.push_back(DrawPoint{D, px, py, dabAmount() * lift});

        const float turn = getRotate(xbak, ybak, tx, ty);
        draw_r = lerp_angle(draw_r, turn, 0.1f);
        const float rem = getLineLen(xbak, ybak, tx, ty);
        draw_len = static_cast<float>(m_pointList.size());
        xbak = px;
        ybak = py;
        m_strokeTravel += S;
        ++i;
        // One dab more than whole steps fit in what was left before this one.
        const float remSteps = rem / S;
        const long long bound =
            std::isinf(remSteps) ? -2147483647LL : static_cast<long long>(integerPart(remSteps)) + 1;
        if (i > bound) break;
    }
    return lastBox;
}

void bufferTemp::dabPlacement(float px, float py, float size, float (&addr)[20], float& sx, float& sy) const {
    const float width = static_cast<float>(m_width);
    const float height = static_cast<float>(m_height);
    sx = (px / width) / (size / width);
    sy = (py / height) / (size / height);
    std::fill(std::begin(addr), std::end(addr), 0.0f);
    addr[0] = m_info.m_grainType != 0 ? 0.0f : m_grain_r - draw_r;
    addr[1] = m_info.m_grainScale;
    addr[4] = m_shape_r - draw_r;
    addr[5] = m_info.m_shapeScale * 1.5f;
    addr[8] = m_paint_r - draw_r;
    addr[9] = m_info.m_paintScale;
    addr[13] = size / 1000.0f * m_paper_scale;
    addr[14] = addr[13] * sx;
    addr[15] = addr[13] * sy;
}

// A falling pressure is followed this much per dab by the lift (the pressure itself eases by
// 1 % a dab, which takes a hundred dabs to show a pen easing off).
constexpr float kLiftFollow = 0.15f;

void bufferTemp::advanceTip(float targetPressure) {
    m_shape_r += m_info.m_shapeRotate;
    m_grain_r += m_info.m_grainRotate;
    m_paint_r += m_info.m_paintRotate;
    pressure = pressure + (targetPressure - pressure) * 0.01f;
    const float follow = targetPressure < m_liftPressure ? kLiftFollow : 0.01f;
    m_liftPressure = std::min(m_liftPressure + (targetPressure - m_liftPressure) * follow, pressure);
}

float bufferTemp::liftFactor() const {
    // Only a pen's pressure falls as the hand lifts; the pressure invented for a mouse follows
    // its speed.
    const bool penPressure = m_drawToolsType == 1 || m_drawToolsType == 2;
    if (!penPressure || !(pressure > 0)) return 1.0f;
    return std::clamp(m_liftPressure / pressure, 0.0f, 1.0f);
}

int bufferTemp::dabWidth(float lift) const { return integerPart(widthFactor() * lift * m_info.size * 1.5f); }

// A dab of the dab material: its square of D pixels in the work region's uv; a grain that
// follows the tip is placed in the square, one fixed to the paper by the dab's place.
Dab bufferTemp::regionDab(float px, float py, int D, const WorkRegion& region, float targetPressure, float lift) {
    const float Df = static_cast<float>(D);
    const float fx = static_cast<float>(integerPart(px));
    const float fy = static_cast<float>(integerPart(py));
    const int hD = D / 2;
    const float qx = fx - static_cast<float>(region.x + hD);
    const float qy = fy - static_cast<float>(region.y + hD);
    Dab dab;
    const float W = static_cast<float>(region.w), H = static_cast<float>(region.h);
    dab.rect[0] = qx / W;
    dab.rect[1] = qy / H;
    dab.rect[2] = (qx + Df) / W;
    dab.rect[3] = (qy + Df) / H;
    float sx = 0, sy = 0;
    dabPlacement(px, py, Df, dab.addr, sx, sy);
    if (m_info.m_grainType != 0) {
        dab.addr[2] = dab.rect[0] + m_info.m_grainScale * sx;
        dab.addr[3] = dab.rect[1] + m_info.m_grainScale * sy;
    } else {
        dab.addr[2] = m_info.m_grainMoveScale * (m_info.m_grainScale * sx);
        dab.addr[3] = m_info.m_grainMoveScale * (m_info.m_grainScale * sy);
    }
    dab.travel = m_strokeTravel;
    advanceTip(targetPressure);
    dab.amount = dabAmount() * lift;
    dab.heightRate = dab.amount * m_heightMapRate * m_info.p;
    return dab;
}

// A dab of the compute kernel: a box of whole 32-pixel groups around the tip of D pixels.
ComputeDab bufferTemp::computeDabAt(float px, float py, int D, float targetPressure) {
    const int B = (D / 32) * 32 + 32;
    ComputeDab dab;
    dab.box = B;
    float sx = 0, sy = 0;
    dabPlacement(px, py, static_cast<float>(B), dab.addr, sx, sy);
    const int ix = integerPart(px), iy = integerPart(py);
    if (m_info.m_grainType != 0) {
        dab.addr[2] = static_cast<float>(ix);
        dab.addr[3] = static_cast<float>(iy);
    } else {
        dab.addr[2] = m_info.m_grainMoveScale * (m_info.m_grainScale * sx);
        dab.addr[3] = m_info.m_grainMoveScale * (m_info.m_grainScale * sy);
    }
    dab.x = ix;
    dab.y = iy;
    // The tip keeps its width D inside the larger box: its shape, bristles and grain are placed
    // as on a square of D, as the dab material places them.
    if (D > 0) {
        const float spread = static_cast<float>(B) / static_cast<float>(D);
        dab.addr[1] *= spread;
        dab.addr[5] *= spread;
        dab.addr[9] *= spread;
    }
    advanceTip(targetPressure);
    dab.amount = dabAmount();
    dab.heightRate = dab.amount * m_heightMapRate * m_info.p;
    dab.blendRate = brushBlendRate();
    dab.travel = m_strokeTravel;
    return dab;
}

float bufferTemp::dabAmount() const {
    if (pressure_type == 1) return draw_len >= 30 ? 0.0f : std::sqrt((30.0f - draw_len) / 30.0f);
    return pressure;
}

// [SECTION] Stroke end -----------------------------------------------------------------------

// The tail is laid in steps of the step length, the tip narrowing and lifting to nothing at the
// release point; a tail shorter than this is not worth a segment.
constexpr float kShortestTail = 2.0f;

void bufferTemp::strokeTail(const DrawPoint& release, float& xbak, float& ybak) {
    if (m_xBakDraw <= 0 && m_yBakDraw <= 0) return;
    if (gpu_draw == 1 && draw_image == 0) return;
    const float tx = release.x, ty = release.y;
    const float total = getLineLen(xbak, ybak, tx, ty);
    if (!(total >= kShortestTail) || platform::input().touchCount() >= 2) return;
    const StrokeSteps steps = strokeSteps();
    // The pen trails the pointer by part of the last move; a release point further off than the
    // tip's margin is no such remainder (a replayed end point need not lie on the path).
    if (total > static_cast<float>(steps.M)) return;
    const std::optional<WorkRegion> region = segmentWorkRegion(tx, ty, steps.M);
    if (!region) return;
    const BrushValues brush = brushValues();
    DabRenderer& renderer = dabRenderer();
    renderer.beginSegment(*region, brush, dabAmount(), steps.M);
    const float heading = getRotate(xbak, ybak, tx, ty);
    const float startLift = liftFactor();
    for (float done = steps.S; done < total; done += steps.S) {
        const float t = done / total;
        const float px = xbak + (tx - xbak) * t, py = ybak + (ty - ybak) * t;
        draw_r = lerp_angle(draw_r, heading, 0.1f);
        const float lift = startLift * (1.0f - t);
        const int D = dabWidth(lift);
        if (D < 1) break;
        renderer.drawDab(regionDab(px, py, D, *region, release.p, lift));
        if (m_recordDabs) m_dabLog.push_back(DrawPoint{D, px, py, dabAmount() * lift});
        m_strokeTravel += steps.S;
    }
    xbak = tx;
    ybak = ty;
    m_xBakDraw = xbak;
    m_yBakDraw = ybak;
    renderer.endSegment(*region, brush, tx, ty);
}

void bufferTemp::strokeEnd(const DrawPoint& release, float& xbak, float& ybak) {
    strokeTail(release, xbak, ybak);
    strokeEndMerge();
    toolsType = m_info.m_toolsType;
    if (const PaintInfo* paint = selectedPaint(); paint && paint->dynamic == 1) draw_update = 70;
    m_drawSpeed = 0;
    m_xBakDraw = 0;
    m_yBakDraw = 0;
    if (m_button_t < 1) {
        trimHistory();
        if (DrawLayer* current = currentLayer()) saveLayer(*current);
    }
    backdropRefresh();
    reloadWorkingCopies();
    if (draw_image == 0) ++m_strokesEnded;
    const int before = draw_count++;
    if (before >= 31 && draw_image == 0) {
        draw_count = 0;
        startAutosave();
    }
}

}  // namespace gesso
