#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

struct Flags {
    bool down, up, held;
};

void expectMouse(const Input& in, int button, Flags f, const std::string& context) {
    EXPECT_EQ(in.mouseDown(button), f.down) << context;
    EXPECT_EQ(in.mouseUp(button), f.up) << context;
    EXPECT_EQ(in.mouseHeld(button), f.held) << context;
}

void expectKey(const Input& in, Key key, Flags f, const std::string& context) {
    EXPECT_EQ(in.keyDown(key), f.down) << context;
    EXPECT_EQ(in.keyUp(key), f.up) << context;
    EXPECT_EQ(in.keyHeld(key), f.held) << context;
}

TouchSample finger(int id, float x, float y, float pressure = 1) {
    return TouchSample{id, {x, y}, pressure, TouchKind::Finger};
}

}  // namespace

// Each case: what happens in frame 1 (the button or key starts held or not), and what the
// application must read in frame 1 and then in frame 2, in which nothing happens.
TEST(InputFrames, PressAndReleaseAreSeenForExactlyTheirFrame) {
    struct Case {
        const char* name;
        bool heldBefore;
        std::vector<bool> events;  // true = press, false = release
        Flags frame1;
        Flags frame2;
    };
    const Case cases[] = {
        {"press", false, {true}, {true, false, true}, {false, false, true}},
        {"release", true, {false}, {false, true, false}, {false, false, false}},
        // A quick click while frames are slow: the press is seen held, the release a frame later.
        {"press and release in one frame", false, {true, false}, {true, false, true}, {false, true, false}},
        {"release and press in one frame", true, {false, true}, {true, true, true}, {false, false, true}},
        {"press while held is no new press", true, {true}, {false, false, true}, {false, false, true}},
        {"release while up is nothing", false, {false}, {false, false, false}, {false, false, false}},
        {"nothing keeps a hold", true, {}, {false, false, true}, {false, false, true}},
    };
    for (const Case& c : cases) {
        Input in;
        if (c.heldBefore) {
            in.pressMouse(kMouseRight);
            in.pressKey(Key::LeftCtrl);
        }
        in.beginFrame();
        for (bool press : c.events) {
            if (press) {
                in.pressMouse(kMouseRight);
                in.pressKey(Key::LeftCtrl);
            } else {
                in.releaseMouse(kMouseRight);
                in.releaseKey(Key::LeftCtrl);
            }
        }
        expectMouse(in, kMouseRight, c.frame1, std::string(c.name) + ", frame 1");
        expectKey(in, Key::LeftCtrl, c.frame1, std::string(c.name) + ", frame 1");
        in.beginFrame();
        expectMouse(in, kMouseRight, c.frame2, std::string(c.name) + ", frame 2");
        expectKey(in, Key::LeftCtrl, c.frame2, std::string(c.name) + ", frame 2");
    }
}

// The press and the release keep the pointer's place at their moment for their frame; moves
// later in the frame do not change it, and outside those frames the place is the pointer's.
TEST(InputFrames, PressAndReleaseKeepWhereTheyHappenedForTheirFrame) {
    Input in;
    in.beginFrame();
    in.moveMouse({10, 20});
    in.pressMouse(kMouseLeft);
    in.moveMouse({30, 40});
    in.pressMouse(kMouseLeft);  // held already: no new press
    EXPECT_EQ(in.mousePressPosition(kMouseLeft), (Vec2{10, 20}));
    EXPECT_EQ(in.mouseReleasePosition(kMouseLeft), (Vec2{30, 40})) << "no release this frame";
    EXPECT_EQ(in.mousePosition(), (Vec2{30, 40}));
    in.beginFrame();
    in.moveMouse({50, 60});
    EXPECT_EQ(in.mousePressPosition(kMouseLeft), (Vec2{50, 60})) << "the press was last frame";
    in.releaseMouse(kMouseLeft);
    in.moveMouse({70, 80});
    in.releaseMouse(kMouseLeft);  // not held: nothing
    EXPECT_EQ(in.mouseReleasePosition(kMouseLeft), (Vec2{50, 60}));
    EXPECT_EQ(in.mousePressPosition(kMouseRight), (Vec2{70, 80}));
    in.beginFrame();
    EXPECT_EQ(in.mouseReleasePosition(kMouseLeft), (Vec2{70, 80}));
}

TEST(InputFrames, ButtonsAndKeysAreApart) {
    Input in;
    in.beginFrame();
    in.pressMouse(kMouseLeft);
    in.pressKey(Key::LeftShift);
    EXPECT_FALSE(in.mouseHeld(kMouseRight));
    EXPECT_FALSE(in.mouseHeld(kMouseMiddle));
    EXPECT_FALSE(in.keyHeld(Key::RightShift));
    // Buttons the mouse does not have read as never pressed.
    EXPECT_FALSE(in.mouseHeld(3));
    EXPECT_FALSE(in.mouseDown(-1));
}

TEST(InputFrames, WheelAndTextLastOneFrameAndAddUp) {
    Input in;
    in.beginFrame();
    in.moveMouse({12, 34});
    in.scroll(1);
    in.scroll(0.25f);
    in.typeText("a");
    in.typeText("油");
    EXPECT_FLOAT_EQ(in.wheelDelta(), 1.25f);
    EXPECT_EQ(in.typedText(), "a油");
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.wheelDelta(), 0);
    EXPECT_EQ(in.typedText(), "");
    // The position is a state, not an event.
    EXPECT_EQ(in.mousePosition(), (Vec2{12, 34}));
}

TEST(InputTouches, PhasesOverFrames) {
    Input in;
    in.setTouchesDriveMouse(false);

    in.beginFrame();
    in.setTouches({finger(1, 10, 10), finger(2, 50, 50, 0.5f)});
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(in.touches()[1].pressure, 0.5f);
    EXPECT_FLOAT_EQ(in.touches()[1].maxPressure, 1);

    in.beginFrame();  // nothing new: both rest
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);

    in.beginFrame();
    in.setTouches({finger(1, 13, 14), finger(2, 50, 50)});
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in.touches()[0].delta, (Vec2{3, 4}));
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Stationary);

    // Contact 1 lifts: reported Ended where it was, for this frame only.
    in.beginFrame();
    in.setTouches({finger(2, 50, 50)});
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches()[0].id, 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(in.touches()[0].position, (Vec2{13, 14}));
    EXPECT_EQ(in.touches()[0].delta, (Vec2{}));

    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].id, 2);

    in.beginFrame();
    in.setTouches({});
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouches, ContactByContactWithinOneFrame) {
    Input in;
    in.setTouchesDriveMouse(false);
    in.beginFrame();
    // A tap shorter than a frame is still seen, as an ended contact.
    in.beginTouch(finger(1, 5, 5));
    in.moveTouch(finger(1, 6, 5));
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    in.endTouch(1, {7, 5});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(in.touches()[0].delta, (Vec2{2, 0}));
    // The same id may begin again at once, as a new contact beside the ended one.
    in.beginTouch(finger(1, 40, 40));
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Began);
    // Moves and ends of unknown ids are dropped.
    in.moveTouch(finger(9, 1, 1));
    in.endTouch(9, {1, 1});
    EXPECT_EQ(in.touchCount(), 2);

    in.beginFrame();
    in.cancelTouches();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Cancelled);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouches, FirstContactActsAsTheMouse) {
    Input in;
    in.beginFrame();
    in.setTouches({finger(4, 100, 200)});
    EXPECT_TRUE(in.mouseDown(kMouseLeft));
    EXPECT_EQ(in.mousePosition(), (Vec2{100, 200}));
    EXPECT_FALSE(in.mousePresent());

    // A second finger joins and moves: the mouse follows the first only, and no click.
    in.beginFrame();
    in.setTouches({finger(4, 110, 200), finger(5, 300, 300)});
    EXPECT_FALSE(in.mouseDown(kMouseLeft));
    EXPECT_TRUE(in.mouseHeld(kMouseLeft));
    EXPECT_EQ(in.mousePosition(), (Vec2{110, 200}));

    // The first lifts: the mouse releases there; the second does not take over.
    in.beginFrame();
    in.setTouches({finger(5, 320, 300)});
    EXPECT_TRUE(in.mouseUp(kMouseLeft));
    EXPECT_FALSE(in.mouseHeld(kMouseLeft));
    EXPECT_EQ(in.mousePosition(), (Vec2{110, 200}));
    in.beginFrame();
    in.setTouches({finger(5, 330, 300), finger(6, 0, 0)});
    EXPECT_FALSE(in.mouseDown(kMouseLeft));

    // After all lift, the next contact clicks again; a cancel releases it.
    in.beginFrame();
    in.setTouches({});
    in.beginFrame();
    in.setTouches({finger(7, 1, 2)});
    EXPECT_TRUE(in.mouseDown(kMouseLeft));
    in.beginFrame();
    in.cancelTouches();
    EXPECT_TRUE(in.mouseUp(kMouseLeft));
}

TEST(InputTouches, TouchesCanLeaveTheMouseAlone) {
    Input in;
    in.setTouchesDriveMouse(false);
    in.beginFrame();
    in.setTouches({finger(1, 10, 10)});
    EXPECT_FALSE(in.mouseDown(kMouseLeft));
    EXPECT_EQ(in.mousePosition(), (Vec2{}));
}

TEST(InputPen, TipEdgesAreFlaggedForTheirFrame) {
    Input in;
    PenState pen{true, {10, 20}, 0.5f, {0.1f, -0.2f}, true, true, false};
    in.beginFrame();
    in.setPen(pen);
    EXPECT_TRUE(in.penPresent());
    EXPECT_TRUE(in.penTipPressedThisFrame());
    EXPECT_EQ(in.pen(), pen);

    in.beginFrame();
    EXPECT_FALSE(in.penTipPressedThisFrame());
    EXPECT_TRUE(in.pen().tip);

    // Lifted and put down again within a frame: both edges seen.
    in.beginFrame();
    pen.tip = false;
    in.setPen(pen);
    pen.tip = true;
    in.setPen(pen);
    EXPECT_TRUE(in.penTipPressedThisFrame());
    EXPECT_TRUE(in.penTipReleasedThisFrame());

    // Taking the pen away lifts its tip and forgets its state.
    in.beginFrame();
    in.setPen(PenState{});
    EXPECT_FALSE(in.penPresent());
    EXPECT_TRUE(in.penTipReleasedThisFrame());
    EXPECT_EQ(in.pen(), PenState{});
}

TEST(InputGyro, AttitudeOnlyWhilePresentAndEnabled) {
    Input in;
    const Quat turned = Quat::fromEuler(10, 20, 0);
    in.setGyro(GyroState{true, turned});
    EXPECT_TRUE(in.gyroPresent());
    EXPECT_FALSE(in.gyroEnabled());
    EXPECT_EQ(in.gyroAttitude().w, 1);
    in.setGyroEnabled(true);
    EXPECT_FLOAT_EQ(in.gyroAttitude().x, turned.x);
    EXPECT_FLOAT_EQ(in.gyroAttitude().y, turned.y);
    in.setGyro(GyroState{});
    EXPECT_EQ(in.gyroAttitude().w, 1);
    EXPECT_EQ(in.gyroAttitude().x, 0);
}
