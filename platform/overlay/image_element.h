#pragma once

#include <memory>

#include "platform/overlay/element.h"

namespace platform {

// A picture: a texture (or plain colour without one) tinted by a colour, optionally drawn
// through a material of the caller's. Such a material's program gets the quad in screen
// pixels through _MatrixVP, the tint as the vertex colour and the texture as "_MainTex" when
// it declares that. uvRect picks the part of the texture shown.
class ImageElement : public Element {
public:
    explicit ImageElement(std::string name = {});

    const std::shared_ptr<const Texture>& texture() const { return m_texture; }
    void setTexture(std::shared_ptr<const Texture> texture) { m_texture = std::move(texture); }
    Color color() const { return m_color; }
    void setColor(Color color) { m_color = color; }
    const std::shared_ptr<const Material>& material() const { return m_material; }
    void setMaterial(std::shared_ptr<const Material> material) { m_material = std::move(material); }
    Rect uvRect() const { return m_uvRect; }
    void setUvRect(Rect uv) { m_uvRect = uv; }

    void draw(DrawContext& context, const ElementFrame& f) const override;

protected:
    // Adds the picture with a different tint (a pressed button darkens its own).
    void drawTinted(DrawContext& context, const ElementFrame& f, Color tint) const;

private:
    std::shared_ptr<const Texture> m_texture;
    std::shared_ptr<const Material> m_material;
    Color m_color{1, 1, 1, 1};
    Rect m_uvRect{0, 0, 1, 1};
};

// Multiplies two colours channel by channel.
constexpr Color multiply(Color a, Color b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace platform
