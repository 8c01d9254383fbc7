#pragma once

namespace gesso {

// What the canvas engine needs of the layer menu, the panel on the overlay button
// "layer_button": the index of the layer it shows as selected. The menu panel lives above the
// canvas engine, so it implements this beside its panel base and the engine finds it among the
// object's components.
class LayerMenu {
public:
    virtual ~LayerMenu() = default;
    virtual int selectedIndex() const = 0;
    virtual void setSelectedIndex(int index) = 0;
};

}  // namespace gesso
