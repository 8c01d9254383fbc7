/*
 * Builds the overlay elements of a settings row, keeps its label and value current, and turns
 * slider movements and taps into engine changes. build must run before onSet, because onSet writes
 * through the element pointers that build fills and skips the null ones. A slider movement passes
 * through onValue, which stores the value and schedules onSave; onSave then picks the engine field
 * or call by the row's id. Step buttons move the slider and so join the same path, while other
 * commands go straight to the page or the engine. Label, value and pending calls are tied together
 * by m_value, m_id and the delayed-call keys.
 */
#include "ui/settings/ui_group.h"

#include <algorithm>
#include <map>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/overlay/button_element.h"
#include "platform/overlay/slider_element.h"
#include "platform/overlay/text_element.h"
#include "platform/render/light.h"
#include "platform/scene/scene.h"
#include "platform/timing/delayed_calls.h"
#include "ui/strings/strings.h"

namespace gesso {

using platform::Vec2;

namespace {

// Labels of the row ids that the language's table does not hold.
const std::map<std::string, std::string, std::less<>>& fallbackLabels() {
    // Built once, on the first lookup. labelOf consults it after the language's table, so an entry
    // here has no effect for an id that the language already translates.
    static const std::map<std::string, std::string, std::less<>> table = {
        {"size", "尺寸"},
        {"grainRotate", "颗粒角度"},
        {"blendRate", "混合比例"},
        {"sideRate", "颜料挤出"},
        {"rate_a", "混合偏移"},
        {"diluteRate", "稀释度"},
        {"rate_b", "混合尺寸"},
        {"m_paintScale", "笔刷缩放"},
        {"rate_width", "细腻度"},
        {"p", "厚度"},
        {"houdu", "厚度"},
        {"m_useHeightMapDraw", "附着力"},
        {"light", "灯光"},
        {"pressure_scale", "压感缩放"},
        {"m_smoothess", "光滑"},
        {"pressure_start", "压感基础值"},
        {"_metallic", "质感"},
        {"type", "Type"},
        {"_ambient_occlusion", "颜料体积"},
        {"light_button", "灯光 X"},
        {"_paper_ambient", "画布亮度"},
        {"light_button_y", "灯光 Y"},
        {"_paper_grain_scale", "画布缩放"},
        {"rateGroup", "混色"},
        {"_map_scale", "画布颗粒缩放"},
        {"pressureGroup", "随机"},
        {"paperScale", "画布缩放"},
        {"RotateGroup", "笔刷随机"},
        {"grainScale", "颗粒缩放"},
        {"shapeRotate", "旋转"},
        {"grainLight", "颗粒深度"},
        {"shapeScale", "缩放"},
        {"grainType", "颗粒类型"},
        {"paintRotate", "旋转"},
        {"thicknessRate", "覆盖粘度"},
        {"m_drawWidth", "尺寸"},
        {"m_drawWidthStart", "基础尺寸"},
        {"_paintTypeRate", "覆盖通透度"},
    };
    return table;
}

// Adds a text that lets taps through to the element behind it, so a label lying on a button does
// not block that button. With stretched anchors the size delta of -8 leaves 4 units free on the
// left and on the right.
platform::TextElement& addText(platform::Element& parent, const char* name, float size, Vec2 anchorMin, Vec2 anchorMax,
                               platform::TextAlignment alignment, platform::Color colour) {
    auto& text = parent.add<platform::TextElement>(name);
    text.setRaycastTarget(false);
    text.setAnchors(anchorMin, anchorMax);
    text.setPivot({0.5f, 0.5f});
    text.setSizeDelta({-8, 0});
    text.setFontSize(size);
    text.setColor(colour);
    text.setAlignment(alignment);
    text.setWrap(platform::TextWrap::NoWrap);
    return text;
}

constexpr platform::Color kTextColour{1, 1, 1, 0.95f};
constexpr platform::Color kTitleColour{1, 1, 1, 0.6f};
constexpr platform::Color kButtonColour{1, 1, 1, 0.12f};
constexpr platform::Color kStepColour{1, 1, 1, 0.18f};

}  // namespace

// [SECTION] Building ---------------------------------------------------------------------------

void ui_group::build(platform::Element& pane, RowKind kind) {
    // A second call would add a duplicate row to the pane, so the first build stands and later
    // calls do nothing, even with another kind.
    if (m_element) return;
    m_kind = kind;
    const float W = draw_ui::kRowWidth, H = draw_ui::kRowHeight;
    platform::Element& row = pane.add<platform::Element>(object().name());
    row.setAnchors({0, 1}, {0, 1});
    row.setPivot({0, 1});
    row.setSizeDelta({W, H});
    m_element = &row;
    using platform::HorizontalAlignment;
    using platform::VerticalAlignment;
    if (kind == RowKind::Slider) {
        m_text = &addText(row, "label", 17, {0, 0.55f}, {1, 1}, {HorizontalAlignment::Left, VerticalAlignment::Middle},
                          kTextColour);
        // x is 0 for the left button and 1 for the right; used as both anchor and pivot, it pins
        // the button to that edge, and the position then moves it 2 units inwards. The click
        // handler copies the command pointer, which is a string literal here and so outlives this
        // function.
        auto step = [&](const char* name, const char* glyph, float x, const char* command) {
            auto& b = row.add<platform::ButtonElement>(name);
            b.setAnchors({x, 0}, {x, 0});
            b.setPivot({x, 0});
            b.setAnchoredPosition({x == 0 ? 2.0f : -2.0f, 4});
            b.setSizeDelta({26, 26});
            b.setColor(kStepColour);
            // The step buttons act by their own click; the row's id is not sent for them.
            b.setRaycastTarget(true);
            b.setOnClick([this, command] { onButton(command); });
            addText(b, "glyph", 18, {0, 0}, {1, 1}, {HorizontalAlignment::Center, VerticalAlignment::Middle},
                    kTextColour);
            // The cast holds because addText has just created the child of this name as a
            // TextElement.
            static_cast<platform::TextElement*>(b.findChild("glyph"))->setText(glyph);
        };
        step("left", "-", 0, "left");
        step("right", "+", 1, "right");
        auto& slider = row.add<platform::SliderElement>("slider");
        slider.setAnchors({0, 0}, {1, 0});
        slider.setPivot({0.5f, 0});
        slider.setAnchoredPosition({0, 8});
        // On a row 170 wide this leaves a track of 106, centred, with 32 units free at either end.
        // A step button takes 2 to 28 of those, so 4 units separate it from the track.
        slider.setSizeDelta({-64, 18});
        slider.setHandleSize(14);
        slider.setRaycastTarget(true);
        // The handler captures this row; onDestroy removes the element tree that holds it.
        slider.setOnValueChanged([this](float v) { onValue(v); });
        m_slider = &slider;
        return;
    }
    auto& button = row.add<platform::ButtonElement>("button");
    button.setColor(kButtonColour);
    // This button gets the row's object instead of a click handler of its own, unlike the step and
    // info buttons.
    button.setObject(&object());
    button.setRaycastTarget(true);
    m_button = &button;
    button.setAnchors({0, 0.05f}, {1, 0.95f});
    button.setSizeDelta({0, 0});
    // The two button kinds use the text pointers the other way round. In a group m_text is the
    // small title and m_buttonText the large caption; in a plain button row m_buttonText is the
    // title and m_text the caption. onSet, onSetText and setButtonText depend on this.
    if (kind == RowKind::ButtonGroup) {
        // The details of the group (its own page) open from the button at the row's end.
        button.setAnchors({0, 0.05f}, {0.78f, 0.95f});
        auto& info = row.add<platform::ButtonElement>("info");
        info.setAnchors({0.8f, 0.05f}, {1, 0.95f});
        info.setSizeDelta({0, 0});
        info.setColor(kButtonColour);
        info.setRaycastTarget(true);
        info.setOnClick([this] { onButton("info"); });
        addText(info, "glyph", 18, {0, 0}, {1, 1}, {HorizontalAlignment::Center, VerticalAlignment::Middle},
                kTextColour)
            .setText("...");
        // The group's title above, the button's own text (the texture's name) below it.
        m_text = &addText(button, "title", 13, {0, 0.62f}, {1, 1},
                          {HorizontalAlignment::Center, VerticalAlignment::Middle}, kTitleColour);
        m_buttonText = &addText(button, "text", 18, {0, 0}, {1, 0.7f},
                                {HorizontalAlignment::Center, VerticalAlignment::Middle}, kTextColour);
    } else {
        m_buttonText = &addText(button, "title", 13, {0, 0.62f}, {1, 1},
                                {HorizontalAlignment::Center, VerticalAlignment::Middle}, kTitleColour);
        m_text = &addText(button, "text", 18, {0, 0}, {1, 1}, {HorizontalAlignment::Center, VerticalAlignment::Middle},
                          kTextColour);
    }
}

// [SECTION] Set-up and labels --------------------------------------------------------------------

void ui_group::onSet(bufferTemp* engine, const std::string& id, float value, float start, float end,
                     const std::string& templateName, const std::string& title) {
    m_info = engine;
    m_id = id;
    m_start = start;
    m_end = end;
    m_button_pre = templateName;
    m_title = title;
    // onSetText replaces the raw id at once with the title or label.
    if (m_text) m_text->setText(id);
    onSetText();
    m_value = value;
    if (m_buttonText) {
        if (m_kind == RowKind::Button) {
            // The title line of a button row: its title, localised; none without one.
            m_buttonText->setText(title.empty() ? std::string() : getString(title));
            // With a title the caption keeps to the lower 70% of the button, leaving room above;
            // without one it is centred over the full height.
            if (m_text) m_text->setAnchors({0, 0}, {1, title.empty() ? 1.0f : 0.7f});
        } else if (!title.empty()) {
            // A group's caption starts out as its title and stays so until setButtonText supplies
            // another text.
            m_buttonText->setText(getString(title));
        }
    }
    // The slider works in fractions of m_end: a value of 3 with an end of 4 puts it at 0.75, and
    // onValue turns that back into 3. An end of 0 would divide by zero, so the slider is then left
    // alone.
    if (m_slider && end != 0) m_slider->setValue(value / end);
}

std::string ui_group::labelOf(const std::string& id) {
    std::string text = getString(id);
    // Getting the id itself back is taken to mean that the language has no text for it. An id
    // missing from the fallback table too is returned unchanged, which tooltip relies on.
    if (text == id)
        if (auto f = fallbackLabels().find(id); f != fallbackLabels().end()) text = f->second;
    return text;
}

std::string ui_group::tooltip() const {
    if (!m_title.empty()) return getString(m_title);
    std::string label = labelOf(m_id);
    // A label equal to the id means that no name was found, so the text on display is preferred if
    // there is one.
    if (label == m_id && m_text && !m_text->text().empty()) label = m_text->text();
    return label;
}

// Also runs as the delayed "label" call, which removes the number that showValue appended.
void ui_group::onSetText() {
    if (!m_text) return;
    // A button group's label is its title (the button shows the current texture); a plain
    // button row's text is its caption, which the page refreshes.
    if (m_kind == RowKind::ButtonGroup && !m_title.empty()) {
        m_text->setText(getString(m_title));
        return;
    }
    m_text->setText(labelOf(m_id));
}

void ui_group::setButtonText(const std::string& text) {
    // Picks the large caption, which is a different pointer in each button kind. On a slider row
    // this is the label itself.
    platform::TextElement* target = m_kind == RowKind::ButtonGroup ? m_buttonText : m_text;
    if (target && target->text() != text) target->setText(text);
}

void ui_group::showValue() {
    if (m_text) m_text->setText(labelOf(m_id) + " " + bufferTemp::twoDecimals(m_value));
}

// [SECTION] Slider and taps ----------------------------------------------------------------------

void ui_group::fixedStep() {
    // The count stops at the limit, and nothing in this class sets it back, so a later onSet gets
    // no new settling period.
    if (m_load_t < kSettleSteps) ++m_load_t;
}

void ui_group::onValue(float position) {
    // Stored even while the row settles; that phase holds back just the display and the scheduled
    // calls. With an end of 2, position 0.25 gives 0.5.
    m_value = m_end * position;
    if (m_load_t < kSettleSteps) return;
    showValue();
    // The keys let a further movement push both calls back, so a drag is applied once, after it
    // rests. Both callbacks use this row and must be cancelled before it goes.
    if (platform::DelayedCalls* calls = platform::currentDelayedCalls()) {
        calls->schedule(this, "label", kApplyDelay, [this] { onSetText(); });
        calls->schedule(this, "apply", kApplyDelay, [this] { onSave(); });
    }
}

bufferTemp* ui_group::engine() {
    // Falls back to the scene object "buffer" when onSet gave no engine, and keeps the result. It
    // can still return null, which callers must check.
    if (!m_info)
        if (platform::SceneObject* buffer = scene().find("buffer")) m_info = buffer->getComponent<bufferTemp>();
    return m_info;
}

void ui_group::onButton(const std::string& c_str) {
    bufferTemp* e = engine();
    if (c_str == "right" || c_str == "left") {
        // The inner max keeps the upper bound from falling below 0, since std::clamp needs ordered
        // bounds. With an end of 1, a step right from 0.995 stops at 1.
        m_value = std::clamp(m_value + (c_str == "right" ? 0.01f : -0.01f), 0.0f, std::max(m_end, 0.0f));
        // The slider follows, and its change is applied as a drag's would be.
        if (m_slider && m_end != 0) m_slider->setValue(m_value / m_end);
        showValue();
    } else if (c_str == "next" || c_str == "back") {
        if (draw_ui* page = pageOf(object())) page->onButton(c_str);
    } else if (c_str == "info") {
        // A row with id "rateGroup" sends "rateGroup_info".
        if (e) e->onButton(m_id + "_info");
    } else if (e) {
        e->onButton(c_str);
    }
    // Uses the same key as onValue but a longer delay, and comes after the slider was moved, so a
    // stepped value stays readable for two seconds instead of half a second.
    if (platform::DelayedCalls* calls = platform::currentDelayedCalls())
        calls->schedule(this, "label", kLabelDelay, [this] { onSetText(); });
}

// [SECTION] Applying a value ---------------------------------------------------------------------

void ui_group::onSave() {
    bufferTemp* e = engine();
    // Without an engine the change is not applied, though m_value keeps it.
    if (!e) return;
    data_info& B = e->m_info;
    SysInfo& S = e->m_sysInfo;
    const float v = m_value;
    const std::string& id = m_id;
    auto show = [e] { e->onButton("show_image"); };
    auto save = [e] { e->onButton("saveSystemInfo"); };
    // The brush fields that a row of the same name sets.
    static const std::map<std::string, float data_info::*, std::less<>> brushFields = {
        {"grainScale", &data_info::m_grainScale},
        {"grainLight", &data_info::m_grainLight},
        {"shapeRotate", &data_info::m_shapeRotate},
        {"grainRotate", &data_info::m_grainRotate},
        {"paintRotate", &data_info::m_paintRotate},
        {"p", &data_info::p},
        {"m_paintScale", &data_info::m_paintScale},
        {"m_drawWidth", &data_info::m_drawWidth},
        {"m_drawWidthStart", &data_info::m_drawWidthStart},
        {"m_useHeightMapDraw", &data_info::m_useHeightMapDraw},
        {"shapeScale", &data_info::m_shapeScale},
        {"m_shapeScale", &data_info::m_shapeScale},
        {"_paintTypeRate", &data_info::_paintTypeRate},
        {"blendRate", &data_info::y},
        {"rate_a", &data_info::m_rate_a},
        {"rate_b", &data_info::m_rate_b},
        {"rate_width", &data_info::m_rate_width},
    };
    if (id == "size") {
        // The brush size is a whole number, so it cannot go through the table of float members
        // below.
        B.size = bufferTemp::integerPart(v);
    } else if (auto f = brushFields.find(id); f != brushFields.end()) {
        // Writes through the pointer to member found in the table. A new float setting that needs
        // just a refresh can be added there without another branch.
        B.*(f->second) = v;
        show();
    } else if (id == "blendGroup") {
        B.y = v;
        // One slider drives three blend settings in fixed proportions: 0.8 gives y 0.8, m_rate_a
        // 0.52 and m_rate_width 0.504.
        B.m_rate_a = v * 0.65f;
        B.m_rate_width = v * 0.63f;
        show();
    } else if (id == "pressureGroup") {
        // The thresholds are exclusive and build on one another: 0.5 switches on the shape type
        // alone, 0.7 both, and exactly 0.3 neither.
        if (v > 0.3f) B.m_shapePressureType = 1;
        if (v > 0.6f) B.m_grainPressureType = 1;
        show();
    } else if (id == "RotateGroup") {
        B.m_shapeRotate = v;
        B.m_paintRotate = v * 0.6f;
        show();
    } else if (id == "sideRate" || id == "diluteRate" || id == "thicknessRate") {
        if (id == "sideRate") e->onSide(v);
        if (id == "diluteRate") e->onDiluteRate(v);
        if (id == "thicknessRate") B.thicknessRate = v;
        // These three settings also need a redraw, which comes before the image is shown so that
        // the new value is in it.
        e->reDraw(0);
        show();
    } else if (id == "paperScale" || id == "_ambient_occlusion" || id == "_paper_grain_scale" || id == "_map_scale" ||
               id == "_paper_ambient") {
        // The engine tells these rows apart itself, so it is given the id along with the value.
        e->onPaperRow(id, v);
    } else if (id == "light") {
        e->OnColor_light(v);
    } else if (id == "m_smoothess") {
        e->onPaperMat_smoothess(v);
    } else if (id == "_metallic") {
        e->onPaperMat_metallic(v);
    } else if (id == "pressure_scale" || id == "pressure_start") {
        (id == "pressure_scale" ? S.pressure_scale : S.pressure_start) = v;
        save();
    } else if (id == "light_button" || id == "light_button_y") {
        e->onLightRow(id, v);
    }
}

void ui_group::onDestroy() {
    // Pending calls hold a pointer to this row and would run on a destroyed object if they were
    // left scheduled.
    if (platform::DelayedCalls* calls = platform::currentDelayedCalls()) calls->cancelAll(this);
    if (m_element) m_element->destroy();
    m_element = nullptr;
}

}  // namespace gesso
