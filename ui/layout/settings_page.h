#pragma once

// What the layout knows of a settings page: its rows per screen and columns, its scale, and the
// overlay element that shows it. The pages themselves (their rows and templates) are built by the
// brush settings; a page object without this component is not placed.

#include "platform/scene/component.h"

namespace platform {
class Element;
}

namespace gesso {

class SettingsPage : public platform::Component {
public:
    int pageSize = 6;
    int pageWidth = 1;
    float m_scale = 1;
    platform::Element* element = nullptr;
    // The page's own size in pixels before its scale.
    float width = 360;
};

}  // namespace gesso
