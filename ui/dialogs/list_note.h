#pragma once

// The note of a list dialog ("noteImage"): a pane on the overlay canvas "Canvas" that follows a
// pulled item in from the top or the bottom edge and says what the release will do, with the
// confirm button "noteButton" of a discard and the text "noteText". The pane is in its own
// units (kWidth x kHeight) and scaled to the screen by the dialog.

#include "platform/math/vec.h"
#include "platform/scene/component.h"

namespace platform {
class ButtonElement;
class Element;
class ImageElement;
class TextElement;
}  // namespace platform

namespace gesso {

class ListNote : public platform::Component {
public:
    static constexpr float kWidth = 640;
    static constexpr float kHeight = 150;

    platform::ImageElement* m_pane = nullptr;
    platform::TextElement* m_text = nullptr;
    platform::ButtonElement* m_button = nullptr;

    // Makes the pane under the overlay element (once); it goes with the note.
    void attach(platform::Element& parent);
    platform::Vec2 anchoredPosition() const;
    void setAnchoredPosition(platform::Vec2 p);
    void setScale(float k);
    float scale() const;
    void onDestroy() override;
};

}  // namespace gesso
