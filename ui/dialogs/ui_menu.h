#pragma once

// The layer menu, on the scene object "layer_button" that stands behind the overlay button of
// that name: m_type is its open flag (the command "layer_button" toggles it), m_index the layer
// it shows as selected. The canvas engine lays the layers' thumbnails out below the button
// (bufferTemp::updateLayerThumbnails).

#include <string>

#include "canvas/layer_menu.h"
#include "ui/panels/ui_touch.h"

namespace gesso {

class ui_menu : public ui_touch, public LayerMenu {
public:
    // The menu's own item lists, which nothing fills; "clear_menu" empties them.
    std::vector<platform::SceneObject*> itemList;
    std::vector<platform::SceneObject*> infoList;
    std::vector<platform::SceneObject*> imageList;

    void start() override;
    void frameStep() override {}
    void onButton(const std::string& command);

    // --- LayerMenu ---------------------------------------------------------------------------
    int selectedIndex() const override { return m_index; }
    void setSelectedIndex(int index) override { m_index = index; }
    bool isOpen() const override { return m_type == 1; }
    void setOpen(bool open) override { m_type = open ? 1 : 0; }
    platform::Element* thumbnailParent() override;
};

}  // namespace gesso
