#pragma once

// The overlay colour panel, the plane's alternative: red, green, blue and opacity sliders, the
// three channels as numbers (0..255), a palette of painter's colours and the last eight colours
// painted with. It takes the plane's place on the screen while the picker is shown in its mode;
// every control goes through the canvas engine's colour handlers.

#include <array>
#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"

namespace platform {
class Element;
class ImageElement;
class SliderElement;
class TextFieldElement;
class TextElement;
}  // namespace platform

namespace gesso {

class bufferTemp;

struct PaletteColour {
    const char* name;
    platform::Color colour;
};
// The painter's palette, in the order it is shown: whites and blacks, earths, yellows and
// oranges, reds, blues, greens and violets.
const std::vector<PaletteColour>& painterPalette();

class ColourPanel : public platform::Component {
public:
    static constexpr std::size_t kRecentCount = 8;

    void start() override;
    void frameStep() override;

    // Shown in place of the plane (true) or not.
    bool rgbMode = false;
    // The colours last painted with, the newest first.
    const std::vector<platform::Color>& recent() const { return m_recent; }
    void remember(platform::Color c);
    // The panel's root element, or nullptr before start.
    platform::Element* root() const { return m_root; }
    // A number field's text for a channel: the channel in 256ths, at most 255.
    static std::string channelText(float channel);

private:
    bufferTemp* engine() const;
    void build();
    void place(bufferTemp& engine);
    void syncControls(const bufferTemp& engine);
    void fieldSubmitted(int channel, const std::string& text);

    platform::Element* m_root = nullptr;
    platform::ImageElement* m_preview = nullptr;
    std::array<platform::SliderElement*, 4> m_sliders{};
    std::array<platform::TextFieldElement*, 3> m_fields{};
    std::vector<platform::ImageElement*> m_palette;
    std::vector<platform::ImageElement*> m_recentButtons;
    std::vector<platform::Color> m_recent;
    int m_lastStroke = 0;
    bool m_syncing = false;
};

}  // namespace gesso
