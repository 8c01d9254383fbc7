#pragma once

// The desktop's standard shortcuts that the engine's own keys leave free: Ctrl+O the artwork
// library, Ctrl+E the PNG export, [ and ] a smaller and a larger brush. Each sends the command
// its button sends. (Ctrl+S and Ctrl+Z are the engine's; N, M, Y and S held have meanings of
// their own there, so Ctrl+N, Ctrl+Y and the Shift forms are not taken here.)

#include "platform/scene/component.h"

namespace gesso {

class bufferTemp;

class DesktopKeys : public platform::Component {
public:
    bufferTemp* engine = nullptr;
    void frameStep() override;
    // The brush size one step of [ or ] away: a tenth smaller or larger, within 1 pixel and the
    // sheet's largest brush.
    static int steppedSize(int size, bool larger, float largest);
};

}  // namespace gesso
