/*
 * Builds an overlay panel that edits the canvas engine's current colour. The engine owns that
 * colour: sliders, number fields, palette and recent swatches pass their values to its handlers,
 * and in each shown frame syncControls copies the engine's colour back into the controls.
 * frameStep drives this: it builds the panel if start could not, records the colour of a starting
 * stroke, then shows, places and syncs the panel. place and syncControls use the element pointers
 * unchecked, so build has to succeed before them.
 */
#include "ui/picker/colour_panel.h"

#include <algorithm>
#include <cmath>

#include "canvas/buffer_temp.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/overlay/button_element.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/slider_element.h"
#include "platform/overlay/text_element.h"
#include "platform/overlay/text_field_element.h"
#include "platform/scene/scene.h"
#include "ui/layout/main_layout.h"
#include "ui/panels/ui_touch.h"
#include "ui/picker/ui_plane.h"
#include "ui/strings/strings.h"

namespace gesso {

using platform::Color;

namespace {

constexpr Color kPaneColour{0.08f, 0.08f, 0.09f, 0.88f};
constexpr Color kTextColour{1, 1, 1, 1};
constexpr Color kFieldColour{1, 1, 1, 0.12f};
// The palette's 24 colours fill three rows of eight, and place leaves room for just those three
// above the recent colours. The recent ones share a single row, so kRecentCount has to stay within
// this number.
constexpr int kColumns = 8;
// Rows: preview, four sliders, three palette rows, one row of recent colours, and the button.
constexpr float kRows = 10.5f;

}  // namespace

const std::vector<PaletteColour>& painterPalette() {
    static const std::vector<PaletteColour> palette = {
        {"Titanium White", {0.96f, 0.96f, 0.94f}},   {"Zinc White", {0.92f, 0.93f, 0.93f}},
        {"Naples Yellow", {0.98f, 0.85f, 0.55f}},    {"Yellow Ochre", {0.80f, 0.60f, 0.22f}},
        {"Raw Sienna", {0.72f, 0.45f, 0.20f}},       {"Burnt Sienna", {0.54f, 0.21f, 0.10f}},
        {"Raw Umber", {0.45f, 0.34f, 0.22f}},        {"Burnt Umber", {0.36f, 0.22f, 0.13f}},
        {"Cadmium Lemon", {1.00f, 0.93f, 0.10f}},    {"Cadmium Yellow", {1.00f, 0.80f, 0.00f}},
        {"Cadmium Orange", {1.00f, 0.50f, 0.05f}},   {"Cadmium Red Light", {0.93f, 0.22f, 0.10f}},
        {"Cadmium Red", {0.80f, 0.08f, 0.07f}},      {"Alizarin Crimson", {0.60f, 0.05f, 0.15f}},
        {"Quinacridone Rose", {0.85f, 0.20f, 0.45f}}, {"Cobalt Violet", {0.55f, 0.30f, 0.60f}},
        {"Ultramarine Blue", {0.12f, 0.15f, 0.62f}}, {"Cobalt Blue", {0.00f, 0.28f, 0.67f}},
        {"Cerulean Blue", {0.16f, 0.48f, 0.75f}},    {"Prussian Blue", {0.00f, 0.19f, 0.33f}},
        {"Viridian", {0.00f, 0.51f, 0.42f}},         {"Sap Green", {0.31f, 0.45f, 0.14f}},
        {"Terre Verte", {0.45f, 0.55f, 0.45f}},      {"Ivory Black", {0.09f, 0.08f, 0.08f}},
    };
    return palette;
}

// Rounds the channel times 256 and holds it within 0 to 255: 0.5 gives 128, while 1.0 gives 256
// and is cut to 255.
std::string ColourPanel::channelText(float channel) {
    const long v = std::lround(channel * 256);
    return std::to_string(std::clamp(v, 0L, 255L));
}

// Looked up anew on each call, so no engine pointer is kept between frames. The result is nullptr
// when the object or its component is absent, and the callers then return without a change.
bufferTemp* ColourPanel::engine() const {
    platform::SceneObject* o = scene().find("buffer");
    return o ? o->getComponent<bufferTemp>() : nullptr;
}

// Opacity is dropped first, so one paint used at alpha 0.3 and at 0.8 makes a single entry. A
// colour already listed moves to the front instead of appearing twice, and a ninth distinct colour
// pushes the oldest out.
void ColourPanel::remember(Color c) {
    c.a = 1;
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), c), m_recent.end());
    m_recent.insert(m_recent.begin(), c);
    if (m_recent.size() > kRecentCount) m_recent.resize(kRecentCount);
}

void ColourPanel::start() { build(); }

// Takes effect once, as a set m_root makes later calls return. Without an overlay m_root stays
// null and frameStep tries again in the next frame. Positions and sizes are left to place, since
// they depend on the screen.
void ColourPanel::build() {
    platform::Overlay* overlay = platform::currentOverlay();
    if (!overlay || m_root) return;
    platform::Element* canvas = overlay->find("Canvas");
    if (!canvas) canvas = &overlay->addCanvas("Canvas");
    auto& root = canvas->add<platform::ImageElement>("colors_rgb");
    root.setObject(&object());
    root.setColor(kPaneColour);
    root.setRaycastTarget(true);
    // Anchored at the overlay's lower left with the pivot at the panel's own top left, so place
    // can give the left and top edges directly as the position.
    root.setAnchors({0, 0}, {0, 0});
    root.setPivot({0, 1});
    root.setActive(false);
    m_root = &root;

    m_preview = &root.add<platform::ImageElement>("colorShow");
    const char* channelNames[] = {"R", "G", "B", "A"};
    for (int i = 0; i < 4; ++i) {
        auto& label = root.add<platform::TextElement>(std::string("label_") + channelNames[i]);
        label.setText(channelNames[i]);
        label.setColor(kTextColour);
        label.setAlignment({platform::HorizontalAlignment::Center, platform::VerticalAlignment::Middle});
        auto& slider = root.add<platform::SliderElement>(std::string("slider_") + channelNames[i]);
        slider.setRange(0, 1);
        m_sliders[static_cast<std::size_t>(i)] = &slider;
        slider.setOnValueChanged([this, i](float v) {
            // Keeps a write by syncControls from coming back to the engine as if the painter had
            // moved the slider.
            if (m_syncing) return;
            bufferTemp* e = engine();
            if (!e) return;
            if (i == 0) e->OnColor_r(v);
            if (i == 1) e->OnColor_g(v);
            if (i == 2) e->OnColor_b(v);
            if (i == 3) e->OnColor_a(v);
        });
        if (i == 3) continue;
        auto& field = root.add<platform::TextFieldElement>(std::string("field_") + channelNames[i]);
        field.setColor(kFieldColour);
        field.setTextColor(kTextColour);
        field.setAlignment(platform::HorizontalAlignment::Center);
        field.setCharacterLimit(5);
        field.setOnSubmit([this, i](const std::string& text) { fieldSubmitted(i, text); });
        m_fields[static_cast<std::size_t>(i)] = &field;
    }
    for (const PaletteColour& p : painterPalette()) {
        auto& button = root.add<platform::ButtonElement>(std::string("palette_") + p.name);
        button.setColor(p.colour);
        platform::ButtonElement* self = &button;
        button.setOnClick([this, self] {
            if (bufferTemp* e = engine()) {
                // The opacity stays as the painter set it.
                const float alpha = e->m_color.a;
                // OnColor is given an image element, so a temporary one carries the swatch's red,
                // green and blue together with the opacity in use.
                platform::ImageElement picked;
                Color c = self->color();
                c.a = alpha;
                picked.setColor(c);
                e->OnColor(picked);
            }
        });
        m_palette.push_back(&button);
    }
    for (std::size_t i = 0; i < kRecentCount; ++i) {
        auto& button = root.add<platform::ButtonElement>("recent_" + std::to_string(i));
        button.setColor({0, 0, 0, 0});
        platform::ButtonElement* self = &button;
        button.setOnClick([this, self] {
            bufferTemp* e = engine();
            // The colour is read at the click, because syncControls recolours these buttons as the
            // list changes. Alpha 0 marks a slot that holds no colour yet; remembered colours have
            // alpha 1.
            if (!e || self->color().a <= 0) return;
            platform::ImageElement picked;
            Color c = self->color();
            c.a = e->m_color.a;
            picked.setColor(c);
            e->OnColor(picked);
        });
        m_recentButtons.push_back(&button);
    }
    auto& back = root.add<platform::ButtonElement>("colors_button");
    back.setColor({1, 1, 1, 0.14f});
    back.setOnClick([this] {
        if (bufferTemp* e = engine()) {
            e->m_button_t = 0;
            e->onButton("colors_button");
        }
    });
    auto& backLabel = back.add<platform::TextElement>("colors_button_text");
    backLabel.setText(getString("Colour Plane"));
    backLabel.setColor(kTextColour);
    backLabel.setAlignment({platform::HorizontalAlignment::Center, platform::VerticalAlignment::Middle});
    backLabel.setAnchors({0, 0}, {1, 1});
    backLabel.setSizeDelta({0, 0});
}

void ColourPanel::fieldSubmitted(int channel, const std::string& text) {
    bufferTemp* e = engine();
    if (!e) return;
    bool taken = false;
    if (channel == 0) taken = e->on_r_value(text);
    if (channel == 1) taken = e->on_g_value(text);
    if (channel == 2) taken = e->on_b_value(text);
    // A text that is not a channel value shows the channel as it stands again.
    if (!taken) syncControls(*e);
}

// Runs in every shown frame, so a change of screen or plane size is followed without an event. It
// finds the panel's rectangle in game units, converts it to the screen, then lays the controls out
// from the top left corner.
void ColourPanel::place(bufferTemp& e) {
    const ScreenMetrics m = ScreenMetrics::current(e);
    platform::SceneObject* planeObject = scene().find("plane");
    auto* plane = planeObject ? planeObject->getComponent<ui_touch>() : nullptr;
    const float c = plane ? plane->m_rect.width : 2 * m.u;
    const platform::Vec3 at = MainLayout::shownPlanePosition(m, c);
    // The rectangle matches the plane's shown backdrop: from 0.05c left of and 0.55c above the
    // plane's position, 1.45c wide and 1.65c high. The functions convert positions and not
    // lengths, so each size is the difference of two converted edges.
    const float left = bufferTemp::gameXtoScreen(at.x - 0.05f * c);
    const float top = bufferTemp::gameYtoScreen(at.y + 0.55f * c);
    const float width = bufferTemp::gameXtoScreen(at.x + (ui_plane::kBackdropWidth - 0.05f) * c) - left;
    const float height = top - bufferTemp::gameYtoScreen(at.y + (0.55f - ui_plane::kShownBackdropHeight) * c);
    m_root->setAnchoredPosition({left, top});
    m_root->setSizeDelta({width, height});
    // A panel 580 wide and 660 high gets a pad of 29, an inner width of 522 and rows of 602 /
    // 10.5, about 57.3. The font is then about 25.8; on a small panel it stops at 11.
    const float pad = 0.05f * width;
    const float row = (height - 2 * pad) / kRows;
    const float inner = width - 2 * pad;
    const float font = std::max(11.0f, 0.45f * row);
    // Here y counts downwards from the panel's top, while the overlay's y grows upwards, hence the
    // minus sign.
    auto placeIn = [&](platform::Element& el, float x, float y, float w, float h) {
        el.setAnchors({0, 1}, {0, 1});
        el.setPivot({0, 1});
        el.setAnchoredPosition({x, -y});
        el.setSizeDelta({w, h});
    };
    placeIn(*m_preview, pad, pad, inner, 0.8f * row);
    for (std::size_t i = 0; i < 4; ++i) {
        const float y = pad + row * static_cast<float>(i + 1);
        // build keeps no pointers to the labels, so these names have to match the ones given
        // there; a label that is not found is passed over.
        const char* names[] = {"label_R", "label_G", "label_B", "label_A"};
        if (auto* label = dynamic_cast<platform::TextElement*>(m_root->findChild(names[i]))) {
            placeIn(*label, pad, y, 0.12f * inner, row);
            label->setFontSize(font);
        }
        placeIn(*m_sliders[i], pad + 0.14f * inner, y + 0.25f * row, 0.58f * inner, 0.5f * row);
        m_sliders[i]->setHandleSize(0.5f * row);
        if (i < 3) {
            placeIn(*m_fields[i], pad + 0.76f * inner, y + 0.1f * row, 0.24f * inner, 0.8f * row);
            m_fields[i]->setFontSize(font);
        }
    }
    // Cells are square and filled row by row: index 10 lands in column 2 of row 1, both counted
    // from 0. A swatch takes 84% of its cell, which leaves 8% on each side as a gap.
    const float cell = inner / kColumns;
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const float x = pad + cell * static_cast<float>(i % kColumns);
        const float y = pad + row * 5.2f + cell * static_cast<float>(i / kColumns);
        placeIn(*m_palette[i], x + 0.08f * cell, y + 0.08f * cell, 0.84f * cell, 0.84f * cell);
    }
    const float recentY = pad + row * 5.4f + cell * 3;
    for (std::size_t i = 0; i < m_recentButtons.size(); ++i)
        placeIn(*m_recentButtons[i], pad + cell * static_cast<float>(i) + 0.08f * cell, recentY + 0.08f * cell,
                0.84f * cell, 0.84f * cell);
    if (auto* back = m_root->findChild("colors_button")) {
        placeIn(*back, pad, height - pad - 0.9f * row, inner, 0.9f * row);
        if (auto* label = dynamic_cast<platform::TextElement*>(back->findChild("colors_button_text")))
            label->setFontSize(font);
    }
}

// A field being edited is left alone, since this runs in each shown frame and would overwrite the
// digits as they are typed. The preview stays opaque whatever the opacity.
void ColourPanel::syncControls(const bufferTemp& e) {
    m_syncing = true;
    const float channels[] = {e.m_color.r, e.m_color.g, e.m_color.b, e.m_color.a};
    for (std::size_t i = 0; i < 4; ++i) m_sliders[i]->setValueWithoutNotify(channels[i]);
    for (std::size_t i = 0; i < 3; ++i)
        if (!m_fields[i]->editing()) m_fields[i]->setText(channelText(channels[i]));
    m_preview->setColor({e.m_color.r, e.m_color.g, e.m_color.b, 1});
    for (std::size_t i = 0; i < m_recentButtons.size(); ++i)
        m_recentButtons[i]->setColor(i < m_recent.size() ? m_recent[i] : Color{0, 0, 0, 0});
    m_syncing = false;
}

// The stroke test comes before the visibility test, so colours are remembered while the panel is
// hidden too. It looks for the step of mouse_t from 0 to 1, so a stroke that stays at 1 for
// several frames is recorded once.
void ColourPanel::frameStep() {
    bufferTemp* e = engine();
    if (!e) return;
    if (!m_root) build();
    if (!m_root) return;
    // A stroke that starts paints with the current colour: it joins the recent ones.
    if (e->mouse_t == 1 && m_lastStroke == 0) remember(e->m_color);
    m_lastStroke = e->mouse_t;
    const bool shown = rgbMode && e->showColors != 0;
    m_root->setActive(shown);
    if (!shown) return;
    place(*e);
    syncControls(*e);
}

}  // namespace gesso
