#pragma once

#include <vector>

#include "platform/math/mat4.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace platform {

class SceneObject;

// Placement of a scene object: local position, rotation and scale relative to the parent.
// World values are derived on demand, so a parent's move carries its children along.
class Transform {
public:
    explicit Transform(SceneObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return m_owner; }

    Vec3 localPosition() const { return m_localPosition; }
    void setLocalPosition(Vec3 p) { m_localPosition = p; }
    Quat localRotation() const { return m_localRotation; }
    void setLocalRotation(const Quat& q) { m_localRotation = q.normalized(); }
    Vec3 localEulerAngles() const { return m_localRotation.toEuler(); }
    void setLocalEulerAngles(Vec3 degrees) { m_localRotation = Quat::fromEuler(degrees); }
    Vec3 localScale() const { return m_localScale; }
    void setLocalScale(Vec3 s) { m_localScale = s; }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return rotation().toEuler(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::fromEuler(degrees)); }
    // The world scale as far as a scale can describe it (exact without skew).
    Vec3 lossyScale() const;

    Mat4 localMatrix() const { return Mat4::trs(m_localPosition, m_localRotation, m_localScale); }
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().inverse(); }
    Vec3 transformPoint(Vec3 local) const { return localToWorld().transformPoint(local); }
    Vec3 inverseTransformPoint(Vec3 world) const { return worldToLocal().transformPoint(world); }
    Vec3 forward() const { return rotation().rotate({0, 0, 1}); }
    Vec3 up() const { return rotation().rotate({0, 1, 0}); }
    Vec3 right() const { return rotation().rotate({1, 0, 0}); }

    Transform* parent() const { return m_parent; }
    const std::vector<Transform*>& children() const { return m_children; }
    // Re-parents (nullptr: to the scene root). With keepWorld the object stays where it is on
    // screen; otherwise its local values are kept and it moves with the new parent.
    void setParent(Transform* parent, bool keepWorld = true);
    bool isChildOf(const Transform& other) const;

private:
    friend class Scene;
    void detachFromParent();

    SceneObject& m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vec3 m_localPosition{};
    Quat m_localRotation{};
    Vec3 m_localScale{1, 1, 1};
};

}  // namespace platform
