#pragma once

#include <memory>

#include "platform/math/mat4.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/render_layers.h"

namespace platform {

class RenderTarget;

enum class CameraClear { Color, DepthOnly, Nothing };

// Renders the objects on its layers, as seen from its object, into a render target or the
// screen. The camera looks along its object's +Z with +Y up; screen points have their origin at
// the bottom left of what it renders into.
class Camera : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 5;  // half the height of the view, in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    float depth = 0;  // cameras with a lower depth render first
    LayerMask cullingMask = kAllLayers;
    CameraClear clear = CameraClear::Color;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    Rect viewport{0, 0, 1, 1};  // part of the target, 0..1
    // Layers whose picture the camera keeps in a target of its own between frames (with clear
    // Color only): drawn whole again when the camera, the lighting, those layers' objects or
    // their materials change, and otherwise only where a texture they sample was written, the
    // written texels taken as sampled through the mesh's uv at the same place, within
    // keptTexelMargin texels. What these layers show must be drawn before everything else the
    // camera sees (else the camera draws as without them).
    LayerMask keptLayers = 0;
    int keptTexelMargin = 3;

    // Where it renders; nullptr renders to the screen.
    const std::shared_ptr<RenderTarget>& targetTexture() const { return m_target; }
    void setTargetTexture(std::shared_ptr<RenderTarget> target) { m_target = std::move(target); }

    // Size in pixels of what it renders into (its viewport of the target or the screen).
    PixelRect pixelRect() const;
    float aspect() const;

    // World to view space (right-handed, looking down -Z, as the projection expects).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

    // Screen pixels (z: distance in front of the camera) to world and back.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 worldToScreenPoint(Vec3 world) const;

private:
    std::shared_ptr<RenderTarget> m_target;
};

}  // namespace platform
