/*
 * Turns a camera's viewport, lens values and object transform into pixel sizes, matrices and point
 * conversions. Sizes all start from pixelRect, read afresh on each call, so a resized target or
 * screen takes effect at once. The two point conversions skip the matrices and work in the
 * object's own unscaled space, where +Z is forward.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/engine/screen.h"
#include "platform/gpu/texture.h"
#include "platform/scene/scene_object.h"

namespace platform {

PixelRect Camera::pixelRect() const {
    int w = screen().width, h = screen().height;
    if (m_target) {
        w = m_target->width();
        h = m_target->height();
    }
    // The casts drop fractions (0.5 of 801 pixels is 400); the minimum of 1 keeps aspect from
    // dividing by zero.
    return {static_cast<int>(viewport.x * w), static_cast<int>(viewport.y * h),
            std::max(1, static_cast<int>(viewport.width * w)), std::max(1, static_cast<int>(viewport.height * h))};
}

float Camera::aspect() const {
    PixelRect r = pixelRect();
    return static_cast<float>(r.width) / static_cast<float>(r.height);
}

Mat4 Camera::viewMatrix() const {
    // The object looks along +Z; view space looks along -Z, so flip z after the inverse.
    Mat4 world = Mat4::trs(transform().position(), transform().rotation(), {1, 1, 1});
    return Mat4::scale({1, 1, -1}) * world.inverse();
}

Mat4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic) {
        float h = orthographicSize;
        // Size 5 at aspect 1.6 spans -8 to 8 across and -5 to 5 up.
        return Mat4::orthographic(-h * a, h * a, -h, h, nearClip, farClip);
    }
    return Mat4::perspective(fieldOfView, a, nearClip, farClip);
}

Vec3 Camera::screenToWorldPoint(Vec3 s) const {
    PixelRect r = pixelRect();
    float nx = (s.x - r.x) / r.width * 2 - 1;
    float ny = (s.y - r.y) / r.height * 2 - 1;
    Mat4 world = Mat4::trs(transform().position(), transform().rotation(), {1, 1, 1});
    Vec3 local;
    if (orthographic) {
        float h = orthographicSize;
        local = {nx * h * aspect(), ny * h, s.z};
    } else {
        // Half the view's height at distance 1, about 0.577 for 60 degrees; it grows in proportion
        // to s.z.
        float t = std::tan(fieldOfView * kDegToRad * 0.5f);
        local = {nx * t * aspect() * s.z, ny * t * s.z, s.z};
    }
    return world.transformPoint(local);
}

Vec3 Camera::worldToScreenPoint(Vec3 w) const {
    PixelRect r = pixelRect();
    Mat4 world = Mat4::trs(transform().position(), transform().rotation(), {1, 1, 1});
    Vec3 local = world.inverse().transformPoint(w);
    float nx, ny;
    if (orthographic) {
        float h = orthographicSize;
        nx = local.x / (h * aspect());
        ny = local.y / h;
    } else {
        float t = std::tan(fieldOfView * kDegToRad * 0.5f);
        // Keeps the division finite at or behind the camera; the returned z stays unclamped, so
        // its sign still tells.
        float z = std::max(local.z, 1e-6f);
        nx = local.x / (t * aspect() * z);
        ny = local.y / (t * z);
    }
    return {r.x + (nx + 1) * 0.5f * r.width, r.y + (ny + 1) * 0.5f * r.height, local.z};
}

}  // namespace platform
