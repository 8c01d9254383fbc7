#pragma once

#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace platform {

// 4x4 matrix, column-major as OpenGL takes it: m[column * 4 + row].
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t);
    static Mat4 scale(Vec3 s);
    static Mat4 rotation(const Quat& q);
    static Mat4 trs(Vec3 t, const Quat& r, Vec3 s);
    // Right-handed view space looking down -Z, depth mapped to -1..1.
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformVector(Vec3 v) const;
    Mat4 inverse() const;
    Mat4 transposed() const;
};

}  // namespace platform
