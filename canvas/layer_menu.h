#pragma once

#include "canvas/buffer_temp.h"

namespace platform {
class Element;
class ImageElement;
}  // namespace platform

namespace gesso {

// What the canvas engine needs of the layer menu, the panel on the overlay button
// "layer_button": the index of the layer it shows as selected, whether it is open, and the
// overlay element its layer thumbnails hang below. The menu panel lives above the canvas
// engine, so it implements this beside its panel base and the engine finds it among the
// object's components.
class LayerMenu {
public:
    virtual ~LayerMenu() = default;
    virtual int selectedIndex() const = 0;
    virtual void setSelectedIndex(int index) = 0;
    virtual bool isOpen() const { return false; }
    virtual void setOpen(bool /*open*/) {}
    virtual platform::Element* thumbnailParent() { return nullptr; }
};

// A layer's thumbnail in the menu, made from the template "layer_ui": a row whose id the engine
// sets to "layer:" and the layer's index, shown by an overlay picture that the engine makes and
// places; the picture goes with the thumbnail.
class LayerThumbnail : public RowReceiver {
public:
    platform::ImageElement* m_picture = nullptr;
    platform::ImageElement* m_colour = nullptr;
    void onDestroy() override;
};

}  // namespace gesso
