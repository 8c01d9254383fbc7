#pragma once

// The panel of the note toast: a frosted overlay pane with the message, made from the templates
// "noteText_show" and "noteText". It holds the message and the count of display steps left, and
// sizes itself to the message (wrapping and shrinking a long one, see note_fit.h).

#include <memory>
#include <string>

#include "platform/math/vec.h"
#include "platform/scene/component.h"

namespace platform {
class Element;
class ImageElement;
class Material;
class TextElement;
}  // namespace platform

namespace gesso {

class NotePanel : public platform::Component {
public:
    std::string m_text;
    float m_value = 0;  // display steps left
    // The narrowest pane, in inches (a short message still gets a proper panel).
    float m_minWidthInches = 0;
    std::shared_ptr<platform::Material> m_material;  // the pane's (given by the template)
    platform::ImageElement* m_picture = nullptr;
    platform::TextElement* m_label = nullptr;

    // Makes the pane and its label under the overlay element (once); they go with the panel.
    void attach(platform::Element& parent);
    void setText(const std::string& text);
    // Fits the pane to the screen again when its size has changed since the last fit.
    void followScreen();
    platform::Vec2 anchoredPosition() const { return m_position; }
    void setAnchoredPosition(platform::Vec2 p);
    float height() const { return m_size.y; }
    platform::Vec2 size() const { return m_size; }
    float fontSize() const { return m_fontSize; }
    int lines() const { return m_lines; }

    void onDestroy() override;

private:
    void refit();
    platform::Vec2 m_position;
    platform::Vec2 m_size{0, 0};
    float m_fontSize = 0;
    int m_lines = 1;
    int m_fittedWidth = 0;
    int m_fittedHeight = 0;
};

}  // namespace gesso
