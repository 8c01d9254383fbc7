/*
 * Derives world placement by walking up the parent chain on each query; nothing is cached, so a
 * change to an ancestor shows at once and cost grows with depth. Setters convert a world value
 * into the parent's space and store only local values.
 */
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>

namespace platform {

Mat4 Transform::localToWorld() const {
    Mat4 local = localMatrix();
    return m_parent ? m_parent->localToWorld() * local : local;
}

Vec3 Transform::position() const {
    return m_parent ? m_parent->localToWorld().transformPoint(m_localPosition) : m_localPosition;
}

void Transform::setPosition(Vec3 world) {
    m_localPosition = m_parent ? m_parent->worldToLocal().transformPoint(world) : world;
}

Quat Transform::rotation() const {
    return m_parent ? (m_parent->rotation() * m_localRotation).normalized() : m_localRotation;
}

void Transform::setRotation(const Quat& world) {
    m_localRotation = m_parent ? (m_parent->rotation().inverse() * world).normalized() : world.normalized();
}

Vec3 Transform::lossyScale() const {
    Mat4 m = localToWorld();
    // Each column is a scaled axis, so its length is the scale: 2 under an unrotated parent scaled
    // by 3 gives 6.
    auto column = [&](int c) { return Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.length(); };
    return {column(0), column(1), column(2)};
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = m_parent; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

void Transform::detachFromParent() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == m_parent) return;
    // A parent inside our own subtree would make a cycle; refuse it.
    if (parent && (parent == this || parent->isChildOf(*this))) return;
    // Read before detaching, since these values depend on the old parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    detachFromParent();
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (keepWorld) {
        // Has to follow the new link, because the setters convert through m_parent.
        setPosition(worldPos);
        setRotation(worldRot);
        Vec3 parentScale = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        // World scale 2 under a parent of scale 4 gives local 0.5; a parent scale near zero leaves
        // the world value undivided.
        auto divide = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        m_localScale = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                        divide(worldScale.z, parentScale.z)};
    }
}

}  // namespace platform
