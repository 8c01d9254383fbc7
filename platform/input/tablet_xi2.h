#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input.h"

// Graphics tablets as the X server's input extension (version 2) reports them, turned into the
// engine's pen states. Nothing here talks to X: the window records what the server says (the
// devices and their axes, then event by event) and passes the records in, so all of it can be
// tested without a tablet or a display.

namespace platform {

// How the server uses a device.
enum class Xi2DeviceUse { MasterPointer, MasterKeyboard, SlavePointer, SlaveKeyboard, FloatingSlave };

// One axis of a device: its number in the device's valuator list, its label as the driver
// names it ("Abs Pressure", "Abs Tilt X", ...) and its range.
struct Xi2Valuator {
    int number = 0;
    std::string label;
    double min = 0;
    double max = 0;
};

// A device as the server lists it.
struct Xi2Device {
    int id = 0;
    std::string name;
    Xi2DeviceUse use = Xi2DeviceUse::SlavePointer;
    std::vector<Xi2Valuator> valuators;
    bool touchClass = false;  // the device reports touches (a touch screen or touchpad)
    // The tool the wacom driver says the device is ("STYLUS", "ERASER", "CURSOR", "PAD",
    // "TOUCH"), or empty when the device has no such property.
    std::string toolType;
};

// One event of a device, as far as the pen needs it.
struct Xi2Event {
    enum class Type {
        Motion,
        Press,
        Release,
        // Explicit proximity, where a driver reports it.
        ProximityIn,
        ProximityOut,
        // The wacom driver reports proximity by rewriting the device's serial number property:
        // the tool id is the one now in range, 0 when it left.
        ToolSerial,
        // The pointer left the window: a hovering pen is no longer ours to show.
        Leave,
        // The pointer moved (a core mouse motion). Right after a tablet's own event it is the
        // pen's echo; otherwise another device moved it, and a hovering pen has gone (for
        // drivers that report no proximity).
        PointerMoved,
    };
    Type type = Type::Motion;
    int deviceId = 0;  // the device that made the event (the slave, not the master pointer)
    int button = 0;
    // Position in window points, origin at the top left. Proximity and tool serial events,
    // which the server sends without one, carry where the pointer is.
    Vec2 window;
    // The axes the event carries, by valuator number; axes it leaves out keep their last value.
    std::map<int, double> valuators;
    long toolId = 0;  // ToolSerial only
};

// What a change of the pen means for the tool.
enum class PenToolChange {
    Unchanged,
    EraserEntered,  // the eraser end came into range
    EraserLeft,     // the eraser end left the range
    TipReturned,    // the tip came back into range after the eraser end was used
};

struct PenUpdate {
    PenState pen;
    PenToolChange change = PenToolChange::Unchanged;
    bool operator==(const PenUpdate&) const = default;
};

// What a device is to the pen.
enum class Xi2DeviceKind { Pen, Eraser, Mouse, Touch, Other };

// Sorts one device: a pen or an eraser has a pressure axis with a range; touch screens, masters,
// keyboards and devices without pressure are not tablets.
Xi2DeviceKind classifyXi2Device(const Xi2Device& device);

// Turns device records and events into pen states.
//
//   event (of a tablet device D)     pen before            pen after
//   motion, press, release           out of range          D in range (tip end, or eraser
//                                    or another device     end for an eraser device), then
//                                                          as the event says
//   press / release of button 1      D in range            tip down / up
//   other buttons                    any                   as before (they are the mouse's)
//   proximity in, tool serial != 0   not D                 D in range where the pointer is
//   proximity out, tool serial 0     D                     gone
//   leave, pointer moved by another  hovering             gone
//   device (no tablet event first)   tip down             as before: the stroke goes on
//
// Tool changes: the eraser end coming into range is EraserEntered, leaving it EraserLeft; the
// tip end's first coming after the eraser end was in range is TipReturned. Pressure is the
// pressure axis over its range while the tip is down and 0 while the pen hovers; an axis the
// event leaves out keeps its last value.
class TabletTranslator {
public:
    // The window's drawable height in pixels and its pixels per point, for the bottom-left
    // pixel positions the engine uses.
    void setWindowSpace(int heightPixels, float pixelScale);

    struct DeviceChange {
        // Lines worth a log entry: one for each new device that looks like a tablet but has no
        // pressure axis, and so stays a mouse.
        std::vector<std::string> notes;
        // The pen left the range because its device went away.
        std::optional<PenUpdate> update;
    };
    // Takes the server's device list, at start and after every change of devices.
    DeviceChange setDevices(const std::vector<Xi2Device>& devices);
    // The devices whose events the window must ask for.
    std::vector<int> tabletIds() const;
    bool isTablet(int deviceId) const;

    // One event; a pen state when it changed what the engine sees. Events of devices that are
    // not tablets return nothing (except a Leave, which takes a hovering pen away).
    std::optional<PenUpdate> apply(const Xi2Event& event);

    const PenState& pen() const { return m_pen; }

private:
    struct Tablet {
        std::string name;
        bool eraser = false;
        Xi2Valuator pressure;
        std::optional<Xi2Valuator> tiltX;
        std::optional<Xi2Valuator> tiltY;
        std::map<int, double> last;  // the last value of each axis
    };
    Vec2 toPixels(Vec2 window) const;
    PenUpdate enterRange(int deviceId, const Tablet& tablet, Vec2 position);
    PenUpdate leaveRange();
    void readAxes(Tablet& tablet, const Xi2Event& event);

    std::map<int, Tablet> m_tablets;
    std::vector<int> m_noted;  // devices already named in the log
    int m_heightPixels = 0;
    float m_pixelScale = 1;

    PenState m_pen;
    std::optional<int> m_inRange;  // the device of the pen in range
    bool m_eraserUsed = false;     // the eraser end was in range since the tip was last
    bool m_echoDue = false;        // a tablet event came, its pointer motion may follow
};

}  // namespace platform
