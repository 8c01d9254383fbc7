// The settings page and its templates.
//
// [SECTION] Rows
// [SECTION] Page layout and paging
// [SECTION] The engine's calls
// [SECTION] Templates

#include "ui/settings/draw_ui.h"

#include <algorithm>

#include "brushes/settings/row_captions.h"
#include "canvas/buffer_temp.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/overlay/button_element.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/text_element.h"
#include "platform/scene/scene.h"
#include "platform/timing/delayed_calls.h"
#include "ui/frosted/config_mat.h"
#include "ui/layout/settings_page.h"
#include "ui/materials/ui_programs.h"
#include "ui/settings/ui_group.h"
#include "ui/settings/web_note.h"
#include "ui/templates/interface_templates.h"

namespace gesso {

namespace {

// A press on the backdrop, outside every page, closes the page it belongs to.
class PageBackdrop : public CloseReceiver {
public:
    draw_ui* page = nullptr;
    void onClose(const std::string& /*text*/) override {
        // A press is ignored until the countdown in time, inherited from the base class, has run
        // out; frameStep lowers it by one a frame, and wantsFrames asks for frames only that long.
        if (time > 0 || !page) return;
        page->close();
    }
    void frameStep() override {
        if (time > 0) --time;
    }
    bool wantsFrames() const override { return time > 0; }
};

// Finds the shared canvas or adds it on first use, so the result is null only when there is no
// overlay.
platform::Element* interfaceCanvas() {
    platform::Overlay* overlay = platform::currentOverlay();
    if (!overlay) return nullptr;
    platform::Element* canvas = overlay->find("Canvas");
    return canvas ? canvas : &overlay->addCanvas("Canvas");
}

}  // namespace

// Relies on onSet making each row directly under the page's transform; a row with no parent, or
// under some other object, gives null.
draw_ui* pageOf(const platform::SceneObject& row) {
    platform::Transform* parent = row.transform().parent();
    return parent ? parent->object().getComponent<draw_ui>() : nullptr;
}

// [SECTION] Rows ---------------------------------------------------------------------------------

ui_group* draw_ui::onSet(const std::string& type, bufferTemp* engine, const std::string& id, float value, float start,
                         float end, const std::string& templateName, const std::string& title) {
    // Rows build their elements inside the pane, so it has to exist first; after the first success
    // this call does nothing.
    attach();
    const bool button = type == "button";
    std::string from = templateName;
    if (from.empty()) from = button ? (title.empty() ? "Button (Legacy) 1" : m_button_pre) : m_slider_pre;
    platform::SceneObject* made = instantiateTemplate(scene(), from, &transform());
    if (!made || !m_element) return nullptr;
    made->setName(id);
    const RowTemplate* look = made->getComponent<RowTemplate>();
    // The template decides the kind, and type counts only when the template carries no
    // RowTemplate. A "button" made from "button_group" therefore becomes a ButtonGroup row.
    RowKind kind = look ? look->kind : (button ? RowKind::Button : RowKind::Slider);
    auto* row = made->getComponent<ui_group>();
    if (!row) row = &made->addComponent<ui_group>();
    row->build(*m_element, kind);
    row->onSet(engine, id, value, start, end, templateName, title);
    m_rows.push_back(row);
    if (platform::Element* e = row->element()) {
        // A provisional place in a single column without gaps: from m_y = 0 the first rows land at
        // -10 and -80. update_menu later sets the final places, with gaps and columns.
        e->setAnchoredPosition({static_cast<float>(bian), -(m_y + static_cast<float>(bian))});
        e->setScale({1, 1});
    }
    m_y += kRowHeight;
    // One column gives 170 + 2 * 10 = 190, two give 340 + 3 * 10 = 370: a margin on both outer
    // sides and one between the columns.
    m_width = static_cast<int>(static_cast<float>(pageWidth) * kRowWidth + static_cast<float>(bian * (pageWidth + 1)));
    m_element->setSizeDelta({static_cast<float>(m_width), m_y + 2.0f * static_cast<float>(bian)});
    if (auto* layoutView = object().getComponent<SettingsPage>()) layoutView->width = static_cast<float>(m_width);
    return row;
}

// [SECTION] Page layout and paging ------------------------------------------------------------

void draw_ui::update_menu() {
    attach();
    m_x = m_y = static_cast<float>(bian);
    const int shown = pageSize * pageWidth;
    const float b = static_cast<float>(bian);
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        platform::Element* e = m_rows[static_cast<std::size_t>(i)]->element();
        if (!e) continue;
        // page is the index of the first row shown, not a page number, so d is the row's slot on
        // the visible page; rows outside 0..shown - 1 are switched off.
        const int d = i - page;
        const bool visible = d >= 0 && d < shown;
        e->setActive(visible);
        if (!visible) continue;
        // Slots fill the first column from top to bottom, then the second. With pageSize 4, slot 5
        // gets x = 2 * 10 + 170 = 190 and y = -(10 + 80 * 1) = -90.
        const float x = d < pageSize ? b : 2 * b + kRowWidth;
        const float y = -(b + (b + kRowHeight) * static_cast<float>(d % pageSize));
        e->setAnchoredPosition({x, y});
        e->setScale({1, 1});
    }
    m_width = static_cast<int>(static_cast<float>(pageWidth) * kRowWidth + b * static_cast<float>(pageWidth + 1));
    // The height is that of a full page even when fewer rows are left, so the pane keeps its size
    // while paging: six rows take 10 + 6 * 80 = 490.
    if (m_element)
        m_element->setSizeDelta({static_cast<float>(m_width), b + static_cast<float>(pageSize) * (b + kRowHeight)});
    // The main layout reads SettingsPage rather than this class, so the measures are copied there
    // whenever they may have changed.
    if (auto* layoutView = object().getComponent<SettingsPage>()) {
        layoutView->width = static_cast<float>(m_width);
        layoutView->pageSize = pageSize;
        layoutView->pageWidth = pageWidth;
    }
    layoutPagingButtons();
}

// Shows each button only where there is something to page to. With 10 rows and 6 to a page, page 0
// offers next since 6 < 10, while page 6 offers only back.
void draw_ui::layoutPagingButtons() {
    const bool paged = static_cast<int>(m_rows.size()) > pageSize * pageWidth;
    const int shown = pageSize * pageWidth;
    if (m_backButton) m_backButton->setActive(paged && page > 0);
    if (m_nextButton) m_nextButton->setActive(paged && page + shown < static_cast<int>(m_rows.size()));
}

void draw_ui::onButton(const std::string& c_str) {
    // An empty command skips the cooldown and goes on to remove the backdrop. Any other command is
    // dropped while the cooldown runs, and otherwise restarts it.
    if (!c_str.empty()) {
        if (m_direction > 0) return;
        m_direction = kPagingCooldown;
    }
    const int rows = static_cast<int>(m_rows.size());
    const int step = pageSize * pageWidth;
    bool paged = false;
    if (c_str == "back" && page > 0) {
        page = std::max(page - step, 0);
        paged = true;
    } else if (c_str == "next" && page < rows - 1) {
        // Moves by a whole page and clamps to the last row. With 8 rows and a step of 6, page goes
        // from 0 to 6 and then to 7, because 12 is past the end.
        page += step;
        if (page > rows) page = rows - 1;
        // A page past the last row would show nothing: it stops at the row that is left.
        if (page >= rows) page = rows - 1;
        paged = true;
    }
    if (paged) {
        platform::logDebug("back", page);
        update_menu();
        if (platform::SceneObject* buffer = scene().find("buffer"))
            if (auto* engine = buffer->getComponent<bufferTemp>()) engine->relist_ui();
        return;
    }
    // Reached when nothing was paged. The scene object and its overlay element are separate and
    // both have to go; clearing the pointers keeps onDestroy from destroying them a second time.
    // The page itself stays.
    if (m_img) {
        scene().destroy(m_img);
        m_img = nullptr;
    }
    if (m_backdropElement) {
        m_backdropElement->destroy();
        m_backdropElement = nullptr;
    }
}

// The backdrop and Escape can both ask for this, so an object already due for destruction is left
// alone. The rest of the cleanup happens in onDestroy.
void draw_ui::close() {
    if (!object().destroyPending()) scene().destroy(&object());
}

// [SECTION] The engine's calls ------------------------------------------------------------------

void draw_ui::attach() {
    // onSet and update_menu both call this, and whichever comes first does the work. Without an
    // overlay m_element stays null, so a later call tries again.
    if (m_element) return;
    platform::Element* canvas = interfaceCanvas();
    if (!canvas) return;
    // The backdrop first, so that the pane draws over it: a full-screen catcher of presses
    // outside the page, which closes it.
    platform::SceneObject& backdrop = scene().create(object().name() + "_backdrop");
    auto& closer = backdrop.addComponent<PageBackdrop>();
    closer.page = this;
    auto& catcher = canvas->add<platform::ImageElement>(backdrop.name());
    catcher.setAnchors({0, 0}, {1, 1});
    catcher.setSizeDelta({0, 0});
    // Fully transparent but still a raycast target, so it takes presses without being seen.
    catcher.setColor({0, 0, 0, 0});
    catcher.setObject(&backdrop);
    catcher.setRaycastTarget(true);
    catcher.setZ(-1);
    m_img = &backdrop;
    m_backdropElement = &catcher;

    auto& pane = canvas->add<platform::ImageElement>(object().name());
    pane.setObject(&object());
    pane.setRaycastTarget(true);
    pane.setAnchors({0, 0}, {0, 0});
    pane.setPivot({0, 0});
    // The material comes from the page template and config_mat has to be told which picture it
    // serves; a page without a material gets a plain dark fill instead.
    if (m_mat) {
        pane.setMaterial(m_mat);
        pane.setColor({1, 1, 1, 1});
        if (auto* feeder = object().getComponent<config_mat>()) feeder->m_picture = &pane;
    } else {
        pane.setColor({0.12f, 0.12f, 0.13f, 0.9f});
    }
    m_element = &pane;
    // x is both anchor and pivot, so 0 lines the button up with the pane's left edge and 1 with
    // its right. The pivot's y of 1 with the offset of -4 hangs it just below the pane.
    auto paging = [&](const char* name, const char* glyph, float x, const char* command) {
        auto& b = pane.add<platform::ButtonElement>(name);
        b.setAnchors({x, 0}, {x, 0});
        b.setPivot({x, 1});
        b.setAnchoredPosition({0, -4});
        b.setSizeDelta({80, 30});
        b.setColor({0.12f, 0.12f, 0.13f, 0.9f});
        b.setRaycastTarget(true);
        // The handler outlives attach, so it copies the command pointer; that pointer stays valid
        // because the callers pass string literals.
        b.setOnClick([this, command] { onButton(command); });
        auto& t = b.add<platform::TextElement>("glyph");
        t.setRaycastTarget(false);
        t.setAnchors({0, 0}, {1, 1});
        t.setSizeDelta({0, 0});
        t.setFontSize(18);
        t.setColor({1, 1, 1, 0.95f});
        t.setAlignment({platform::HorizontalAlignment::Center, platform::VerticalAlignment::Middle});
        t.setText(glyph);
        return &b;
    };
    m_backButton = paging("back", "<", 0, "back");
    m_nextButton = paging("next", ">", 1, "next");
    if (auto* layoutView = object().getComponent<SettingsPage>()) layoutView->element = &pane;
}

// update_menu leaves m_x and m_y at the margin, so they are zeroed after it, not before.
void draw_ui::start() {
    update_menu();
    m_x = m_y = 0;
    m_direction = 0;
}

void draw_ui::frameStep() {
    platform::SceneObject* buffer = scene().find("buffer");
    bufferTemp* engine = buffer ? buffer->getComponent<bufferTemp>() : nullptr;
    // The captions of the button rows follow the brush and the settings.
    if (engine)
        for (ui_group* row : m_rows)
            if (row->kind() != RowKind::Slider)
                if (auto text = rowCaption(*engine, row->object().name())) row->setButtonText(*text);
    followHover();
    platform::Input& input = platform::input();
    if (input.keyDown(platform::Key::Escape)) {
        // The page is now due for destruction, so the wheel must not page it any more in this
        // frame.
        close();
        return;
    }
    // The wheel over the page turns its pages instead of zooming the canvas.
    if (m_element && input.wheelDelta() != 0 && m_element->screenRect().contains(input.mousePosition())) {
        if (engine) engine->m_wheelPending = 0;
        // Clearing the cooldown lets each wheel movement turn a page, where a quick second tap on
        // a button would be dropped.
        m_direction = 0;
        onButton(input.wheelDelta() < 0 ? "next" : "back");
    }
}

void draw_ui::followHover() {
    if (!m_element) return;
    const platform::Vec2 at = platform::input().mousePosition();
    platform::ButtonElement* over = nullptr;
    ui_group* overRow = nullptr;
    // The last match wins, so the buttons of a row, tried after the paging buttons, take
    // precedence. The cast turns null and elements that are not buttons into null, which are
    // skipped.
    auto consider = [&](platform::Element* e, ui_group* row) {
        auto* b = dynamic_cast<platform::ButtonElement*>(e);
        if (b && b->activeInHierarchy() && b->screenRect().contains(at)) {
            over = b;
            overRow = row;
        }
    };
    consider(m_backButton, nullptr);
    consider(m_nextButton, nullptr);
    for (ui_group* row : m_rows) {
        platform::Element* e = row->element();
        if (!e || !e->activeInHierarchy() || !e->screenRect().contains(at)) continue;
        for (const char* part : {"button", "info", "left", "right"}) consider(e->findChild(part), row);
        // The pointer may be on a row but on none of its buttons; the row still counts as hovered,
        // so its tooltip can appear.
        if (!over || overRow != row) overRow = row;
    }
    if (over != m_hovered) {
        // The old button gets its saved colour back before the new one's is saved. Brightening
        // adds 0.12 to alpha with a cap of 1, so 0.9 becomes 1.
        if (m_hovered) m_hovered->setColor(m_hoveredColour);
        m_hovered = over;
        if (over) {
            m_hoveredColour = over->color();
            platform::Color c = m_hoveredColour;
            c.a = std::min(1.0f, c.a + 0.12f);
            over->setColor(c);
        }
    }
    if (overRow != m_hoveredRow) {
        m_hoveredRow = overRow;
        if (m_tooltip) m_tooltip->setActive(false);
        // Moving to another row cancels the pending tooltip and starts the wait afresh; leaving
        // the rows only cancels it.
        if (platform::DelayedCalls* calls = platform::currentDelayedCalls()) {
            calls->cancel(this, "tooltip");
            if (overRow) calls->schedule(this, "tooltip", 0.6, [this] { showTooltip(); });
        }
    }
}

void draw_ui::showTooltip() {
    if (!m_hoveredRow || !m_element) return;
    // Built on first use and kept as a child of the pane; later calls only change its text, size
    // and place.
    if (!m_tooltip) {
        auto& tip = m_element->add<platform::ImageElement>("tooltip");
        tip.setRaycastTarget(false);
        tip.setColor({0.05f, 0.05f, 0.06f, 0.92f});
        tip.setPivot({0, 1});
        tip.setAnchors({0, 0}, {0, 0});
        auto& text = tip.add<platform::TextElement>("text");
        text.setRaycastTarget(false);
        text.setAnchors({0, 0}, {1, 1});
        text.setSizeDelta({-8, 0});
        text.setFontSize(15);
        text.setColor({1, 1, 1, 1});
        text.setAlignment({platform::HorizontalAlignment::Center, platform::VerticalAlignment::Middle});
        text.setWrap(platform::TextWrap::NoWrap);
        m_tooltip = &tip;
    }
    const std::string text = m_hoveredRow->tooltip();
    if (auto* label = dynamic_cast<platform::TextElement*>(m_tooltip->findChild("text"))) label->setText(text);
    // Estimates the width from the text's length in bytes instead of measuring it: 10 bytes give 9
    // * 10 + 16 = 106, and short names get at least 60.
    m_tooltip->setSizeDelta({std::max(60.0f, 9.0f * static_cast<float>(text.size()) + 16), 26});
    m_tooltip->setActive(true);
    // Rows added to the pane after the tooltip would otherwise come later among its siblings and
    // could cover it.
    m_tooltip->setAsLastSibling();
    // Just below and right of the pointer, as desktop tooltips sit.
    m_tooltip->setScreenPosition(platform::input().mousePosition() + platform::Vec2{12, -18});
}

// Counting in fixed steps makes the length of the cooldown independent of the frame rate.
void draw_ui::fixedStep() {
    if (m_direction > 0) --m_direction;
}

void draw_ui::onDestroy() {
    // The scheduled tooltip call captures this, so it has to be cancelled before the page goes.
    if (platform::DelayedCalls* calls = platform::currentDelayedCalls()) calls->cancelAll(this);
    for (ui_group* row : m_rows)
        if (!row->object().destroyPending()) scene().destroy(&row->object());
    m_rows.clear();
    if (m_img) scene().destroy(m_img);
    m_img = nullptr;
    if (m_backdropElement) m_backdropElement->destroy();
    // The paging buttons and the tooltip were added under the pane and have no separate cleanup
    // here; the backdrop lies beside the pane and needs its own.
    if (m_element) m_element->destroy();
    m_element = nullptr;
    m_backdropElement = nullptr;
}

// [SECTION] Templates ---------------------------------------------------------------------------

namespace {

// Puts the page, its layout view and its material feeder on one object. attach looks the other two
// up by type when it first runs, so all three have to be there before the first row is added or
// the page starts.
platform::SceneObject& settingsPage(platform::Scene& scene, platform::Transform* parent, const char* name, int pageSize,
                                    int pageWidth) {
    platform::SceneObject& o = scene.create(name, parent);
    auto& page = o.addComponent<draw_ui>();
    page.pageSize = pageSize;
    page.pageWidth = pageWidth;
    page.m_mat = makeUiMaterial(scene, kOverlayPaneProgram);
    auto& view = o.addComponent<SettingsPage>();
    view.pageSize = pageSize;
    view.pageWidth = pageWidth;
    auto& feeder = o.addComponent<config_mat>();
    feeder.m_scale = 0.12f;
    return o;
}

// Makes a bare object: the kind stored here is what onSet reads to decide which elements the
// ui_group builds.
platform::SceneObject& rowTemplate(platform::Scene& scene, platform::Transform* parent, const char* name,
                                   RowKind kind) {
    platform::SceneObject& o = scene.create(name, parent);
    o.addComponent<RowTemplate>().kind = kind;
    o.addComponent<ui_group>();
    return o;
}

}  // namespace

// The row names have to match the defaults in m_slider_pre and m_button_pre and the literal in
// onSet, since rows are made by looking these names up. The two numbers of a page are rows per
// column and columns, so "Image_ui_width" shows 4 * 2 = 8 rows at a time.
void registerSettingsTemplates(platform::Scene& scene) {
    scene.registerTemplate("Image_ui", [](platform::Scene& s, platform::Transform* p) -> platform::SceneObject& {
        return settingsPage(s, p, "Image_ui", 6, 1);
    });
    scene.registerTemplate("Image_ui_width", [](platform::Scene& s, platform::Transform* p) -> platform::SceneObject& {
        return settingsPage(s, p, "Image_ui_width", 4, 2);
    });
    scene.registerTemplate("Image_ui_layer", [](platform::Scene& s, platform::Transform* p) -> platform::SceneObject& {
        return settingsPage(s, p, "Image_ui_layer", 6, 1);
    });
    scene.registerTemplate("Image_ui_slider", [](platform::Scene& s, platform::Transform* p) -> platform::SceneObject& {
        return rowTemplate(s, p, "Image_ui_slider", RowKind::Slider);
    });
    scene.registerTemplate("Image_ui_button", [](platform::Scene& s, platform::Transform* p) -> platform::SceneObject& {
        return rowTemplate(s, p, "Image_ui_button", RowKind::Button);
    });
    scene.registerTemplate("Button (Legacy) 1",
                           [](platform::Scene& s, platform::Transform* p) -> platform::SceneObject& {
                               return rowTemplate(s, p, "Button (Legacy) 1", RowKind::Button);
                           });
    scene.registerTemplate("button_group", [](platform::Scene& s, platform::Transform* p) -> platform::SceneObject& {
        return rowTemplate(s, p, "button_group", RowKind::ButtonGroup);
    });
    registerWebNoteTemplate(scene);
}

}  // namespace gesso
