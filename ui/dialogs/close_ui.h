#pragma once

// What closes a dialog or a page, placed on its backdrop or its frame: m_ui (the object closed
// with it) and `time`, a guard against closing in the first 30 frames after it was made. A tap
// on the backdrop sets `time` to 0 first, so the guard holds only for other callers.

#include <string>

#include "canvas/buffer_temp.h"

namespace gesso {

class close_ui : public CloseReceiver {
public:
    platform::SceneObject* m_ui = nullptr;

    void frameStep() override;
    bool wantsFrames() const override { return time > 0; }
    // When the guard is over: m_ui and the component's own object go.
    void onClose(const std::string& text) override;
    // When the guard is over: the text passed to the page m_ui (its row handler), then m_ui goes.
    void onButton(const std::string& text);
};

}  // namespace gesso
