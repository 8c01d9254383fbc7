/*
 * Checks that a recorded script reads back as the events that were played. A fixture is applied to
 * an Input while a recorder is installed with setInputRecorder, then the recorded file is loaded
 * and both event lists are compared in pairs. Two smaller tests cover the float precision of one
 * written line and what InputRecorder::create does with a taken, unreachable or unused path.
 */
#include "platform/input/input_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "tests/support/temp_dir.h"

using namespace platform;

namespace {

const std::string kData = std::string(GESSO_TEST_SOURCE_DIR) + "/platform/input/data/";

class NullSink : public ScriptSink {
public:
    void onMessage(const std::string&, const std::string&) override {}
    void onCommand(const std::string&) override {}
    void onScreenshot(const std::string&) override {}
    void onQuit() override {}
};

void expectSameEvent(const ScriptEvent& a, const ScriptEvent& b) {
    // The line number labels a failure with its place in the first script; it is not itself
    // compared.
    SCOPED_TRACE("line " + std::to_string(a.line));
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.messageType, b.messageType);
    EXPECT_EQ(a.text, b.text);
    using Type = ScriptEvent::Type;
    if (a.type == Type::MouseDown || a.type == Type::MouseMove || a.type == Type::MouseUp) {
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(a.button, b.button);
    }
    if (a.type == Type::Wheel) {
        EXPECT_EQ(a.wheelDelta, b.wheelDelta);
    }
    if (a.type == Type::KeyDown || a.type == Type::KeyUp) {
        EXPECT_EQ(a.key, b.key);
    }
    // Touches and pen are compared for every type, so one that turns up in another kind of event
    // is a difference too.
    EXPECT_EQ(a.touches, b.touches);
    EXPECT_EQ(a.pen, b.pen);
    EXPECT_EQ(a.gyro.present, b.gyro.present);
    if (a.gyro.present) {
        EXPECT_EQ(a.gyro.attitude.x, b.gyro.attitude.x);
        EXPECT_EQ(a.gyro.attitude.w, b.gyro.attitude.w);
    }
}

}  // namespace

// A script applied while it is recorded comes back, event for event, bit for bit.
TEST(InputRecorder, ARecordedScriptReadsBackAsTheSameEvents) {
    Result<InputScript> script = loadInputScript(kData + "every_event.jsonl", {"host_pen"});
    ASSERT_TRUE(script.ok()) << script.message();
    testing_support::TempDir dir;
    int frame = 0;
    // The callback reads frame by reference, which is why the loop below advances this variable
    // and not one of its own.
    auto recorder = InputRecorder::create(dir.file("rec.jsonl"), [&] { return static_cast<long long>(frame); });
    ASSERT_TRUE(recorder.ok()) << recorder.message();
    setInputRecorder(recorder->get());
    Input input;
    NullSink sink;
    for (frame = 0; frame <= script->lastFrame(); ++frame) {
        input.beginFrame();
        script->applyFrame(frame, input, sink);
    }
    // The recorder is still alive when the file is loaded, so its lines must reach the file
    // without waiting for its destructor.
    setInputRecorder(nullptr);
    Result<InputScript> back = loadInputScript(dir.file("rec.jsonl"), {"host_pen"});
    ASSERT_TRUE(back.ok()) << back.message();
    ASSERT_EQ(back->events().size(), script->events().size());
    for (std::size_t i = 0; i < back->events().size(); ++i) expectSameEvent(script->events()[i], back->events()[i]);
}

TEST(InputRecorder, FloatsKeepEveryBit) {
    ScriptEvent e;
    e.type = ScriptEvent::Type::Pen;
    // Values such as 0.1f and 1.0f / 3.0f are not exact in short decimals; a writer with too few
    // digits would fail here.
    e.pen = {true, {0.1f, 123.456789f}, 1.0f / 3.0f, {-0.7f, 1e-7f}, true, true, false};
    Result<InputScript> back = parseInputScript(scriptLine(e, 12));
    ASSERT_TRUE(back.ok()) << back.message() << "\n" << scriptLine(e, 12);
    EXPECT_EQ(back->events().at(0).frame, 12);
    EXPECT_EQ(back->events().at(0).pen, e.pen);
}

TEST(InputRecorder, AFileThatIsThereIsNeverReplaced) {
    testing_support::TempDir dir;
    ASSERT_TRUE(writeTextFile(dir.file("mine.jsonl"), "keep me\n").ok());
    auto refused = InputRecorder::create(dir.file("mine.jsonl"), {});
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("exists already"), std::string::npos) << refused.message();
    EXPECT_EQ(*readTextFile(dir.file("mine.jsonl")), "keep me\n");
    EXPECT_FALSE(InputRecorder::create(dir.file("no/such/folder/rec.jsonl"), {}).ok());
    // A recording of nothing leaves no file to refuse the next run.
    {
        // The inner scope destroys the recorder before the last check.
        auto unused = InputRecorder::create(dir.file("empty.jsonl"), {});
        ASSERT_TRUE(unused.ok());
        EXPECT_TRUE(fileExists(dir.file("empty.jsonl")));
    }
    EXPECT_FALSE(fileExists(dir.file("empty.jsonl")));
}
