#pragma once

#include <cstddef>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/input/input.h"

namespace platform {

// The scripted input of a headless run: JSON Lines, one event per line, applied frame by
// frame. Every event has "frame" (the frame it is applied in, a whole number >= 0, never lower
// than the line before) and "type":
//
//   mouse_down, mouse_move, mouse_up  x, y; button 0 left, 1 right, 2 middle (default 0).
//                                     The mouse moves to (x, y) before the button changes.
//   wheel                             delta, notches, positive away from the user (zoom in)
//   key_down, key_up                  key: a key name ("z", "left_ctrl", "space", "tab")
//   text                              text: characters typed into the focused text field
//   touches                           touches: every contact now down, each {id, x, y,
//                                     pressure (0..1, default 1), kind "finger" | "stylus"
//                                     (default "finger")}. A contact missing from the next
//                                     touches event has ended; an empty list lifts all.
//   pen                               x, y, pressure (0..1), tip (bool); tilt_x, tilt_y
//                                     (-1..1, default 0), in_range (default true), eraser
//                                     (the eraser end, default false);
//                                     "present": false alone takes the pen away
//   gyro                              x, y, z, w: the attitude quaternion (normalised on
//                                     reading); "present": false alone takes the sensor away
//   command                           text: a command string
//   screenshot                        path: where to write the screenshot
//   quit                              no fields
//   a message type of the program     text (or the one field the program names for it, such
//                                     as path): passed on unread, with the type's name; the
//                                     program names its own types when it reads a script
//
// Positions are screen pixels with the origin at the bottom left. A state (a held key, a
// pressed button, contacts, the pen) lasts until an event changes it. Blank lines and lines
// whose first non-blank characters are "#" or "//" are skipped. A field the type does not
// have is an error, so that a misspelt field is not silently left at its default.
struct ScriptEvent {
    enum class Type {
        MouseDown,
        MouseMove,
        MouseUp,
        Wheel,
        KeyDown,
        KeyUp,
        Text,
        Touches,
        Pen,
        Gyro,
        Message,
        Command,
        Screenshot,
        Quit
    };

    int frame = 0;
    int line = 0;  // 1-based line of the script, for messages
    Type type = Type::Quit;
    Vec2 position;
    int button = kMouseLeft;
    float wheelDelta = 0;
    Key key = Key::A;
    std::string messageType;  // the program's name for a message
    std::string text;         // text, message, command or screenshot path
    std::vector<TouchSample> touches;
    PenState pen;
    GyroState gyro;
};

// Where the events go that are not device input.
class ScriptSink {
public:
    virtual ~ScriptSink() = default;
    virtual void onMessage(const std::string& type, const std::string& text) = 0;
    virtual void onCommand(const std::string& text) = 0;
    virtual void onScreenshot(const std::string& path) = 0;
    virtual void onQuit() = 0;
};

class InputScript {
public:
    InputScript() = default;
    explicit InputScript(std::vector<ScriptEvent> events);

    // Applies every event of the frame, in file order: device events to the input, the
    // others to the sink. Call it once a frame, after Input::beginFrame().
    void applyFrame(int frame, Input& input, ScriptSink& sink) const;

    // The frame of the last event, or -1 for a script with none.
    int lastFrame() const;
    // Nothing is left to apply once the given frame has been applied.
    bool finished(int frame) const { return frame >= lastFrame(); }

    const std::vector<ScriptEvent>& events() const { return m_events; }

private:
    std::vector<ScriptEvent> m_events;  // in file order, so in frame order too
};

// A message type of the program and the one field its lines carry ("text" unless named). A
// field other than "text" names something (a path) and must not be empty.
struct MessageType {
    MessageType(const char* typeName) : name(typeName) {}             // NOLINT: a plain name reads as a type
    MessageType(std::string typeName) : name(std::move(typeName)) {}  // NOLINT
    MessageType(std::string typeName, std::string fieldName) : name(std::move(typeName)), field(std::move(fieldName)) {}
    std::string name;
    std::string field = "text";
};

// A line that cannot be read fails the whole script with "line N: what is wrong". Lines whose
// type is one of messageTypes are the program's messages; those names must differ from the
// event types above.
Result<InputScript> parseInputScript(std::string_view text, const std::vector<MessageType>& messageTypes = {});
// Reads and parses a script file; messages start with the path.
Result<InputScript> loadInputScript(const std::string& path, const std::vector<MessageType>& messageTypes = {});

}  // namespace platform
