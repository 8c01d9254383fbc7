#pragma once

// A layer's thumbnail in the layer menu ("layer_ui"): a row whose tap sends its id ("layer:" and
// the layer's index) to the canvas engine as a command.

#include <string>

#include "canvas/layer_menu.h"

namespace gesso {

class LayerRow : public LayerThumbnail {
public:
    void onButton(const std::string& id) override;
};

}  // namespace gesso
