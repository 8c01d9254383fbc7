#pragma once

// A settings page: a frosted overlay pane holding a list of setting rows (ui_group) in one or two
// columns, paged when it holds more rows than fit. The brush, system, layer and light menus and
// the detail pages are all pages of this kind; the main layout places them (SettingsPage, on the
// same object, is what it reads) and the brush settings fill them.

#include <memory>
#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"

namespace platform {
class ButtonElement;
class Element;
class ImageElement;
class Material;
class Scene;
class SceneObject;
}  // namespace platform

namespace gesso {

class bufferTemp;
class ui_group;

// The row kinds a template makes.
enum class RowKind {
    Slider,       // a label over a slider, with a step button at each end
    Button,       // one button over the whole row, its text and a small title
    ButtonGroup,  // a title on the left and a button on the right ("button_group")
};

// What a row template carries: the kind of row it makes.
class RowTemplate : public platform::Component {
public:
    RowKind kind = RowKind::Button;
};

class draw_ui : public platform::Component {
public:
    // The measures of a row and of the page, in page units.
    static constexpr float kRowWidth = 170;
    static constexpr float kRowHeight = 70;
    // Fixed-rate steps during which the paging buttons take no further tap.
    static constexpr int kPagingCooldown = 15;

    // Fields, in their order of declaration. The row templates are template names.
    std::string m_slider_pre = "Image_ui_slider";
    std::string m_button_pre = "Image_ui_button";
    platform::SceneObject* m_img = nullptr;  // the backdrop, destroyed when the page closes
    std::shared_ptr<platform::Material> m_mat;
    int m_pos_type = 0;
    int bian = 10;
    int page = 0;
    int pageSize = 4;
    int pageWidth = 1;
    platform::ButtonElement* m_backButton = nullptr;
    platform::ButtonElement* m_nextButton = nullptr;
    int m_width = 0;
    float m_scale = 0;
    // The paging cooldown, in fixed-rate steps.
    int m_direction = 0;
    float m_x = 0;
    float m_y = 0;

    // The page's pane in the overlay, made with the page (under "Canvas").
    platform::ImageElement* element() const { return m_element; }
    const std::vector<ui_group*>& rows() const { return m_rows; }

    // Adds one row: "button" a button row, any other type a slider row. The template is the
    // given one, else the page's own for the kind; a button with an empty title and no template
    // is made from "Button (Legacy) 1".
    ui_group* onSet(const std::string& type, bufferTemp* engine, const std::string& id, float value, float start,
                    float end, const std::string& templateName, const std::string& title);
    // Shows the rows of the current page and sizes the pane.
    void update_menu();
    // "back", "next" page; an empty string, or paging past an end, closes the backdrop.
    void onButton(const std::string& c_str);
    // Closes the page: the backdrop and the page object go.
    void close();

    void start() override;
    void frameStep() override;
    void fixedStep() override;
    bool wantsFrames() const override { return m_direction > 0; }
    void onDestroy() override;

    // Makes the pane under the overlay canvas "Canvas" and the backdrop behind it (once).
    void attach();

private:
    void layoutPagingButtons();
    // The button under the pointer brightens; after a moment the row's name shows beside it.
    void followHover();
    void showTooltip();
    platform::ButtonElement* m_hovered = nullptr;
    platform::Color m_hoveredColour;
    ui_group* m_hoveredRow = nullptr;
    platform::ImageElement* m_tooltip = nullptr;
    platform::ImageElement* m_element = nullptr;
    platform::Element* m_backdropElement = nullptr;
    std::vector<ui_group*> m_rows;
};

// The page of a row's object: the draw_ui of its parent.
draw_ui* pageOf(const platform::SceneObject& row);

// Registers the page templates ("Image_ui", "Image_ui_width", "Image_ui_layer") and the row
// templates ("Image_ui_slider", "Image_ui_button", "button_group", "Button (Legacy) 1"), and the
// program's page "webNote".
void registerSettingsTemplates(platform::Scene& scene);

}  // namespace gesso
