#pragma once

// The new-sheet dialog: a centred pane with a width and a height field, the three fixed sizes,
// Cancel and OK. The engine shows and hides it through its object m_ui ("newCanvas", "hide");
// OK or Enter sends "paper_a", which reads the two fields, and Escape or Cancel closes it.

#include "platform/scene/component.h"

namespace platform {
class ImageElement;
class Scene;
class SceneObject;
class TextFieldElement;
}  // namespace platform

namespace gesso {

class bufferTemp;

class NewSheetDialog : public platform::Component {
public:
    // The object the engine shows and hides (its m_ui); the dialog follows its active state.
    platform::SceneObject* shown = nullptr;
    bufferTemp* engine = nullptr;

    void frameStep() override;
    void onDestroy() override;
    // Makes the pane (hidden) under the overlay canvas "Canvas".
    void build();
    platform::ImageElement* pane() const { return m_pane; }

private:
    void send(const char* command);
    platform::ImageElement* m_pane = nullptr;
    bool m_wasShown = false;
};

// The dialog on a host object of its own, and the object that stands for it (returned; the
// engine keeps it as m_ui).
platform::SceneObject* makeNewSheetDialog(platform::Scene& scene, bufferTemp& engine);

}  // namespace gesso
