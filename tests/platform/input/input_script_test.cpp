/*
 * Checks how input scripts, one JSON object per line with a frame and an event type, are read and
 * played. Text goes through parseInputScript, or a file through loadInputScript, into a list of
 * events. ScriptRun applies them frame by frame: mouse, key, touch, pen and gyro events change an
 * Input, while messages, commands, screenshots and quits reach a RecordingSink. Tests run frames
 * in rising order, because held buttons, touches and the pen carry over from one frame to the
 * next. The tests of faulty scripts look at the error message, which must name the line and the
 * fault.
 */
#include "platform/input/input_script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "tests/support/temp_dir.h"

using namespace platform;

namespace {

const std::string kData = std::string(GESSO_TEST_SOURCE_DIR) + "/platform/input/data/";

// Writes down what reaches the sink, one line per call.
class RecordingSink : public ScriptSink {
public:
    // One list for all kinds of call, so that a comparison also checks the order between kinds, as
    // in frame 6 of the fixture: a message, a command, then a screenshot.
    std::vector<std::string> calls;
    void onMessage(const std::string& type, const std::string& text) override { calls.push_back(type + " " + text); }
    void onCommand(const std::string& text) override { calls.push_back("command " + text); }
    void onScreenshot(const std::string& path) override { calls.push_back("screenshot " + path); }
    void onQuit() override { calls.push_back("quit"); }
};

// Runs frames [0, last] the way the frame loop does.
struct ScriptRun {
    // Held by reference, so the parsed script must outlive the run.
    const InputScript& script;
    Input input;
    RecordingSink sink;

    void frame(int n) {
        // Must come before the frame's events: it ends what lasts one frame, such as presses,
        // wheel and typed text. Called after applyFrame, it would wipe those before a test could
        // read them.
        input.beginFrame();
        script.applyFrame(n, input, sink);
    }
};

}  // namespace

TEST(InputScript, FixtureWithEveryEventType) {
    // The fixture uses a message type of the program's own, host_pen. The parser refuses types it
    // has not been told of, so the name is passed along.
    Result<InputScript> script = loadInputScript(kData + "every_event.jsonl", {"host_pen"});
    ASSERT_TRUE(script.ok()) << script.message();
    EXPECT_EQ(script->events().size(), 20u);
    EXPECT_EQ(script->events().front().line, 4);  // after two comments and a blank line
    EXPECT_EQ(script->lastFrame(), 9);
    // A script is finished at the frame of its last event, 9, not one frame later; at 8 the quit
    // is still to come.
    EXPECT_FALSE(script->finished(8));
    EXPECT_TRUE(script->finished(9));

    ScriptRun run{*script, {}, {}};
    Input& in = run.input;

    run.frame(0);
    EXPECT_EQ(in.mousePosition(), (Vec2{10, 20}));
    EXPECT_TRUE(in.mousePresent());

    run.frame(1);
    EXPECT_TRUE(in.mouseDown(kMouseLeft));
    EXPECT_EQ(in.mousePosition(), (Vec2{100, 200}));
    EXPECT_TRUE(in.keyDown(Key::LeftCtrl));

    run.frame(2);
    // The press was in frame 1, so its edge is gone by now while the hold goes on until the
    // release in frame 3.
    EXPECT_FALSE(in.mouseDown(kMouseLeft));
    EXPECT_TRUE(in.mouseHeld(kMouseLeft));
    EXPECT_EQ(in.mousePosition(), (Vec2{110.5f, 210}));
    EXPECT_FLOAT_EQ(in.wheelDelta(), -1.5f);
    EXPECT_TRUE(in.keyHeld(Key::LeftCtrl));
    EXPECT_TRUE(in.keyDown(Key::Z));

    run.frame(3);
    EXPECT_TRUE(in.mouseUp(kMouseLeft));
    EXPECT_TRUE(in.mouseDown(kMouseRight));
    EXPECT_TRUE(in.keyUp(Key::Z));
    EXPECT_TRUE(in.keyHeld(Key::LeftCtrl));  // held until a key_up says otherwise
    EXPECT_EQ(in.typedText(), "Öl 油");
    // The -1.5 of frame 2 does not carry over; the wheel starts from 0 in each frame.
    EXPECT_FLOAT_EQ(in.wheelDelta(), 0);

    run.frame(4);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches()[0].id, 7);
    EXPECT_EQ(in.touches()[0].kind, TouchKind::Stylus);
    EXPECT_FLOAT_EQ(in.touches()[0].pressure, 0.25f);
    EXPECT_EQ(in.touches()[0].position, (Vec2{300, 400}));
    EXPECT_EQ(in.touches()[1].kind, TouchKind::Finger);
    EXPECT_FLOAT_EQ(in.touches()[1].pressure, 1);
    // The stylus landed first and acts as the mouse.
    EXPECT_TRUE(in.mouseDown(kMouseLeft));

    run.frame(5);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Moved);
    // The stylus was driving the mouse, so its end releases the left button even though the finger
    // is still down.
    EXPECT_TRUE(in.mouseUp(kMouseLeft));
    const PenState expectedPen{true, {640, 360}, 0.5f, {0.25f, -0.5f}, true, true, false};
    EXPECT_EQ(in.pen(), expectedPen);
    EXPECT_TRUE(in.penTipPressedThisFrame());
    EXPECT_TRUE(in.gyroPresent());
    // While the gyro is disabled the attitude reads as the identity, whose w is 1 as well.
    // Enabling it makes the next check depend on the script's value, which would read 2 if it were
    // not normalised.
    in.setGyroEnabled(true);
    EXPECT_FLOAT_EQ(in.gyroAttitude().w, 1);  // read as (0, 0, 0, 2), normalised

    run.frame(6);
    // This is the finger, which was at index 1 in frame 5. The stylus ended in that frame and has
    // been dropped, so the finger has moved up to index 0.
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    EXPECT_FALSE(in.penPresent());
    // A pen that leaves range with its tip down counts as lifted.
    EXPECT_TRUE(in.penTipReleasedThisFrame());
    // The text of host_pen is JSON itself, but it reaches the sink as a plain string.
    EXPECT_EQ(run.sink.calls, (std::vector<std::string>{
                                  R"(host_pen {"what":1,"x":12.5,"y":30,"p":0.4})",
                                  "command saveToPNG",
                                  "screenshot shots/frame6.png",
                              }));

    // Emptied so that the checks below see only calls made from frame 7 on.
    run.sink.calls.clear();
    run.frame(7);
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_TRUE(in.mouseHeld(kMouseRight));  // states last across empty frames
    run.frame(8);
    EXPECT_TRUE(run.sink.calls.empty());
    run.frame(9);
    EXPECT_EQ(run.sink.calls, std::vector<std::string>{"quit"});
}

TEST(InputScript, DefaultsAndSkippedLines) {
    Result<InputScript> script = parseInputScript(
        "  # indented comment\r\n"
        "\t\r\n"
        "  // another\n"
        "{\"frame\": 0, \"type\": \"mouse_down\", \"x\": 1, \"y\": 2}\r\n"
        "{\"frame\": 0, \"type\": \"touches\", \"touches\": [{\"id\": 3, \"x\": 4, \"y\": 5}]}\n"
        "{\"frame\": 0, \"type\": \"pen\", \"x\": 1, \"y\": 1, \"pressure\": 0, \"tip\": false}");
    ASSERT_TRUE(script.ok()) << script.message();
    ASSERT_EQ(script->events().size(), 3u);
    const ScriptEvent& press = script->events()[0];
    EXPECT_EQ(press.line, 4);
    // The line gives no button, and the left one is assumed. In the same way the touch below gets
    // full pressure and the kind Finger, and the pen is in range, without eraser or tilt.
    EXPECT_EQ(press.button, kMouseLeft);
    const TouchSample& touch = script->events()[1].touches.at(0);
    EXPECT_FLOAT_EQ(touch.pressure, 1);
    EXPECT_EQ(touch.kind, TouchKind::Finger);
    const PenState& pen = script->events()[2].pen;
    EXPECT_TRUE(pen.inRange);
    EXPECT_FALSE(pen.eraser);
    EXPECT_EQ(pen.tilt, (Vec2{}));

    Result<InputScript> empty = parseInputScript("# nothing to do\n\n");
    ASSERT_TRUE(empty.ok());
    // With no events the last frame is -1, one before the first, so the script is finished at
    // frame 0 already.
    EXPECT_EQ(empty->lastFrame(), -1);
    EXPECT_TRUE(empty->finished(0));
}

TEST(InputScript, ManyEventsInOneFrameApplyInFileOrder) {
    Result<InputScript> script = parseInputScript(R"({"frame": 2, "type": "command", "text": "a"})"
                                                  "\n"
                                                  R"({"frame": 2, "type": "mouse_down", "x": 5, "y": 5})"
                                                  "\n"
                                                  R"({"frame": 2, "type": "mouse_up", "x": 6, "y": 6})"
                                                  "\n"
                                                  R"({"frame": 2, "type": "command", "text": "b"})"
                                                  "\n"
                                                  R"({"frame": 4, "type": "command", "text": "c"})");
    ASSERT_TRUE(script.ok()) << script.message();
    ScriptRun run{*script, {}, {}};
    // Frames without events must leave the sink alone; nothing due in frame 2 may arrive early.
    run.frame(0);
    run.frame(1);
    EXPECT_TRUE(run.sink.calls.empty());
    run.frame(2);
    // The two commands keep their order around the mouse events between them, and "c", due in
    // frame 4, is not among them.
    EXPECT_EQ(run.sink.calls, (std::vector<std::string>{"command a", "command b"}));
    // The release of a press in the same frame is seen in the next one.
    EXPECT_TRUE(run.input.mouseDown(kMouseLeft));
    EXPECT_TRUE(run.input.mouseHeld(kMouseLeft));
    // The pointer is at the release's place at once, although the release itself shows a frame
    // later.
    EXPECT_EQ(run.input.mousePosition(), (Vec2{6, 6}));
    // The script has nothing for frame 3; the button goes up because Input held the release back
    // from frame 2.
    run.frame(3);
    EXPECT_TRUE(run.input.mouseUp(kMouseLeft));
    EXPECT_FALSE(run.input.mouseHeld(kMouseLeft));
}

TEST(InputScript, BadLinesNameTheirLineAndTheFault) {
    // Being in frame 1, this line also makes the case with frame 0 a step backwards. Frames may
    // repeat from line to line but not fall.
    const std::string good = R"({"frame": 1, "type": "mouse_move", "x": 1, "y": 1})";
    struct Case {
        std::string bad;
        // Touches are counted from 1 in messages, so a fault in the second entry of the list is
        // reported as "touch 2".
        std::string expected;  // part of the message after "line 3: "
    };
    // Numbers fail at two stages. 3.5e38 fits a double but not a float, whose largest value is
    // about 3.4e38, so the message can name the field "x". 1e400 is too large even for a double
    // and fails in the JSON reader, so the message names no field. A misspelt field such as
    // "buton" is an error too; ignored, it would quietly turn into a left button.
    const Case cases[] = {
        {R"({"frame": 1, "type": "mouse_move", "x": 1, "y": )", "not valid JSON"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"type": "quit"})", "missing \"frame\""},
        {R"({"frame": "1", "type": "quit"})", "\"frame\" must be a whole number"},
        {R"({"frame": 1.5, "type": "quit"})", "\"frame\" must be a whole number"},
        {R"({"frame": 0, "type": "quit"})", "frame 0 comes after frame 1"},
        {R"({"frame": 1})", "missing \"type\""},
        {R"({"frame": 1, "type": "jump"})", "unknown event type \"jump\""},
        {R"({"frame": 1, "type": "mouse_down", "x": 1})", "missing \"y\""},
        {R"({"frame": 1, "type": "mouse_down", "x": "1", "y": 1})", "\"x\" must be a number"},
        {R"({"frame": 1, "type": "mouse_down", "x": 1, "y": 1, "button": 3})", "\"button\" must be 0, 1 or 2, not 3"},
        {R"({"frame": 1, "type": "mouse_up", "x": 1, "y": 1, "buton": 1})", "unknown field \"buton\""},
        {R"({"frame": 1, "type": "wheel"})", "missing \"delta\""},
        {R"({"frame": 1, "type": "wheel", "delta": 1e300})", "\"delta\" is out of range"},
        {R"({"frame": 1, "type": "mouse_move", "x": 3.5e38, "y": 1})", "\"x\" is out of range"},
        {R"({"frame": 1, "type": "mouse_move", "x": 1, "y": -1e39})", "\"y\" is out of range"},
        {R"({"frame": 1, "type": "mouse_move", "x": 1e400, "y": 1})", "a number is out of range"},
        {R"({"frame": 1, "type": "key_down", "key": "ctrl"})", "unknown key \"ctrl\""},
        {R"({"frame": 1, "type": "key_up", "key": 17})", "\"key\" must be a string"},
        {R"({"frame": 1, "type": "text"})", "missing \"text\""},
        {R"({"frame": 1, "type": "touches", "touches": {}})", "\"touches\" must be a list"},
        {R"({"frame": 1, "type": "touches", "touches": [{"id": 1, "x": 1, "y": 1}, {"id": 2, "x": 1}]})",
         "touch 2: missing \"y\""},
        {R"({"frame": 1, "type": "touches", "touches": [{"id": 1, "x": 1, "y": 1, "kind": "pen"}]})",
         "touch 1: \"kind\" must be \"finger\" or \"stylus\", not \"pen\""},
        {R"({"frame": 1, "type": "touches", "touches": [{"id": 1, "x": 1, "y": 1, "pressure": 2}]})",
         "touch 1: \"pressure\" must be from 0 to 1, not 2"},
        {R"({"frame": 1, "type": "touches", "touches": [{"id": 1, "x": 1, "y": 1}, {"id": 1, "x": 2, "y": 2}]})",
         "touch 2: id 1 appears twice"},
        {R"({"frame": 1, "type": "pen", "x": 1, "y": 1, "pressure": 0.5})", "missing \"tip\""},
        {R"({"frame": 1, "type": "pen", "x": 1, "y": 1, "pressure": 0.5, "tip": 1})", "\"tip\" must be true or false"},
        {R"({"frame": 1, "type": "pen", "x": 1, "y": 1, "pressure": 0.5, "tip": true, "tilt_x": -1.5})",
         "\"tilt_x\" must be from -1 to 1, not -1.5"},
        {R"({"frame": 1, "type": "pen", "x": 1, "y": 1, "pressure": 0.5, "tip": true, "in_range": false})",
         "the tip cannot touch while the pen is out of range"},
        {R"({"frame": 1, "type": "gyro", "x": 0, "y": 0, "z": 0, "w": 0})", "must not be all 0"},
        {R"({"frame": 1, "type": "text", "text": {"what": 1}})", "\"text\" must be a string"},
        {R"({"frame": 1, "type": "command"})", "missing \"text\""},
        {R"({"frame": 1, "type": "screenshot", "path": ""})", "\"path\" is empty"},
        {R"({"frame": 1, "type": "quit", "now": true})", "unknown field \"now\""},
    };
    for (const Case& c : cases) {
        // Line 1 is a comment and line 2 good, so the fault must be reported on line 3.
        Result<InputScript> script = parseInputScript("# header\n" + good + "\n" + c.bad + "\n" + good + "\n");
        ASSERT_FALSE(script.ok()) << c.bad;
        EXPECT_EQ(script.message().rfind("line 3: ", 0), 0u) << script.message();
        EXPECT_NE(script.message().find(c.expected), std::string::npos)
            << "message: " << script.message() << "\nexpected: " << c.expected;
    }
}

TEST(InputScript, MessagesAreOnlyTheTypesTheProgramNames) {
    // In a raw string the backslashes belong to the JSON, so the parsed text is {"what": 1}, as
    // the sink receives it below.
    const std::string note = R"({"frame": 2, "type": "note", "text": "{\"what\": 1}"})";
    Result<InputScript> script = parseInputScript(note, {"sticker", "note"});
    ASSERT_TRUE(script.ok()) << script.message();
    ScriptRun run{*script, {}, {}};
    run.frame(2);
    EXPECT_EQ(run.sink.calls, std::vector<std::string>{R"(note {"what": 1})"});

    struct Case {
        std::string line;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {note, "unknown event type \"note\""},  // not named by the program
        {R"({"frame": 2, "type": "sticker", "text": 5})", "\"text\" must be a string"},
        {R"({"frame": 2, "type": "sticker"})", "missing \"text\""},
        {R"({"frame": 2, "type": "sticker", "text": "", "x": 1})", "unknown field \"x\""},
    };
    for (const Case& c : cases) {
        // Only "sticker" is named here, so the note line that parsed above is now of an unknown
        // type.
        Result<InputScript> bad = parseInputScript(c.line, {"sticker"});
        ASSERT_FALSE(bad.ok()) << c.line;
        EXPECT_NE(bad.message().find(c.expected), std::string::npos) << bad.message();
    }
}

// A message type with a field of its own (a dropped file's path) carries that field alone, and an
// empty path is the line's error rather than a drop of nothing.
TEST(InputScript, AMessageTypeCarriesTheFieldTheProgramNames) {
    // A bare name takes its content from "text"; the pair puts "path" in the place of "text" for
    // that type. Each type refuses the other's field.
    const std::vector<MessageType> types = {"note", {"drop", "path"}};
    Result<InputScript> script = parseInputScript(R"({"frame": 1, "type": "drop", "path": "/tmp/picture.png"})", types);
    ASSERT_TRUE(script.ok()) << script.message();
    ScriptRun run{*script, {}, {}};
    run.frame(1);
    // The sink gets the type and the value, not the name of the field the value came from.
    EXPECT_EQ(run.sink.calls, std::vector<std::string>{"drop /tmp/picture.png"});

    struct Case {
        std::string line;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {R"({"frame": 1, "type": "drop", "text": "/tmp/picture.png"})", "unknown field \"text\""},
        {R"({"frame": 1, "type": "drop"})", "missing \"path\""},
        {R"({"frame": 1, "type": "drop", "path": ""})", "\"path\" is empty"},
        {R"({"frame": 1, "type": "note", "path": "x"})", "unknown field \"path\""},
    };
    for (const Case& c : cases) {
        Result<InputScript> bad = parseInputScript(c.line, types);
        ASSERT_FALSE(bad.ok()) << c.line;
        EXPECT_NE(bad.message().find(c.expected), std::string::npos) << bad.message();
    }
}

TEST(InputScript, NumbersBeyondADoubleAreAnErrorOfTheirLine) {
    // The JSON reader throws an exception of its own for these; it must end as a line's error.
    Result<std::string> text = readTextFile(kData + "numbers-beyond-a-double.jsonl");
    ASSERT_TRUE(text.ok()) << text.message();
    std::istringstream lines(*text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        Result<InputScript> script = parseInputScript("{\"frame\": 0, \"type\": \"quit\"}\n" + line + "\n");
        ASSERT_FALSE(script.ok()) << line;
        EXPECT_EQ(script.message(), "line 2: a number is out of range") << line;
    }
    // Shows that the loop did run, once for each of the two lines; an empty file would otherwise
    // pass unnoticed.
    EXPECT_EQ(count, 2);
    Result<InputScript> loaded = loadInputScript(kData + "numbers-beyond-a-double.jsonl");
    ASSERT_FALSE(loaded.ok());
    // Loaded whole, the file fails at its first line, although the second is faulty as well.
    EXPECT_NE(loaded.message().find("line 1: a number is out of range"), std::string::npos) << loaded.message();
}

TEST(InputScript, LoadNamesTheFile) {
    testing_support::TempDir dir;
    const std::string path = dir.file("bad.jsonl");
    testing_support::writeFileBytes(path, "{\"frame\": 0, \"type\": \"quit\"}\n{\"frame\": 0}\n");
    Result<InputScript> bad = loadInputScript(path);
    ASSERT_FALSE(bad.ok());
    // Loading puts the path in front of the parser's own message, which still counts lines from
    // the top of the file.
    EXPECT_EQ(bad.message(), path + ": line 2: missing \"type\"");

    Result<InputScript> missing = loadInputScript(dir.file("absent.jsonl"));
    ASSERT_FALSE(missing.ok());
    // For a file that is not there only its name is checked, not the wording around it.
    EXPECT_NE(missing.message().find("absent.jsonl"), std::string::npos) << missing.message();
}
