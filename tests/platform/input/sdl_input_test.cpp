/*
 * Feeds hand-built SDL events to applySdlEvent and checks what the Input then reports for the
 * mouse, wheel, keys, typed text and touches. Window points and finger fractions counted from the
 * top left come out as drawable pixels counted from the bottom left. Tests call beginFrame before
 * the events of a frame, since down, up, wheel and touch phases describe the current frame while
 * held state carries over. The last test also records the events to a file and replays them into a
 * second Input, comparing the two frame by frame.
 */
#include "platform/input/sdl_input.h"

#include <gtest/gtest.h>

// The test binary does not get SDL's include folder, only the system's, hence the prefix.
#include <SDL2/SDL.h>

#include <cstring>

#include "platform/input/input_recorder.h"
#include "platform/input/input_script.h"
#include "tests/support/temp_dir.h"

using namespace platform;

namespace {

// A 640 x 400 point window on a screen with two pixels per point.
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr float kScale = 2;

// Fixes the window size and scale so that tests give only events. The size is in pixels while
// SDL's mouse coordinates are in points, so a mouse y becomes kHeight - y * kScale.
void apply(Input& in, const SDL_Event& e) { applySdlEvent(in, e, kWidth, kHeight, kScale); }

// Builds a press or release at a window point. The union is zeroed first so that fields not set
// here hold no garbage, and the default which of 0 differs from SDL_TOUCH_MOUSEID, so the event
// counts as a real mouse.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL reports whole notches in y and the exact amount in preciseY. Taking both lets a test make
// them disagree, as a touchpad fraction does.
SDL_Event wheel(int y, float preciseY, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.preciseY = preciseY;
    e.wheel.direction = direction;
    return e;
}

SDL_Event keyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}

// x and y are fractions of the window from the top left, so 0.5, 0.25 lands at pixel 640, 600.
// Device and finger id together name a contact; the default device 3 only has to differ from
// SDL_MOUSE_TOUCHID.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y, float pressure = 1, SDL_TouchID device = 3) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = pressure;
    return e;
}

}  // namespace

TEST(SdlInput, MouseGoesToDrawablePixelsFromTheBottomLeft) {
    Input in;
    in.beginFrame();
    apply(in, mouseMotion(100, 50));
    EXPECT_TRUE(in.mousePresent());
    // 100 * 2 = 200 across, and 800 - 50 * 2 = 700 up from the bottom.
    EXPECT_EQ(in.mousePosition(), (Vec2{200, kHeight - 100}));

    // SDL numbers buttons left 1, middle 2, right 3; the application reads 0, 2, 1.
    apply(in, mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 0));
    apply(in, mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 0));
    apply(in, mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 10, 0));
    EXPECT_TRUE(in.mouseDown(kMouseLeft));
    EXPECT_TRUE(in.mouseDown(kMouseRight));
    // Taking one from SDL's number would turn right, 3, into 2, which is the middle button here.
    // The extra side button must not land there either.
    EXPECT_FALSE(in.mouseHeld(kMouseMiddle));
    // The press moves the mouse to where it happened; the top edge is y = screen height.
    EXPECT_EQ(in.mousePosition(), (Vec2{20, kHeight}));

    in.beginFrame();
    apply(in, mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 400, 400));
    EXPECT_TRUE(in.mouseUp(kMouseLeft));
    EXPECT_EQ(in.mousePosition(), (Vec2{800, 0}));
}

TEST(SdlInput, MouseMadeUpFromTouchesIsDropped) {
    Input in;
    in.beginFrame();
    apply(in, mouseMotion(100, 100, SDL_TOUCH_MOUSEID));
    apply(in, mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100, SDL_TOUCH_MOUSEID));
    SDL_Event w = wheel(1, 1);
    w.wheel.which = SDL_TOUCH_MOUSEID;
    apply(in, w);
    EXPECT_FALSE(in.mouseHeld(kMouseLeft));
    EXPECT_FALSE(in.mousePresent());
    EXPECT_EQ(in.wheelDelta(), 0);

    // The finger itself arrives once, as a touch and as the mouse.
    apply(in, fingerEvent(SDL_FINGERDOWN, 1, 0.25f, 0.25f));
    apply(in, mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 160, 100, SDL_TOUCH_MOUSEID));
    // The finger alone sets these results: touches drive the mouse unless told otherwise, so the
    // left button goes down at 0.25 * 1280 = 320 and 800 - 0.25 * 800 = 600. The made-up press
    // names the same point, and applying it too would handle one contact twice.
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_TRUE(in.mouseDown(kMouseLeft));
    EXPECT_EQ(in.mousePosition(), (Vec2{320, 600}));
    in.beginFrame();
    apply(in, fingerEvent(SDL_FINGERUP, 1, 0.25f, 0.25f));
    apply(in, mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 160, 100, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(in.mouseUp(kMouseLeft));
    EXPECT_FALSE(in.mouseHeld(kMouseLeft));
}

TEST(SdlInput, WheelPositiveAwayFromTheUser) {
    struct Case {
        const char* name;
        SDL_Event event;
        float expected;
    };
    // A precise amount that is not zero is used, so 0.3 survives though y is 0; when it is zero
    // the whole notches count, giving 2. A flipped direction negates the amount, so -1 reads as 1.
    const Case cases[] = {
        {"notch up", wheel(1, 1), 1},
        {"notch down", wheel(-1, -1), -1},
        {"touchpad fraction", wheel(0, 0.3f), 0.3f},
        {"driver without precise amount", wheel(2, 0), 2},
        {"natural scrolling flipped back", wheel(-1, -1, SDL_MOUSEWHEEL_FLIPPED), 1},
    };
    for (const Case& c : cases) {
        Input in;
        in.beginFrame();
        apply(in, c.event);
        EXPECT_FLOAT_EQ(in.wheelDelta(), c.expected) << c.name;
    }
}

TEST(SdlInput, KeysByPlaceWithModifiersApart) {
    struct Case {
        SDL_Scancode code;
        Key key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_1, Key::Digit1},
        {SDL_SCANCODE_0, Key::Digit0},
        {SDL_SCANCODE_F12, Key::F12},
        {SDL_SCANCODE_LCTRL, Key::LeftCtrl},
        {SDL_SCANCODE_RCTRL, Key::RightCtrl},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift},
        {SDL_SCANCODE_RSHIFT, Key::RightShift},
        {SDL_SCANCODE_LALT, Key::LeftAlt},
        {SDL_SCANCODE_RGUI, Key::RightSuper},
        {SDL_SCANCODE_RETURN, Key::Enter},
        {SDL_SCANCODE_TAB, Key::Tab},
        {SDL_SCANCODE_KP_PLUS, Key::Plus},
        {SDL_SCANCODE_KP_0, Key::Keypad0},
        {SDL_SCANCODE_KP_9, Key::Keypad9},
        {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket},
    };
    // A fresh Input for each case keeps one key's state from hiding a mistake in the next.
    for (const Case& c : cases) {
        Input in;
        in.beginFrame();
        apply(in, keyEvent(SDL_KEYDOWN, c.code));
        EXPECT_TRUE(in.keyDown(c.key)) << keyName(c.key);
        in.beginFrame();
        apply(in, keyEvent(SDL_KEYUP, c.code));
        EXPECT_TRUE(in.keyUp(c.key)) << keyName(c.key);
    }

    // Auto-repeat is one long hold: a release and a repeat in one frame leave it up.
    Input in;
    in.beginFrame();
    apply(in, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_Z));
    in.beginFrame();
    apply(in, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_Z, 1));
    EXPECT_FALSE(in.keyDown(Key::Z));
    EXPECT_TRUE(in.keyHeld(Key::Z));
    apply(in, keyEvent(SDL_KEYUP, SDL_SCANCODE_Z));
    apply(in, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_Z, 1));
    EXPECT_FALSE(in.keyHeld(Key::Z));
    EXPECT_FALSE(in.keyHeld(Key::RightCtrl));
}

TEST(SdlInput, TypedText) {
    Input in;
    in.beginFrame();
    // SDL carries the text as UTF-8 in a small fixed array inside the event, where one character
    // and its terminator fit. The same event is filled twice, and the second text must be appended
    // within the frame, not replace the first.
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "é");
    apply(in, e);
    std::strcpy(e.text.text, "画");
    apply(in, e);
    EXPECT_EQ(in.typedText(), "é画");
}

TEST(SdlInput, FingersInPixelsWithIdsAndPhases) {
    Input in;
    in.setTouchesDriveMouse(false);
    in.beginFrame();
    apply(in, fingerEvent(SDL_FINGERDOWN, 10, 0.5f, 0.25f, 0.75f));
    apply(in, fingerEvent(SDL_FINGERDOWN, 11, 0, 1));
    // ASSERT rather than EXPECT, because the lines below index the list and would read past its
    // end if a touch were missing.
    ASSERT_EQ(in.touchCount(), 2);
    const Touch first = in.touches()[0];
    EXPECT_EQ(first.position, (Vec2{640, 600}));
    EXPECT_FLOAT_EQ(first.pressure, 0.75f);
    EXPECT_EQ(first.kind, TouchKind::Finger);
    EXPECT_EQ(in.touches()[1].position, (Vec2{0, 0}));
    EXPECT_NE(first.id, in.touches()[1].id);

    in.beginFrame();
    apply(in, fingerEvent(SDL_FINGERMOTION, 10, 0.75f, 0.25f, 0.5f));
    // Finger 10 moved by (0.75 - 0.5) * 1280 = 320 pixels. Finger 11 sent nothing this frame, so
    // it stays in the list as stationary.
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in.touches()[0].delta, (Vec2{320, 0}));
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Stationary);

    // Finger 10 of another device is another contact.
    apply(in, fingerEvent(SDL_FINGERDOWN, 10, 0.1f, 0.1f, 1, 4));
    EXPECT_EQ(in.touchCount(), 3);

    in.beginFrame();
    // An ended touch keeps its place in the list until the next beginFrame, so the indexes 0, 1
    // and 2 still name the contacts in the order they came down.
    apply(in, fingerEvent(SDL_FINGERUP, 10, 0.75f, 0.5f));
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(in.touches()[0].position, (Vec2{960, 400}));

    // Losing focus cancels the rest, since their ends will go elsewhere.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    apply(in, focus);
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Cancelled);
    EXPECT_EQ(in.touches()[2].phase, TouchPhase::Cancelled);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(SdlInput, TouchesMadeUpFromTheMouseAreDropped) {
    Input in;
    in.beginFrame();
    // The device id marks this touch as derived from the mouse. Letting it in would also press the
    // left button, since touches drive the mouse here.
    apply(in, fingerEvent(SDL_FINGERDOWN, 0, 0.5f, 0.5f, 1, SDL_MOUSE_TOUCHID));
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.mouseHeld(kMouseLeft));
}

// Recorded as the window's events become input, a run replays into the same input state: what a
// script of the recording gives is what the events gave, key repeats and made-up mouse left out.
TEST(SdlInput, RecordedEventsReplayIntoTheSameInput) {
    testing_support::TempDir dir;
    long long frame = 0;
    // The callback captures frame by reference, so the recorder reads the current number whenever
    // it asks. The loop below must therefore advance this very variable and not one of its own.
    auto recorder = InputRecorder::create(dir.file("rec.jsonl"), [&] { return frame; });
    ASSERT_TRUE(recorder.ok()) << recorder.message();
    setInputRecorder(recorder->get());
    Input live;
    std::vector<std::vector<SDL_Event>> frames = {
        {mouseMotion(10, 20), mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 11, 21)},
        {mouseMotion(30, 40), mouseMotion(99, 99, SDL_TOUCH_MOUSEID), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT),
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, 1), wheel(0, 0.25f)},
        {fingerEvent(SDL_FINGERDOWN, 7, 0.5f, 0.25f, 0.5f), mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 31, 41)},
        {fingerEvent(SDL_FINGERUP, 7, 0.5f, 0.25f), keyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT)},
    };
    // Copies taken at the end of each frame, because live goes on changing and its down, up and
    // wheel values last for one frame.
    std::vector<Input> states;
    for (frame = 0; frame < static_cast<long long>(frames.size()); ++frame) {
        live.beginFrame();
        for (const SDL_Event& e : frames[static_cast<std::size_t>(frame)]) apply(live, e);
        states.push_back(live);
    }
    // frame is 4 by now, one past the last entry, so the replay loop, which stops at 3, compares
    // no state that belongs to the quit.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    apply(live, quit);
    // The recorder is owned by this test, so it is detached before the test ends; otherwise the
    // registered pointer would outlive it.
    setInputRecorder(nullptr);

    auto script = loadInputScript(dir.file("rec.jsonl"));
    ASSERT_TRUE(script.ok()) << script.message();
    EXPECT_EQ(script->events().back().type, ScriptEvent::Type::Quit);
    // The comparison looks at the Input alone, so the sink's callbacks do nothing.
    struct Sink : ScriptSink {
        void onMessage(const std::string&, const std::string&) override {}
        void onCommand(const std::string&) override {}
        void onScreenshot(const std::string&) override {}
        void onQuit() override {}
    } sink;
    Input replayed;
    // Replay keeps the live order, beginFrame and then the frame's input. The other way round,
    // beginFrame would clear the new down, up and wheel values before they are compared.
    for (int f = 0; f < static_cast<int>(frames.size()); ++f) {
        replayed.beginFrame();
        script->applyFrame(f, replayed, sink);
        const Input& want = states[static_cast<std::size_t>(f)];
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(replayed.mousePosition(), want.mousePosition());
        for (int b = 0; b < kMouseButtonCount; ++b) {
            EXPECT_EQ(replayed.mouseDown(b), want.mouseDown(b));
            EXPECT_EQ(replayed.mouseUp(b), want.mouseUp(b));
            EXPECT_EQ(replayed.mouseHeld(b), want.mouseHeld(b));
        }
        EXPECT_EQ(replayed.keyDown(Key::LeftShift), want.keyDown(Key::LeftShift));
        EXPECT_EQ(replayed.keyHeld(Key::LeftShift), want.keyHeld(Key::LeftShift));
        // Exact equality is meant: 0.25 here and the pressure 0.5 below have exact binary forms.
        EXPECT_EQ(replayed.wheelDelta(), want.wheelDelta());
        ASSERT_EQ(replayed.touchCount(), want.touchCount());
        for (int t = 0; t < want.touchCount(); ++t) {
            EXPECT_EQ(replayed.touches()[t].id, want.touches()[t].id);
            EXPECT_EQ(replayed.touches()[t].position, want.touches()[t].position);
            EXPECT_EQ(replayed.touches()[t].phase, want.touches()[t].phase);
            EXPECT_EQ(replayed.touches()[t].pressure, want.touches()[t].pressure);
        }
    }
}
