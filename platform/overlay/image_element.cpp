/*
 * Turns an image element into at most one quad of the draw list, skipping what would show nothing.
 */
#include "platform/overlay/image_element.h"

namespace platform {

ImageElement::ImageElement(std::string name) : Element(std::move(name)) { setRaycastDefault(true); }

void ImageElement::draw(DrawContext& context, const ElementFrame& f) const { drawTinted(context, f, m_color); }

void ImageElement::drawTinted(DrawContext& context, const ElementFrame& f, Color tint) const {
    // Zero alpha does not skip a quad with a material, whose program may use the tint for
    // something other than opacity.
    if (tint.a <= 0 && !m_material) return;
    OverlayQuad q;
    q.screen = f.screenRect();
    if (q.screen.width <= 0 || q.screen.height <= 0) return;
    q.uv = m_uvRect;
    q.color = tint;
    q.texture = m_texture;
    q.material = m_material;
    context.list.quads.push_back(std::move(q));
}

}  // namespace platform
