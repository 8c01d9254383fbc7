#pragma once

// The toolbar: a strip of icon buttons, horizontal or vertical, on a frosted frame, with one
// selection marker behind the current tool. An item may also be a panel of its own (the brush
// size slider), which the strip sizes to the room left on it. The toolbar takes no drags: its
// buttons have colliders of their own and are hit directly, their names being their commands.

#include <map>
#include <string>
#include <vector>

#include "ui/panels/ui_touch.h"

namespace gesso {

class ui_tools : public ui_touch {
public:
    // Item kinds of the records' "type".
    static constexpr float kPlainButton = 0;
    static constexpr float kPanelItem = 1;
    // A plain button is drawn at this share of the size asked for.
    static constexpr float kButtonShrink = 0.85f;

    float m_button_spacing = 0.05f;
    // One record per item, in the order of m_list: "w", "h", "pivotX", "pivotY", "type", and the
    // "x", "y" of the last layout.
    std::vector<std::map<std::string, float>> rectList;

    void start() override;
    // The strip takes no glide.
    void frameStep() override {}
    // Adds an item named c_path (its command): p_button adopted, or a new quad when null. rect
    // carries the pivot in x, y and the size asked for in width, height. No layout is run.
    platform::SceneObject* addButton(const std::string& c_path, platform::SceneObject* p_button, platform::Rect rect,
                                     int p_type);
    using ui_touch::relist;
    void relist() override;

private:
    void layoutMarker(int count);
    void layoutFrame();
    void layoutItem(platform::SceneObject& item, std::map<std::string, float>& r);
};

}  // namespace gesso
