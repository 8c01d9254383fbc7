/*
 * Sends pen events as JSON text, the form in which the host passes them, to a running canvas and
 * checks what becomes of them. The fixture starts a painting with the platform set to Android, and
 * its tests hand texts to addPoint, run frames so that queued work is carried out, then read the
 * canvas fields and the pixels of the current layer. Other tests call the event reader and the log
 * clipping directly, without a canvas. The last ones cover the cycle of input types, the call back
 * to the host and a press that lands on the interface instead of the sheet.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "canvas/host_pen_event.h"
#include "platform/core/log.h"
#include "platform/files/file_system.h"
#include "platform/gpu/texture.h"
#include "platform/overlay/overlay.h"
#include "platform/scene/scene.h"
#include "platform/system/host_activity.h"
#include "platform/system/runtime_platform.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/support/temp_dir.h"

using gesso::bufferTemp;
using testing_support::PaintingRun;

namespace {

// Holds the runtime platform for the life of the object. The destructor clears the choice rather
// than restoring an earlier one, so two of these must not be nested: the inner one would end the
// outer one's choice too.
struct PlatformChoice {
    explicit PlatformChoice(platform::RuntimePlatform p) { platform::setRuntimePlatform(p); }
    ~PlatformChoice() { platform::setRuntimePlatform(std::nullopt); }
};

// Numbers go in unquoted, floats with six decimals: event(1, 200, 300, 0.6f) has "x": 200.000000.
std::string event(int what, float x, float yFromTop, float p) {
    return "{\"what\": " + std::to_string(what) + ", \"x\": " + std::to_string(x) +
           ", \"y\": " + std::to_string(yFromTop) + ", \"p\": " + std::to_string(p) + "}";
}

class HostPen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        c = &run.canvas();
        // Clears the input cool-down, which would otherwise hold back the first input.
        c->m_button_t = 0;
        c->m_info.size = 40;
        run.runFrames(1);
    }
    // A host stroke from left to right at 300 pixels from the top, an event a frame.
    void hostStroke() {
        c->addPoint(event(1, 200, 300, 0.6f));
        run.runFrames(2);
        for (int i = 1; i <= 20; ++i) {
            // The moves run from x = 220 to x = 600, so the end event below repeats the last
            // position.
            c->addPoint(event(6, 200.0f + 20 * i, 300, 0.6f));
            run.runFrames(1);
        }
        c->addPoint(event(5, 600, 300, 0.6f));
        run.runFrames(3);
    }
    // Counts the pixels of column x whose fourth channel, alpha, is above 20, which gives the
    // thickness of a level stroke there. Fainter traces count as bare.
    int paintedRows(int x) {
        const platform::Image colour = testing_support::layerColourOf(*c, *c->currentLayer());
        int rows = 0;
        for (int y = 0; y < colour.height; ++y) rows += colour.at(x, y)[3] > 20;
        return rows;
    }

    // Declared before the run so that the platform is already chosen when the run is built, and is
    // cleared only after the run is gone.
    PlatformChoice android{platform::RuntimePlatform::Android};
    PaintingRun run{900, 600, 221};
    bufferTemp* c = nullptr;
};

}  // namespace

TEST_F(HostPen, InAutoModeTheHostPenPaintsAndTakesTheInput) {
    c->m_sysInfo.manualToolsType = 0;
    hostStroke();
    // 2 is the host pen: the cycle test below pairs manual choice 3, which exists only on Android,
    // with this value.
    EXPECT_EQ(c->m_drawToolsType, 2);
    EXPECT_EQ(c->mouse_t, 50) << "host strokes keep device strokes out";
    EXPECT_GT(paintedRows(400), 5);
    // "y" counts from the top: the stroke lies 300 pixels below the top edge.
    const platform::Image colour = testing_support::layerColourOf(*c, *c->currentLayer());
    EXPECT_GT(colour.at(400, 600 - 300)[3], 20);
    // One record from the start of the painting and one from the stroke.
    EXPECT_EQ(c->m_layerInfoList.size(), 2u) << "the stroke end made its undo step";
}

TEST_F(HostPen, WithTheMouseChosenHostEventsChangeNothing) {
    c->m_sysInfo.manualToolsType = 1;
    c->m_drawToolsType = 0;
    hostStroke();
    EXPECT_EQ(c->m_drawToolsType, 0);
    EXPECT_EQ(c->mouse_t, 0);
    EXPECT_EQ(paintedRows(400), 0);
    EXPECT_TRUE(c->m_pointList.empty());
}

TEST_F(HostPen, AMoveWithoutAStrokeAndTextThatIsNoEventAreDropped) {
    c->m_sysInfo.manualToolsType = 0;
    // Code 6 is a move, and no event with code 1 has begun a stroke before it.
    c->addPoint(event(6, 300, 300, 0.5f));
    c->addPoint("not json");
    // Valid JSON with the right key, but the value is text where a number is needed.
    c->addPoint("{\"what\": \"one\"}");
    run.runFrames(2);
    EXPECT_TRUE(c->m_pointList.empty());
    EXPECT_TRUE(c->m_msgList.empty());
}

std::vector<std::string> fixtureLines(const std::string& name) {
    platform::Result<std::string> text =
        platform::readTextFile(std::string(GESSO_TEST_SOURCE_DIR) + "/canvas/data/" + name);
    // An ASSERT cannot be used in a function that returns a value, so an unreadable file marks the
    // test as failed and yields no lines. Callers therefore check how many they got.
    EXPECT_TRUE(text.ok()) << name;
    std::vector<std::string> lines;
    std::istringstream in(text.ok() ? *text : std::string());
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

TEST(HostPenEvent, ReadsTheFourKeysAndRefusesNumbersNoScreenHas) {
    const std::optional<gesso::HostPenEvent> full =
        gesso::readHostPenEvent(R"({"what": 6, "x": 12.5, "y": 40, "p": 0.25})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->what, 6);
    // 12.5 and 0.25 have exact binary forms, so the floats can be compared for equality.
    EXPECT_EQ(full->x, 12.5f);
    EXPECT_EQ(full->y, 40.0f);
    EXPECT_EQ(full->p, 0.25f);
    const std::optional<gesso::HostPenEvent> sparse = gesso::readHostPenEvent(R"({"what": 5})");
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->x, 0.0f) << "absent keys are 0";
    EXPECT_EQ(sparse->p, 0.0f);
    // At the limit a position is still one.
    EXPECT_TRUE(gesso::readHostPenEvent(R"({"what": 1, "x": -1000000, "y": 1000000})"));

    // Past an int, a double or any screen: each line of the fixture is refused.
    const std::vector<std::string> hostile = fixtureLines("host-pen-beyond-range.txt");
    // Without this count an empty list would let the loop below pass with nothing checked.
    ASSERT_EQ(hostile.size(), 5u);
    for (const std::string& text : hostile) EXPECT_FALSE(gesso::readHostPenEvent(text)) << text;
    // An array instead of an object, empty text, a number given as text, a position one past the
    // limit of 1000000, and a code above the largest 32-bit int, 2147483647.
    for (const char* text : {"[1, 2]", "", "{\"x\": \"1\"}", "{\"x\": 1000001}", "{\"what\": 3e9}"})
        EXPECT_FALSE(gesso::readHostPenEvent(text)) << text;
}

TEST(HostPenEvent, OutsideTextIsCutForTheLogAtACharacterBoundary) {
    EXPECT_EQ(gesso::clippedForLog("short"), "short");
    const std::string huge(3 << 20, 'x');
    const std::string clipped = gesso::clippedForLog(huge);
    EXPECT_LT(clipped.size(), 300u);
    EXPECT_NE(clipped.find("3145728 bytes"), std::string::npos) << clipped;
    // A two-byte character across the cut is left out whole.
    const std::string accented = std::string(199, 'a') + "\xc3\xa9" + std::string(10, 'b');
    EXPECT_EQ(gesso::clippedForLog(accented).substr(0, 200), std::string(199, 'a') + ".");
}

TEST_F(HostPen, CoordinatesBeyondAnyScreenAreNoEventAndTheLogLineStaysShort) {
    testing_support::TempDir dir;
    ASSERT_TRUE(platform::openLogFile(dir.file("log.txt")));
    c->m_sysInfo.manualToolsType = 0;
    std::vector<std::string> events = fixtureLines("host-pen-beyond-range.txt");
    // A 3 MB text that is no event either.
    events.push_back(R"({"what": 1, "x": ")" + std::string(3 << 20, 'z') + "\"}");
    for (const std::string& text : events) c->addPoint(text);
    run.runFrames(2);
    // The log is closed before it is read back, so that the file is complete.
    platform::closeLogFile();
    EXPECT_TRUE(c->m_pointList.empty());
    EXPECT_TRUE(c->m_msgList.empty());
    EXPECT_EQ(c->mouse_t, 0) << "nothing was posted";

    platform::Result<std::string> log = platform::readTextFile(dir.file("log.txt"));
    ASSERT_TRUE(log.ok());
    std::istringstream lines(*log);
    int refused = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LT(line.size(), 400u) << line.substr(0, 200);
        refused += line.find("addPoint: not a pen event") != std::string::npos;
    }
    // Five lines from the fixture and the one text of 3 MB.
    EXPECT_EQ(refused, 6) << "each refused text has its line";
}

TEST_F(HostPen, AShapedTipEmphasisesTheFirstPointForTwentyNinePoints) {
    c->m_sysInfo.manualToolsType = 0;
    c->m_info.m_shapeType = 1;
    // With the stroke task marked busy the messages stay in the queue, where they can be read.
    auto postedAfter = [&](const std::string& text) {
        // Emptied first, so that the codes returned belong to this event alone. The point list is
        // left as it is and grows from call to call.
        c->m_msgList.clear();
        c->draw_t = 1;
        c->addPoint(text);
        std::vector<int> codes;
        for (const auto& m : c->m_msgList) codes.push_back(m.what);
        c->draw_t = 0;
        return codes;
    };
    EXPECT_EQ(postedAfter(event(1, 100, 300, 0.5f)), (std::vector<int>{1, 10}));
    c->m_xBakDraw = 100;  // as the stroke task sets it from the first point it draws
    c->m_yBakDraw = 300;
    // With the first point these make 29, and each of them posts code 10 after its own code.
    for (int i = 2; i <= 29; ++i)
        EXPECT_EQ(postedAfter(event(6, 100.0f + 5 * i, 300, 0.5f)), (std::vector<int>{6, 10}));
    EXPECT_EQ(c->m_pointList.size(), 29u);
    // The event came in with 0.5; the emphasis raised the stored value to 0.9.
    EXPECT_FLOAT_EQ(c->m_pointList.front()->p, 0.9f);
    EXPECT_EQ(postedAfter(event(6, 300, 300, 0.5f)), (std::vector<int>{6})) << "the thirtieth point, without emphasis";
    c->m_msgList.clear();
}

TEST(InputTypeCycle, TheHostPenChoiceExistsOnlyOnAndroid) {
    // Six presses on each platform, starting from 0. Android passes through 3 and ends at 0; Linux
    // goes from 2 straight to 4, so its round is one shorter and the sixth press is already at 1
    // again.
    for (auto [platformChoice, expected] :
         {std::pair{platform::RuntimePlatform::Android, std::vector<int>{1, 2, 3, 4, 5, 0}},
          std::pair{platform::RuntimePlatform::Linux, std::vector<int>{1, 2, 4, 5, 0, 1}}}) {
        PlatformChoice choice(platformChoice);
        PaintingRun run(900, 600);
        ASSERT_TRUE(run.startPainting()) << run.error();
        bufferTemp& c = run.canvas();
        c.m_sysInfo.manualToolsType = 0;
        std::vector<int> seen;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            c.m_button_t = 0;
            c.onButton("drawToolsType");
            seen.push_back(c.m_sysInfo.manualToolsType);
            // The tool type is one less than the manual choice, but not below 0: choices 0 and 1
            // both give 0, and 5 gives 4.
            EXPECT_EQ(c.m_drawToolsType, std::max(c.m_sysInfo.manualToolsType - 1, 0));
        }
        EXPECT_EQ(seen, expected);
    }
}

TEST(HostActivity, OnPenAsksTheHostToRunTest) {
    std::string called;
    platform::setHostMethodReceiver([&](const std::string& method, const std::string&) { called = method; });
    PaintingRun run(900, 600);
    ASSERT_TRUE(run.startPainting()) << run.error();
    run.canvas().OnPen(0);
    EXPECT_EQ(called, "test");
    // The receiver refers to the local string, so it is removed before that string goes out of
    // scope.
    platform::setHostMethodReceiver(nullptr);
}

namespace {

// Records each id it is sent, so that a test can tell which row got the press and how often.
class TestRow : public gesso::RowReceiver {
public:
    explicit TestRow(std::vector<std::string>& sent) : m_sent(sent) { m_id = "brush_size"; }
    void onButton(const std::string& id) override { m_sent.push_back(id); }

private:
    std::vector<std::string>& m_sent;
};

// Counts the close calls in the test's own variable.
class TestCloser : public gesso::CloseReceiver {
public:
    explicit TestCloser(int& closes) : m_closes(closes) { time = 0; }
    void onClose(const std::string&) override { ++m_closes; }

private:
    int& m_closes;
};

}  // namespace

TEST_F(HostPen, APenDownOnTheInterfaceGoesToTheRowOnTopAndClosesNothing) {
    c->m_sysInfo.manualToolsType = 0;
    std::vector<std::string> sent;
    int closes = 0;
    platform::Element& screen = run.engine().overlay().addCanvas("Canvas");
    platform::Scene& scene = run.engine().scene();
    platform::Element& rowElement = screen.add<platform::Element>("row");
    rowElement.setRaycastTarget(true);
    rowElement.setZ(3);
    // The element on the screen leads to the scene object whose component receives the press.
    rowElement.setObject(&scene.create("row").addComponent<TestRow>(sent).object());
    platform::Element& frame = screen.add<platform::Element>("frame");
    frame.setRaycastTarget(true);
    frame.setZ(2);
    frame.setObject(&scene.create("frame").addComponent<TestCloser>(closes).object());
    // A cool-down still running does not stop a pen press on the interface; the press sets it to
    // 0.
    c->m_button_t = 20;
    // Both centred on the screen, at (450, 300), 300 pixels from the top too; the frame is drawn
    // over the row, the row stands higher.
    c->addPoint(event(1, 450, 300, 0.6f));
    EXPECT_EQ(sent, std::vector<std::string>{"brush_size"});
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(c->m_button_t, 0);
    EXPECT_EQ(c->m_drawTools_t, 1);
    EXPECT_TRUE(c->m_pointList.empty()) << "no stroke starts";
}
