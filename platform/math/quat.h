#pragma once

#include "platform/math/vec.h"

namespace platform {

// Unit quaternion. Euler angles are in degrees and apply Z first, then X, then Y
// (rotation = Ry * Rx * Rz), the usual convention for a camera or a light given as
// "pitch, yaw, roll".
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static Quat identity() { return {}; }
    static Quat axisAngle(Vec3 axis, float degrees);
    static Quat fromEuler(Vec3 degrees);
    static Quat fromEuler(float xDeg, float yDeg, float zDeg) { return fromEuler(Vec3{xDeg, yDeg, zDeg}); }
    // Rotation that looks along forward (+Z is forward) with the given up direction.
    static Quat lookRotation(Vec3 forward, Vec3 up = {0, 1, 0});

    // Euler angles in degrees, each in [0, 360).
    Vec3 toEuler() const;
    Quat operator*(const Quat& o) const;
    Vec3 rotate(Vec3 v) const;
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
};

inline Vec3 operator*(const Quat& q, Vec3 v) { return q.rotate(v); }

}  // namespace platform
