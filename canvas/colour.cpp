// The current colour and the screen's layout: the colour handlers of the overlay colour panel,
// the refill of the two current-colour buffers, relist_ui and the settings-page placement,
// which the interface's ScreenLayout carries out.
//
// [SECTION] Refill and relist_ui
// [SECTION] Colour handlers
// [SECTION] The colour plane shown and hidden
// [SECTION] Layout calls of start-up and the pointer step

#include "canvas/buffer_temp.h"

#include <charconv>
#include <cmath>

#include "canvas/colour_model.h"
#include "canvas/screen_layout.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/overlay/image_element.h"
#include "platform/overlay/overlay.h"
#include "platform/scene/scene.h"

namespace gesso {

namespace {

ScreenLayout* layoutOf(bufferTemp& engine) { return engine.object().getComponent<ScreenLayout>(); }

}  // namespace

// [SECTION] Refill and relist_ui ----------------------------------------------------------------

void bufferTemp::refillColour(platform::Color c) {
    fillTarget(colorBuffer.get(), c);
    fillTarget(m_colorBuffer.get(), c);
    pushBrushColour();
}

// The dab material of this build takes the brush colour from the colour buffers alone; a program
// that declares "_Color" gets it too.
void bufferTemp::pushBrushColour() {
    if (mat && mat->hasProperty("_Color")) mat->setColor("_Color", m_color);
}

void bufferTemp::relist_ui() {
    if (draw_image > 0) return;
    // A colour sampled from an image lives in the buffers only: refilling them with the plain
    // colour would throw the sample away at the first refresh after the pick.
    if (m_useImage < 1)
        refillColour(m_color);
    else
        pushBrushColour();
    const platform::Vec3 hsv = rgbToHsv(m_color);
    for (const char* name : {"_index", "_plane"})
        if (PointerReceiver* alternative = receiverOf(scene().find(name))) {
            alternative->setHsv(hsv);
            alternative->relist(0);
        }
    if (ScreenLayout* layout = layoutOf(*this)) layout->layoutScreen(*this);
}

void bufferTemp::put_menu(platform::SceneObject* image, int type) {
    if (!image) return;
    if (ScreenLayout* layout = layoutOf(*this)) layout->putMenu(*this, image, type);
}

platform::SceneObject* bufferTemp::config_menu(platform::SceneObject* /*image*/, int type) {
    ScreenLayout* layout = layoutOf(*this);
    return layout ? layout->configMenu(*this, type) : nullptr;
}

// [SECTION] Colour handlers ------------------------------------------------------------------------

void bufferTemp::setColourChannel(float platform::Color::*channel, float v) {
    m_color.*channel = v;
    refillColour(m_color);
    m_useImage = 0;
    relist_ui();
}

void bufferTemp::OnColor_r(float v) { setColourChannel(&platform::Color::r, v); }
void bufferTemp::OnColor_g(float v) { setColourChannel(&platform::Color::g, v); }
void bufferTemp::OnColor_b(float v) { setColourChannel(&platform::Color::b, v); }

void bufferTemp::OnColor_a(float v) {
    // Opacity alone: the brush takes it at once, the swatch at the next refresh.
    m_color.a = v;
    refillColour(m_color);
}

std::optional<float> bufferTemp::channelFromText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    // An 8-bit channel: 0..255, in steps of 1/256.
    if (value < 0 || value > 255) return std::nullopt;
    return value / 256.0f;
}

bool bufferTemp::setChannelFromText(float platform::Color::*channel, const std::string& text) {
    const std::optional<float> v = channelFromText(text);
    if (!v) return false;
    m_color.*channel = *v;
    m_useImage = 0;
    relist_ui();
    return true;
}

bool bufferTemp::on_r_value(const std::string& text) { return setChannelFromText(&platform::Color::r, text); }
bool bufferTemp::on_g_value(const std::string& text) { return setChannelFromText(&platform::Color::g, text); }
bool bufferTemp::on_b_value(const std::string& text) { return setChannelFromText(&platform::Color::b, text); }

void bufferTemp::OnColor(const platform::ImageElement& button) {
    m_color = button.color();
    refillColour(m_color);
    if (platform::Overlay* overlay = platform::currentOverlay())
        if (auto* shown = dynamic_cast<platform::ImageElement*>(overlay->find("colorShow"))) shown->setColor(m_color);
    m_useImage = 0;
    relist_ui();
}

void bufferTemp::OnButton_str(const platform::ImageElement& button, const std::string& /*text*/) {
    m_color = button.color();
    refillColour(m_color);
}

// [SECTION] The colour plane shown and hidden ------------------------------------------------------

void bufferTemp::toggleColourPlane() {
    if (!scene().find("plane")) return;
    m_useImage = 0;
    const bool wasShown = showColors != 0;
    showColors = wasShown ? 0 : 1;
    if (ScreenLayout* layout = layoutOf(*this)) layout->placeColourPlane(*this, !wasShown);
}

void bufferTemp::toggleInterface() {
    ScreenLayout* layout = layoutOf(*this);
    if (!layout) return;
    // The picker closes with the panels.
    if (showColors != 0 && layout->interfaceShown()) toggleColourPlane();
    layout->showInterface(*this, !layout->interfaceShown());
    relist_ui();
}

void bufferTemp::swapColourPanels() {
    if (ScreenLayout* layout = layoutOf(*this)) layout->swapColourPanels(*this);
    relist_ui();
}

// [SECTION] Layout calls of start-up and the pointer step -------------------------------------------

void bufferTemp::layoutFixedPanels() {
    if (ScreenLayout* layout = layoutOf(*this)) layout->layoutStartupPanels(*this);
}

// The swatch is placed by every full layout; at start-up it only needs the colour.
void bufferTemp::layoutColourSwatch() {
    if (ScreenLayout* layout = layoutOf(*this)) layout->showEngineColour(*this);
}

void bufferTemp::showBrushColour() {
    if (ScreenLayout* layout = layoutOf(*this)) layout->showEngineColour(*this);
}

void bufferTemp::hideColourPlane() {
    platform::SceneObject* plane = scene().find("plane");
    if (!plane) return;
    showColors = 0;
    PointerReceiver* receiver = receiverOf(plane);
    if (receiver && receiver->mouse_t >= 1) return;
    const float height = receiver ? receiver->extent().y : 0;
    const platform::ScreenInfo& screen = platform::screen();
    plane->transform().setPosition(
        {-100, screenYtoGame(static_cast<float>(screen.height)) - 2.4f * m_ui_width - 0.5f * height - screen_rect.y,
         0.1f});
}

}  // namespace gesso
