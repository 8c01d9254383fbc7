#pragma once

// One row of a settings page: a slider that edits one number (of the brush, the settings or the
// engine) or a button that sends a command. A slider's change is applied half a second after the
// last movement, and never during the row's first 50 fixed-rate steps, so that building a page,
// which sets every slider, changes nothing.

#include <string>

#include "canvas/buffer_temp.h"
#include "ui/settings/draw_ui.h"

namespace platform {
class ButtonElement;
class Element;
class SliderElement;
class TextElement;
}  // namespace platform

namespace gesso {

class ui_group : public RowReceiver {
public:
    // Fixed-rate steps after its creation during which a row ignores its slider.
    static constexpr int kSettleSteps = 50;
    // Seconds from the last slider change to its effect, and from a tap to the label's return.
    static constexpr double kApplyDelay = 0.5;
    static constexpr double kLabelDelay = 2.0;

    // Fields, in their order of declaration (m_id is the receiver's).
    float m_value = 0;
    platform::TextElement* m_text = nullptr;
    platform::ButtonElement* m_button = nullptr;
    platform::TextElement* m_buttonText = nullptr;
    float m_start = 0;
    float m_end = 1;
    platform::SliderElement* m_slider = nullptr;
    bufferTemp* m_info = nullptr;
    int m_bak = 0;
    std::string m_slider_pre;
    std::string m_button_pre;
    int m_load_t = 0;
    // The title a button row shows above its text (localised), empty for none.
    std::string m_title;

    // Makes the row's overlay elements under the page's pane.
    void build(platform::Element& pane, RowKind kind);
    platform::Element* element() const { return m_element; }
    RowKind kind() const { return m_kind; }

    void onSet(bufferTemp* engine, const std::string& id, float value, float start, float end,
               const std::string& templateName, const std::string& title);
    void onValue(float position);
    void onButton(const std::string& c_str) override;
    void onSetText();
    void onSave();
    // The text on the button (a button row's caption), kept when unchanged.
    void setButtonText(const std::string& text);

    void fixedStep() override;
    void onDestroy() override;

    // What the row is called in a tooltip: its title, else its label, else what it shows.
    std::string tooltip() const;
    // The label of a row id: its localised text, or the fallback label when it has none.
    static std::string labelOf(const std::string& id);

private:
    bufferTemp* engine();
    void showValue();
    platform::Element* m_element = nullptr;
    RowKind m_kind = RowKind::Button;
};

}  // namespace gesso
