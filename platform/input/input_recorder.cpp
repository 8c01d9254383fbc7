/*
 * Turns input events into lines of JSON in the input script's format and writes them to a newly
 * created file. record() asks the frame source for the current frame, lets scriptLine() build the
 * text and writes it at once; recordTouches() first gathers the contacts of an Input into one
 * event and then goes the same way. The first failed write is kept in m_error and ends the
 * recording, while the object itself lives on. A global pointer tells the event sources which
 * recorder is in use.
 */
#include "platform/input/input_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::ordered_json;

namespace {

// Not owned: whoever created the recorder keeps it alive, and its destructor clears this pointer.
InputRecorder* g_recorder = nullptr;

// Floats go out as doubles, which print with enough digits to read back to the same float.
double exact(float value) { return static_cast<double>(value); }

// These names have to match kTypeNames in input_script.cpp, or the parser refuses the recorded
// line. "message" is not written by scriptLine, which takes the event's own messageType instead.
std::string_view typeName(ScriptEvent::Type type) {
    using Type = ScriptEvent::Type;
    switch (type) {
        case Type::MouseDown:
            return "mouse_down";
        case Type::MouseMove:
            return "mouse_move";
        case Type::MouseUp:
            return "mouse_up";
        case Type::Wheel:
            return "wheel";
        case Type::KeyDown:
            return "key_down";
        case Type::KeyUp:
            return "key_up";
        case Type::Text:
            return "text";
        case Type::Touches:
            return "touches";
        case Type::Pen:
            return "pen";
        case Type::Gyro:
            return "gyro";
        case Type::Message:
            return "message";
        case Type::Command:
            return "command";
        case Type::Screenshot:
            return "screenshot";
        case Type::Quit:
            return "quit";
    }
    return "quit";
}

}  // namespace

std::string scriptLine(const ScriptEvent& e, long long frame) {
    using Type = ScriptEvent::Type;
    // An ordered object keeps the fields as they are added, so a line starts with its frame and
    // type.
    Json line;
    line["frame"] = frame;
    line["type"] = e.type == Type::Message ? std::string_view(e.messageType) : typeName(e.type);
    switch (e.type) {
        case Type::MouseDown:
        case Type::MouseMove:
        case Type::MouseUp:
            line["x"] = exact(e.position.x);
            line["y"] = exact(e.position.y);
            // The parser takes a button left out as the left one, so a plain move is written with
            // x and y alone, while a move with button 1 gets "button":1.
            if (e.type != Type::MouseMove || e.button != kMouseLeft) line["button"] = e.button;
            break;
        case Type::Wheel:
            line["delta"] = exact(e.wheelDelta);
            break;
        case Type::KeyDown:
        case Type::KeyUp:
            line["key"] = keyName(e.key);
            break;
        case Type::Text:
        case Type::Message:
        case Type::Command:
            line["text"] = e.text;
            break;
        case Type::Screenshot:
            line["path"] = e.text;
            break;
        case Type::Touches: {
            Json list = Json::array();
            for (const TouchSample& t : e.touches)
                list.push_back({{"id", t.id},
                                {"x", exact(t.position.x)},
                                {"y", exact(t.position.y)},
                                {"pressure", exact(t.pressure)},
                                {"kind", t.kind == TouchKind::Stylus ? "stylus" : "finger"}});
            line["touches"] = std::move(list);
            break;
        }
        case Type::Pen:
            // The parser allows no position or pressure beside "present": false, so an absent pen
            // writes nothing more. For a pen that is there the field is left out, since it
            // defaults to true.
            if (!e.pen.present) {
                line["present"] = false;
                break;
            }
            line["x"] = exact(e.pen.position.x);
            line["y"] = exact(e.pen.position.y);
            line["pressure"] = exact(e.pen.pressure);
            line["tilt_x"] = exact(e.pen.tilt.x);
            line["tilt_y"] = exact(e.pen.tilt.y);
            line["tip"] = e.pen.tip;
            line["in_range"] = e.pen.inRange;
            line["eraser"] = e.pen.eraser;
            break;
        case Type::Gyro:
            if (!e.gyro.present) {
                line["present"] = false;
                break;
            }
            line["x"] = exact(e.gyro.attitude.x);
            line["y"] = exact(e.gyro.attitude.y);
            line["z"] = exact(e.gyro.attitude.z);
            line["w"] = exact(e.gyro.attitude.w);
            break;
        case Type::Quit:
            break;
    }
    // Indent -1 keeps the object on one line, and a newline inside a text is escaped, so one event
    // stays one line. With replace, bytes that are not valid UTF-8 become U+FFFD; the default
    // handler would throw.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Result<std::unique_ptr<InputRecorder>> InputRecorder::create(const std::string& path,
                                                             std::function<long long()> frame) {
    // O_EXCL: a file that is there (or a link to one) is never replaced by a recording.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return fail("the recording file " + path + " exists already; it is not overwritten");
        return fail("cannot create the recording file " + path + ": " + std::strerror(errno));
    }
    // The constructor is private, which rules out std::make_unique here. From this point the
    // object owns fd and closes it.
    return std::unique_ptr<InputRecorder>(new InputRecorder(fd, path, std::move(frame)));
}

InputRecorder::InputRecorder(int fd, std::string path, std::function<long long()> frame)
    : m_fd(fd), m_path(std::move(path)), m_frame(std::move(frame)) {}

InputRecorder::~InputRecorder() {
    // Only its own registration is taken back; a recorder that was set later stays in place.
    if (g_recorder == this) g_recorder = nullptr;
    ::close(m_fd);
    // A run that stopped before its first event (a script that could not be read, no OpenGL)
    // leaves no empty recording behind to block the next one of that name.
    if (m_lines == 0) ::unlink(m_path.c_str());
}

void InputRecorder::record(const ScriptEvent& event) {
    if (!m_error.empty()) return;
    // The frame is asked for at the moment of recording; without a frame source the events all go
    // to frame 0.
    std::string line = scriptLine(event, m_frame ? m_frame() : 0);
    line += '\n';
    // One write a line, straight to the file: what was written survives the process.
    std::size_t done = 0;
    // write() may take only part of the line: if it takes 40 of 60 bytes, done becomes 40 and the
    // next call offers the last 20.
    while (done < line.size()) {
        const ssize_t n = ::write(m_fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The line may be cut off in the file at this point. Setting m_error makes record()
            // return early from now on, so nothing is added after the torn line.
            m_error = "cannot write the recording file " + m_path + ": " + std::strerror(errno);
            return;
        }
        done += static_cast<std::size_t>(n);
    }
    ++m_lines;
}

// Ended and cancelled contacts are left out because a touches event lists what is down now, and
// replaying it ends the ids no longer listed. When the last finger lifts, the list is empty, which
// lifts all. Pressure is scaled to the script's 0..1: 3 of at most 6 is written as 0.5.
void InputRecorder::recordTouches(const Input& input) {
    ScriptEvent event;
    event.type = ScriptEvent::Type::Touches;
    for (const Touch& t : input.touches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled)
            event.touches.push_back(
                {t.id, t.position, t.maxPressure > 0 ? t.pressure / t.maxPressure : t.pressure, t.kind});
    record(event);
}

// Passing nullptr stops the recording without closing the file; that is left to the recorder's
// destructor.
void setInputRecorder(InputRecorder* recorder) { g_recorder = recorder; }
InputRecorder* inputRecorder() { return g_recorder; }

}  // namespace platform
