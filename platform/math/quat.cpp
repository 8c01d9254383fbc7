/*
 * Makes, combines and applies rotations, and converts them to and from Euler angles. The rotation
 * formulas rely on unit length, which axisAngle() gets from normalizing its axis and
 * lookRotation() from a final normalized().
 */
#include "platform/math/quat.h"

#include <algorithm>
#include <cmath>

namespace platform {

Quat Quat::axisAngle(Vec3 axis, float degrees) {
    Vec3 a = axis.normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat Quat::fromEuler(Vec3 deg) {
    Quat qx = axisAngle({1, 0, 0}, deg.x);
    Quat qy = axisAngle({0, 1, 0}, deg.y);
    Quat qz = axisAngle({0, 0, 1}, deg.z);
    return qy * qx * qz;
}

// The product applies o first, then this one, so swapping the operands changes the result.
Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Gives q * v * inverse(q) with two cross products. For 90 degrees about z and v (1, 0, 0), t is
// (0, 1.414, 0), and the sum (1, 0, 0) + (0, 1, 0) + (-1, 0, 0) is (0, 1, 0).
Vec3 Quat::rotate(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l <= 0) return {};
    return {x / l, y / l, z / l, w / l};
}

static float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod keeps the sign, so -90 becomes 270 above; a tiny negative plus 360 rounds to exactly
    // 360 and must become 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Vec3 Quat::toEuler() const {
    // Inverse of R = Ry * Rx * Rz. Element m12 (row 1, column 2) of R is -sin(x).
    float sinX = -2.0f * (y * z - w * x);
    // Rounding can push the sine just past 1, where asin gives NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sinX) > 0.99999f) {
        // Gimbal lock: fold the roll into the yaw.
        ex = std::asin(sinX);
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    return {wrapDegrees(ex * kRadToDeg), wrapDegrees(ey * kRadToDeg), wrapDegrees(ez * kRadToDeg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    Vec3 r = cross(up, f).normalized();
    // Looking straight up with the default up makes the cross product zero, which normalized()
    // keeps zero.
    if (r.length() < 1e-6f) r = {1, 0, 0};
    Vec3 u = cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times a component that is not near zero. Half a turn about y has
    // trace -1 and w 0; the m11 branch gets s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

}  // namespace platform
