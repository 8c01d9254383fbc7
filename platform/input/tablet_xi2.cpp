#include "platform/input/tablet_xi2.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The words of a device name, lowered: "Wacom Intuos Pen (0x8a2b) eraser" -> wacom, intuos,
// pen, 0x8a2b, eraser.
std::vector<std::string> nameWords(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

bool hasWord(const std::vector<std::string>& words, std::string_view w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

// An axis by its label; drivers agree on the labels but not always on their case.
std::optional<Xi2Valuator> findAxis(const Xi2Device& device, std::string_view label) {
    const std::string wanted = lowered(label);
    for (const Xi2Valuator& v : device.valuators)
        if (lowered(v.label) == wanted && v.max > v.min) return v;
    return std::nullopt;
}

bool isTouchDevice(const Xi2Device& device, const std::vector<std::string>& words) {
    if (device.touchClass || lowered(device.toolType) == "touch") return true;
    return hasWord(words, "touchscreen") || hasWord(words, "finger");
}

// A device that a painter would take for a tablet, so that leaving it a mouse is worth saying.
bool looksLikeTablet(const Xi2Device& device, const std::vector<std::string>& words) {
    const std::string tool = lowered(device.toolType);
    if (tool == "stylus" || tool == "eraser") return true;
    return hasWord(words, "pen") || hasWord(words, "stylus") || hasWord(words, "eraser") || hasWord(words, "tablet");
}

double clamped(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// 0..1 over the axis's own range.
float unitOf(const Xi2Valuator& axis, double value) {
    return static_cast<float>(clamped((value - axis.min) / (axis.max - axis.min), 0, 1));
}

// -1..1 over the axis's own range, 0 at its middle (a range of -64..63 has its middle at -0.5).
float signedUnitOf(const Xi2Valuator& axis, double value) {
    const double middle = (axis.min + axis.max) / 2;
    const double half = (axis.max - axis.min) / 2;
    return static_cast<float>(clamped((value - middle) / half, -1, 1));
}

}  // namespace

Xi2DeviceKind classifyXi2Device(const Xi2Device& device) {
    if (device.use == Xi2DeviceUse::MasterPointer || device.use == Xi2DeviceUse::MasterKeyboard ||
        device.use == Xi2DeviceUse::SlaveKeyboard)
        return Xi2DeviceKind::Other;
    const std::vector<std::string> words = nameWords(device.name);
    if (isTouchDevice(device, words)) return Xi2DeviceKind::Touch;
    if (!findAxis(device, "Abs Pressure")) return Xi2DeviceKind::Mouse;
    // The wacom driver says so in a property; libinput and the older drivers name the device
    // "... Eraser" or "... Pen (0x...) eraser".
    if (lowered(device.toolType) == "eraser" || hasWord(words, "eraser")) return Xi2DeviceKind::Eraser;
    return Xi2DeviceKind::Pen;
}

void TabletTranslator::setWindowSpace(int heightPixels, float pixelScale) {
    m_heightPixels = heightPixels;
    m_pixelScale = pixelScale > 0 ? pixelScale : 1;
}

TabletTranslator::DeviceChange TabletTranslator::setDevices(const std::vector<Xi2Device>& devices) {
    DeviceChange change;
    std::map<int, Tablet> tablets;
    for (const Xi2Device& device : devices) {
        const Xi2DeviceKind kind = classifyXi2Device(device);
        if (kind == Xi2DeviceKind::Pen || kind == Xi2DeviceKind::Eraser) {
            Tablet tablet;
            tablet.name = device.name;
            tablet.eraser = kind == Xi2DeviceKind::Eraser;
            tablet.pressure = *findAxis(device, "Abs Pressure");
            tablet.tiltX = findAxis(device, "Abs Tilt X");
            tablet.tiltY = findAxis(device, "Abs Tilt Y");
            // A device listed again (another device came or went) keeps its axes' last values.
            if (auto old = m_tablets.find(device.id); old != m_tablets.end() && old->second.name == device.name)
                tablet.last = old->second.last;
            tablets.emplace(device.id, std::move(tablet));
        } else if (kind == Xi2DeviceKind::Mouse && looksLikeTablet(device, nameWords(device.name)) &&
                   std::find(m_noted.begin(), m_noted.end(), device.id) == m_noted.end()) {
            m_noted.push_back(device.id);
            change.notes.push_back("tablet: \"" + device.name +
                                   "\" reports no pressure axis, so it is used as a mouse");
        }
    }
    m_tablets = std::move(tablets);
    if (m_inRange && !m_tablets.contains(*m_inRange)) change.update = leaveRange();
    return change;
}

std::vector<int> TabletTranslator::tabletIds() const {
    std::vector<int> ids;
    for (const auto& [id, tablet] : m_tablets) ids.push_back(id);
    return ids;
}

bool TabletTranslator::isTablet(int deviceId) const { return m_tablets.contains(deviceId); }

Vec2 TabletTranslator::toPixels(Vec2 window) const {
    return {window.x * m_pixelScale, static_cast<float>(m_heightPixels) - window.y * m_pixelScale};
}

PenUpdate TabletTranslator::enterRange(int deviceId, const Tablet& tablet, Vec2 position) {
    PenUpdate update;
    if (tablet.eraser) {
        update.change = PenToolChange::EraserEntered;
        m_eraserUsed = true;
    } else if (m_eraserUsed) {
        update.change = PenToolChange::TipReturned;
        m_eraserUsed = false;
    }
    m_pen = PenState{};
    m_pen.present = true;
    m_pen.inRange = true;
    m_pen.eraser = tablet.eraser;
    m_pen.position = position;
    m_inRange = deviceId;
    update.pen = m_pen;
    return update;
}

PenUpdate TabletTranslator::leaveRange() {
    PenUpdate update;
    if (m_pen.eraser) update.change = PenToolChange::EraserLeft;
    m_pen = PenState{};
    m_inRange.reset();
    update.pen = m_pen;
    return update;
}

void TabletTranslator::readAxes(Tablet& tablet, const Xi2Event& event) {
    for (const auto& [number, value] : event.valuators) tablet.last[number] = value;
}

std::optional<PenUpdate> TabletTranslator::apply(const Xi2Event& event) {
    using Type = Xi2Event::Type;
    if (event.type == Type::PointerMoved) {
        const bool echo = m_echoDue;
        m_echoDue = false;
        if (echo || !m_inRange || m_pen.tip) return std::nullopt;
        return leaveRange();
    }
    if (event.type == Type::Leave) {
        // A pen pressed down keeps its events coming to the window; only a hovering one goes.
        if (!m_inRange || m_pen.tip) return std::nullopt;
        return leaveRange();
    }
    auto found = m_tablets.find(event.deviceId);
    if (found == m_tablets.end()) return std::nullopt;
    Tablet& tablet = found->second;
    readAxes(tablet, event);

    const bool entering = event.type == Type::ProximityIn || (event.type == Type::ToolSerial && event.toolId != 0);
    const bool leaving = event.type == Type::ProximityOut || (event.type == Type::ToolSerial && event.toolId == 0);
    if (leaving) {
        if (m_inRange != event.deviceId) return std::nullopt;
        return leaveRange();
    }
    PenUpdate update;
    bool entered = false;
    // Drivers that report no proximity (evdev, libinput as the server passes it on) bring the
    // pen into range with its first motion; another tablet device's event hands the range over
    // (the eraser end of a pen is a device of its own).
    if (m_inRange != event.deviceId) {
        update = enterRange(event.deviceId, tablet, toPixels(event.window));
        entered = true;
    } else if (entering) {
        return std::nullopt;
    }
    if (entering) return update;

    // The server moves the pointer with the pen, and tells SDL so right after this event.
    m_echoDue = true;
    const PenState before = m_pen;
    m_pen.position = toPixels(event.window);
    if (event.button == 1 && event.type == Type::Press) m_pen.tip = true;
    if (event.button == 1 && event.type == Type::Release) m_pen.tip = false;
    // A hovering pen presses nothing, whatever the axis reads above the tablet.
    const auto pressure = tablet.last.find(tablet.pressure.number);
    m_pen.pressure = m_pen.tip && pressure != tablet.last.end() ? unitOf(tablet.pressure, pressure->second) : 0.0f;
    m_pen.tilt = {};
    if (tablet.tiltX)
        if (auto v = tablet.last.find(tablet.tiltX->number); v != tablet.last.end())
            m_pen.tilt.x = signedUnitOf(*tablet.tiltX, v->second);
    // The server's tilt Y grows towards the painter, down the screen; the engine's y grows up.
    if (tablet.tiltY)
        if (auto v = tablet.last.find(tablet.tiltY->number); v != tablet.last.end())
            m_pen.tilt.y = -signedUnitOf(*tablet.tiltY, v->second);
    if (!entered && m_pen == before) return std::nullopt;
    update.pen = m_pen;
    return update;
}

}  // namespace platform
