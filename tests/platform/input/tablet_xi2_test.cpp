/*
 * Drives TabletTranslator with hand-made X input devices and events, without an X server, and
 * checks the pen updates that come out. The translator is first told the window's height and scale
 * and the device list, from which it picks the pens and erasers; then it takes events one at a
 * time and returns a pen state when something changed. Sequences are tables of steps that pair an
 * event with nothing, an expected state or the pen's leaving. State carries over from step to
 * step, so their order matters. The last tests change or repeat the device list in mid-use.
 */
#include "platform/input/tablet_xi2.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace platform;

namespace {

// Devices as the X server lists them with the libinput and wacom drivers.
Xi2Valuator axis(int number, const char* label, double min, double max) { return {number, label, min, max}; }

// libinput: pressure 0..65535, tilt -64..64, named after the tool's serial.
const Xi2Device kLibinputPen{
    12,
    "Wacom Intuos Pro M Pen (0x8a2b3c4d)",
    Xi2DeviceUse::SlavePointer,
    {axis(0, "Abs X", 0, 16777215), axis(1, "Abs Y", 0, 16777215), axis(2, "Abs Pressure", 0, 65535),
     axis(3, "Abs Tilt X", -64, 64), axis(4, "Abs Tilt Y", -64, 64)},
    false,
    ""};
// The wacom driver: pressure 0..2047 and, on this model, no tilt; the tool type in a property.
const Xi2Device kWacomPen{14,
                          "Wacom Bamboo Pen stylus",
                          Xi2DeviceUse::SlavePointer,
                          {axis(0, "Abs X", 0, 14720), axis(1, "Abs Y", 0, 9200), axis(2, "Abs Pressure", 0, 2047)},
                          false,
                          "STYLUS"};
// The eraser end is a device of its own, so turning the pen round shows up as events from 15
// instead of 14.
const Xi2Device kWacomEraser{15,
                             "Wacom Bamboo Pen eraser",
                             Xi2DeviceUse::SlavePointer,
                             {axis(0, "Abs X", 0, 14720), axis(1, "Abs Y", 0, 9200), axis(2, "Abs Pressure", 0, 2047)},
                             false,
                             "ERASER"};
// It has a pressure axis with a real range, so pressure alone cannot mark a pen; touch has to be
// ruled out as well.
const Xi2Device kTouchScreen{
    9,
    "ELAN Touchscreen",
    Xi2DeviceUse::SlavePointer,
    {axis(0, "Abs MT Position X", 0, 3200), axis(1, "Abs MT Position Y", 0, 1800), axis(2, "Abs Pressure", 0, 255)},
    true,
    ""};
// Its relative axes have no range, written as -1 to -1, and none of them measures pressure.
const Xi2Device kMouse{10,
                       "Logitech USB Optical Mouse",
                       Xi2DeviceUse::SlavePointer,
                       {axis(0, "Rel X", -1, -1), axis(1, "Rel Y", -1, -1), axis(2, "Rel Vert Wheel", -1, -1)},
                       false,
                       ""};
// A pen whose driver labels no pressure axis.
const Xi2Device kPressurelessPen{16,
                                 "XP-Pen Deco 01 Pen",
                                 Xi2DeviceUse::SlavePointer,
                                 {axis(0, "Abs X", 0, 32767), axis(1, "Abs Y", 0, 32767)},
                                 false,
                                 ""};
// The master pointer echoes every slave, pressure axis included.
const Xi2Device kMaster{2,
                        "Virtual core pointer",
                        Xi2DeviceUse::MasterPointer,
                        {axis(0, "Rel X", -1, -1), axis(1, "Rel Y", -1, -1), axis(2, "Abs Pressure", 0, 65535)},
                        false,
                        ""};

// The ids must stay distinct, because an event names its device by id alone.
const std::vector<Xi2Device> kDevices{kMaster,      kLibinputPen, kWacomPen,       kWacomEraser,
                                      kTouchScreen, kMouse,       kPressurelessPen};

// A 640 x 400 point window at two pixels per point.
constexpr int kHeight = 800;
constexpr float kScale = 2;

using Type = Xi2Event::Type;

// axes maps a valuator number to its raw value; for the pens here 2 is pressure. A number left out
// means that the event says nothing about that axis, which is not the same as zero.
Xi2Event motion(int device, float x, float y, std::map<int, double> axes = {}) {
    Xi2Event e;
    e.type = Type::Motion;
    e.deviceId = device;
    e.window = {x, y};
    e.valuators = std::move(axes);
    return e;
}

// Reuses motion for the position and axes, then overwrites the type. Button 1 is the tip; a side
// button needs another number, such as 3.
Xi2Event button(Type type, int device, float x, float y, std::map<int, double> axes = {}, int number = 1) {
    Xi2Event e = motion(device, x, y, std::move(axes));
    e.type = type;
    e.button = number;
    return e;
}

// A nonzero toolId says that a tool is in range and 0 that it has gone, which is how the wacom
// sequences get their proximity.
Xi2Event serial(int device, long toolId, float x = 0, float y = 0) {
    Xi2Event e;
    e.window = {x, y};
    e.type = Type::ToolSerial;
    e.deviceId = device;
    e.toolId = toolId;
    return e;
}

Xi2Event ofType(Type type, int device = 0, float x = 0, float y = 0) {
    Xi2Event e;
    e.window = {x, y};
    e.type = type;
    e.deviceId = device;
    return e;
}

// What a pen in range should report: position in pixels from the bottom left, pressure from 0 to
// 1, tilt from -1 to 1. The defaults describe an upright, hovering tip, so a step states only what
// differs.
struct Expected {
    Vec2 position;
    float pressure = 0;
    Vec2 tilt;
    bool tip = false;
    bool eraser = false;
    PenToolChange change = PenToolChange::Unchanged;
};

// The pen in range at a window point (in pixels: x 2, y from the bottom).
Expected at(float x, float y, float pressure = 0, bool tip = false) {
    // at(100, 50) gives 100 * 2 = 200 and 800 - 50 * 2 = 700. The empty braces are zero tilt;
    // eraser and change keep their defaults.
    return {{x * kScale, kHeight - y * kScale}, pressure, {}, tip};
}
// Like the two helpers below, it changes its own copy and returns it, so calls nest: an eraser
// that has just come in is an at inside erasing inside with.
Expected with(Expected e, PenToolChange change) {
    e.change = change;
    return e;
}
Expected tilted(Expected e, float x, float y) {
    e.tilt = {x, y};
    return e;
}
Expected erasing(Expected e) {
    e.eraser = true;
    return e;
}

// A pen state that is gone: present false.
struct Gone {
    // Leaving can carry a change too: an eraser that goes out of range gives EraserLeft, a tip
    // gives Unchanged.
    PenToolChange change = PenToolChange::Unchanged;
};

// monostate is the variant's first alternative, so a bare {} in the tables means that no update is
// expected.
struct Step {
    Xi2Event event;
    // Nothing, the pen in range as given, or the pen gone.
    std::variant<std::monostate, Expected, Gone> result;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

void expectStep(const std::optional<PenUpdate>& got, const Step& step) {
    if (std::holds_alternative<std::monostate>(step.result)) {
        EXPECT_FALSE(got.has_value()) << "an event that changes nothing gives nothing";
        return;
    }
    // A failed ASSERT returns from this function only, so the sequence goes on with its next step,
    // and the lines below do not dereference an empty optional.
    ASSERT_TRUE(got.has_value());
    // For a pen that is gone, the flags and the change are checked; its position, pressure and
    // tilt are left open.
    if (const Gone* gone = std::get_if<Gone>(&step.result)) {
        EXPECT_FALSE(got->pen.present);
        EXPECT_FALSE(got->pen.inRange);
        EXPECT_FALSE(got->pen.tip);
        EXPECT_EQ(got->change, gone->change);
        return;
    }
    const Expected& e = std::get<Expected>(step.result);
    EXPECT_TRUE(got->pen.present);
    EXPECT_TRUE(got->pen.inRange);
    // The tolerance absorbs float rounding in the scaled values, such as 16384 / 65535.
    EXPECT_NEAR(got->pen.position.x, e.position.x, 1e-4);
    EXPECT_NEAR(got->pen.position.y, e.position.y, 1e-4);
    EXPECT_NEAR(got->pen.pressure, e.pressure, 1e-4);
    EXPECT_NEAR(got->pen.tilt.x, e.tilt.x, 1e-4);
    EXPECT_NEAR(got->pen.tilt.y, e.tilt.y, 1e-4);
    EXPECT_EQ(got->pen.tip, e.tip);
    EXPECT_EQ(got->pen.eraser, e.eraser);
    EXPECT_EQ(got->change, e.change);
}

// Gives the translator both things it needs before events: the window space to turn points into
// pixels, and the devices to know which ids are pens and what ranges their axes have.
TabletTranslator translatorWithDevices() {
    TabletTranslator t;
    t.setWindowSpace(kHeight, kScale);
    t.setDevices(kDevices);
    return t;
}

}  // namespace

TEST(TabletXi2, SortsDevicesByUseTouchAndPressureAxis) {
    struct Case {
        Xi2Device device;
        Xi2DeviceKind kind;
    };
    // Variants of the devices above. The two erasers made from the libinput pen have an empty tool
    // type, so the name has to decide, whether it says "eraser" or "Eraser".
    Xi2Device libinputEraser = kLibinputPen;
    libinputEraser.name = "Wacom Intuos Pro M Pen (0x8a2b3c4d) eraser";
    Xi2Device namedEraser = kLibinputPen;
    namedEraser.name = "HUION Kamvas Eraser";
    Xi2Device wacomTouch = kWacomPen;
    wacomTouch.name = "Wacom Intuos Pro M Finger touch";
    wacomTouch.toolType = "TOUCH";
    Xi2Device floating = kLibinputPen;
    // A floating slave is detached from the master pointer, but its axes still make it a pen.
    floating.use = Xi2DeviceUse::FloatingSlave;
    Xi2Device emptyRange = kLibinputPen;
    emptyRange.valuators[2].max = 0;  // a pressure axis with no range measures nothing
    // Axis labels are matched without regard to case.
    Xi2Device lowerLabel = kWacomPen;
    lowerLabel.valuators[2].label = "abs pressure";
    const Case cases[] = {
        {kLibinputPen, Xi2DeviceKind::Pen},       {kWacomPen, Xi2DeviceKind::Pen},
        {kWacomEraser, Xi2DeviceKind::Eraser},    {libinputEraser, Xi2DeviceKind::Eraser},
        {namedEraser, Xi2DeviceKind::Eraser},     {kTouchScreen, Xi2DeviceKind::Touch},
        {wacomTouch, Xi2DeviceKind::Touch},       {kMouse, Xi2DeviceKind::Mouse},
        {kPressurelessPen, Xi2DeviceKind::Mouse}, {kMaster, Xi2DeviceKind::Other},
        {floating, Xi2DeviceKind::Pen},           {emptyRange, Xi2DeviceKind::Mouse},
        {lowerLabel, Xi2DeviceKind::Pen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.name);
        EXPECT_EQ(classifyXi2Device(c.device), c.kind);
    }
}

TEST(TabletXi2, OnlyPensAndErasersAreTabletsAndAPressurelessPenIsNotedOnce) {
    TabletTranslator t;
    const TabletTranslator::DeviceChange first = t.setDevices(kDevices);
    // The touch screen and the master pointer have pressure axes as well, yet neither is a tablet.
    EXPECT_EQ(t.tabletIds(), (std::vector<int>{kLibinputPen.id, kWacomPen.id, kWacomEraser.id}));
    ASSERT_EQ(first.notes.size(), 1u) << "the mouse and the touch screen are no news";
    EXPECT_NE(first.notes[0].find(kPressurelessPen.name), std::string::npos);
    EXPECT_NE(first.notes[0].find("mouse"), std::string::npos);
    // No pen was in range before the list came, so there is no leaving to report.
    EXPECT_FALSE(first.update.has_value());
    // A device that comes later lists them all again.
    EXPECT_TRUE(t.setDevices(kDevices).notes.empty());
}

// Also pins when tool changes are told. The eraser's arrival gives EraserEntered and its leaving
// EraserLeft, but TipReturned waits for the tip's own first event and is given once: the next
// motion is Unchanged. If the tip takes over directly, TipReturned comes without an EraserLeft.
TEST(TabletXi2, EventSequencesGiveThePenStatesAndToolChanges) {
    // About a quarter of the libinput pen's range. Pressure is scaled by the device's own maximum,
    // so the wacom pen needs just 2047 to reach 1.
    const float q = 16384.0f / 65535.0f;
    // In the first sequence raw tilts 32 and -64 over 64 give 0.5 and 1, so y changes sign. Raw
    // pressure 300 is reported as 0 while hovering, because pressure shows only with the tip down.
    // Later 70000 and -100 are held to 1 and -1, and the y tilt, absent from that event, stays 1.
    // The motion after it repeats the same state and gives nothing.
    const Sequence sequences[] = {
        {"libinput pen: hover with tilt, press, full pressure, lift",
         {
             // No proximity event from this driver: the first motion brings the pen in.
             {motion(12, 100, 50, {{0, 1000}, {2, 300}, {3, 32}, {4, -64}}), tilted(at(100, 50), 0.5f, 1)},
             {button(Type::Press, 12, 100, 50, {{2, 16384}}), tilted(at(100, 50, q, true), 0.5f, 1)},
             // Axes the event leaves out keep their values; out-of-range values are held in.
             {motion(12, 101, 50, {{2, 70000}, {3, -100}}), tilted(at(101, 50, 1, true), -1, 1)},
             {motion(12, 101, 50), {}},
             {button(Type::Release, 12, 101, 50, {{2, 0}}), tilted(at(101, 50), -1, 1)},
             // The side buttons are the mouse's (the server also sends them as core buttons).
             {button(Type::Press, 12, 101, 50, {}, 3), {}},
         }},
        {"wacom pen without tilt, proximity by the serial property",
         {
             {serial(14, 0x802, 9, 20), at(9, 20)},
             {serial(14, 0x802, 9, 20), {}},
             {button(Type::Press, 14, 10, 20, {{2, 2047}}), at(10, 20, 1, true)},
             {motion(14, 12, 20, {{2, 1023.5}}), at(12, 20, 0.5f, true)},
             {button(Type::Release, 14, 12, 20), at(12, 20)},
             {serial(14, 0), Gone{}},
             {serial(14, 0), {}},
         }},
        {"the eraser end and back to the tip",
         {
             {motion(14, 5, 5, {{2, 0}}), at(5, 5)},
             {serial(14, 0), Gone{}},
             {serial(15, 0x80a, 5, 6), with(erasing(at(5, 6)), PenToolChange::EraserEntered)},
             {button(Type::Press, 15, 6, 6, {{2, 2047}}), erasing(at(6, 6, 1, true))},
             {button(Type::Release, 15, 6, 6), erasing(at(6, 6))},
             {serial(15, 0), Gone{PenToolChange::EraserLeft}},
             {motion(14, 7, 7), with(at(7, 7), PenToolChange::TipReturned)},
             {motion(14, 8, 7), at(8, 7)},
         }},
        {"the eraser's own motion hands the range over without proximity events",
         {
             {motion(12, 1, 1), at(1, 1)},
             {motion(15, 2, 2), with(erasing(at(2, 2)), PenToolChange::EraserEntered)},
             {motion(12, 3, 3), with(at(3, 3), PenToolChange::TipReturned)},
         }},
        {"mice, touch screens and the master pointer are not the pen",
         {
             {motion(10, 1, 1, {{0, 3}}), {}},
             {button(Type::Press, 9, 1, 1, {{2, 200}}), {}},
             {motion(2, 1, 1, {{2, 30000}}), {}},
             {motion(16, 1, 1), {}},
             {ofType(Type::ProximityIn, 10), {}},
         }},
        {"a hovering pen goes when another device moves the pointer, not at its own echo",
         {
             {motion(12, 4, 4), at(4, 4)},
             {ofType(Type::PointerMoved), {}},
             {button(Type::Press, 12, 5, 4, {{2, 65535}}), at(5, 4, 1, true)},
             {ofType(Type::PointerMoved), {}},
             {ofType(Type::PointerMoved), {}},
             {button(Type::Release, 12, 5, 4), at(5, 4)},
             {ofType(Type::PointerMoved), {}},
             {ofType(Type::PointerMoved), Gone{}},
             {ofType(Type::PointerMoved), {}},
         }},
        {"explicit proximity events",
         {
             {ofType(Type::ProximityIn, 12, 30, 40), at(30, 40)},
             {ofType(Type::ProximityOut, 14), {}},
             {ofType(Type::ProximityOut, 12), Gone{}},
         }},
        {"leaving the window takes a hovering pen away, not a pressed one",
         {
             {button(Type::Press, 12, 4, 4, {{2, 65535}}), at(4, 4, 1, true)},
             {ofType(Type::Leave, 2), {}},
             {button(Type::Release, 12, 4, 4), at(4, 4)},
             {ofType(Type::Leave, 2), Gone{}},
             {ofType(Type::Leave, 2), {}},
         }},
    };
    // In the echo sequence, one PointerMoved after a pen event is taken as the pen's own. After
    // the release, the first is that echo and the second takes the hovering pen away; the third
    // finds no pen and gives nothing. While the tip is down, a second one leaves the pen in place.
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // A new translator for each sequence, so that stored axes, the range or the last tool do
        // not leak from one into the next.
        TabletTranslator t = translatorWithDevices();
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            expectStep(t.apply(sequence.steps[i].event), sequence.steps[i]);
        }
    }
}

TEST(TabletXi2, ThePenLeavesWhenItsDeviceGoes) {
    TabletTranslator t = translatorWithDevices();
    // Brings the eraser into range; without this, removing its device would have no leaving to
    // report.
    ASSERT_TRUE(t.apply(serial(15, 0x80a)).has_value());
    // The new list lacks device 15, so the leaving comes back from setDevices itself. A caller
    // that ignored the update would go on showing a pen that can send no further events.
    const TabletTranslator::DeviceChange change = t.setDevices({kMaster, kLibinputPen, kMouse});
    ASSERT_TRUE(change.update.has_value());
    EXPECT_FALSE(change.update->pen.present);
    EXPECT_EQ(change.update->change, PenToolChange::EraserLeft);
    EXPECT_FALSE(t.isTablet(kWacomEraser.id));
    // Its events, late in the queue, are nobody's now.
    EXPECT_FALSE(t.apply(motion(15, 1, 1)).has_value());
}

TEST(TabletXi2, AxesKeepTheirValuesWhenTheDeviceListComesAgain) {
    TabletTranslator t = translatorWithDevices();
    // The pen only hovers here, so the full raw pressure is stored but not yet reported.
    t.apply(motion(12, 1, 1, {{2, 65535}, {3, 64}}));
    t.setDevices(kDevices);
    // This press carries no axes, so pressure 65535 / 65535 = 1 and tilt 64 / 64 = 1 can come only
    // from values kept across the second setDevices. Resetting them would start the stroke with
    // the wrong pressure.
    const std::optional<PenUpdate> pressed = t.apply(button(Type::Press, 12, 1, 1));
    ASSERT_TRUE(pressed.has_value());
    EXPECT_FLOAT_EQ(pressed->pen.pressure, 1);
    EXPECT_FLOAT_EQ(pressed->pen.tilt.x, 1);
}
