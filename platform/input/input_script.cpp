/*
 * Reads input scripts, one JSON object a line, and plays them back frame by frame.
 * loadInputScript() reads the file and parseInputScript() checks it line by line: a FieldReader
 * takes the common fields, readPayload() those of the event's type, and the first problem ends
 * parsing with a message that names the line. The result is an InputScript whose events are sorted
 * by frame. applyFrame() then finds the events of one frame, hands them to the recorder if there
 * is one, and passes them to the Input or, for messages, commands, screenshots and quitting, to
 * the ScriptSink.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/files/file_system.h"
#include "platform/input/input_recorder.h"

namespace platform {

using Json = nlohmann::json;

namespace {

struct TypeName {
    std::string_view name;
    ScriptEvent::Type type;
};

// ScriptEvent::Type::Message has no entry, because its names are supplied by the caller of
// parseInputScript. A new event type needs its name here, in the recorder's typeName(), and a case
// in readPayload() and applyFrame().
constexpr TypeName kTypeNames[] = {
    {"mouse_down", ScriptEvent::Type::MouseDown},
    {"mouse_move", ScriptEvent::Type::MouseMove},
    {"mouse_up", ScriptEvent::Type::MouseUp},
    {"wheel", ScriptEvent::Type::Wheel},
    {"key_down", ScriptEvent::Type::KeyDown},
    {"key_up", ScriptEvent::Type::KeyUp},
    {"text", ScriptEvent::Type::Text},
    {"touches", ScriptEvent::Type::Touches},
    {"pen", ScriptEvent::Type::Pen},
    {"gyro", ScriptEvent::Type::Gyro},
    {"command", ScriptEvent::Type::Command},
    {"screenshot", ScriptEvent::Type::Screenshot},
    {"quit", ScriptEvent::Type::Quit},
};

// No match is not yet an error: the parser goes on to look among the program's message types.
std::optional<ScriptEvent::Type> typeFromName(std::string_view name) {
    for (const TypeName& t : kTypeNames) {
        if (t.name == name) return t.type;
    }
    return std::nullopt;
}

// Reads the fields of one JSON object. The first problem is kept and later reads return
// defaults, so a reader can take all its fields and check once at the end.
class FieldReader {
public:
    // The object is held by reference and must outlive the reader; where is put in front of the
    // error message.
    FieldReader(const Json& object, std::string where) : m_object(object), m_where(std::move(where)) {}

    bool failed() const { return m_error.has_value(); }
    // Valid only after failed() returned true, since it dereferences the optional without a check.
    const std::string& error() const { return *m_error; }
    void failWith(std::string message) {
        if (!m_error) m_error = m_where + std::move(message);
    }

    // Fields other than these are an error.
    void allowOnly(std::initializer_list<std::string_view> names) {
        // This refuses strange fields, such as a misspelt optional one that would otherwise
        // silently take its default. It does not demand that the listed ones exist; the reading
        // methods do that.
        for (const auto& item : m_object.items()) {
            if (std::find(names.begin(), names.end(), item.key()) == names.end()) {
                failWith("unknown field \"" + item.key() + "\"");
                return;
            }
        }
    }

    // A fallback makes the field optional, and without one its absence is an error. The fallback
    // covers only an absent field: one of the wrong type still fails. The other reading methods
    // with a fallback work alike.
    float number(const char* name, std::optional<float> fallback = std::nullopt) {
        const Json* field = find(name, fallback.has_value());
        if (!field) return fallback.value_or(0.0f);
        if (!field->is_number()) {
            failWith(quote(name) + " must be a number");
            return 0;
        }
        // Beyond the float range the conversion itself would be undefined, so the double is
        // checked first.
        const double value = field->get<double>();
        // The largest float is about 3.4e38, so 1e39 is refused here although it fits a double.
        // The comparison is negated so that a NaN would be refused too.
        if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()))) {
            failWith(quote(name) + " is out of range");
            return 0;
        }
        return static_cast<float>(value);
    }

    // Both limits are allowed values. A value outside them is still returned, so the caller has to
    // check failed() before using it.
    float numberIn(const char* name, float low, float high, std::optional<float> fallback = std::nullopt) {
        const float value = number(name, fallback);
        if (!failed() && (value < low || value > high)) {
            failWith(quote(name) + " must be from " + format(low) + " to " + format(high) + ", not " + format(value));
        }
        return value;
    }

    int integer(const char* name, std::optional<int> fallback = std::nullopt) {
        const Json* field = find(name, fallback.has_value());
        if (!field) return fallback.value_or(0);
        // The JSON library stores 2.0 as a floating-point number, so it is refused here even
        // though its value is whole.
        if (!field->is_number_integer()) {
            failWith(quote(name) + " must be a whole number");
            return 0;
        }
        // Unsigned values above the signed range are caught here too.
        constexpr auto kIntMax = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
        // Without this test 18446744073709551615 would turn into -1 as a signed 64-bit value and
        // pass the check below.
        if (field->is_number_unsigned() && field->get<std::uint64_t>() > kIntMax) {
            failWith(quote(name) + " is out of range");
            return 0;
        }
        const auto value = field->get<std::int64_t>();
        // The parser stores numbers without a minus sign as unsigned, so what is left to catch
        // here is a value that is too low, such as -3000000000.
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            failWith(quote(name) + " is out of range");
            return 0;
        }
        return static_cast<int>(value);
    }

    bool boolean(const char* name, std::optional<bool> fallback = std::nullopt) {
        const Json* field = find(name, fallback.has_value());
        if (!field) return fallback.value_or(false);
        // Numbers do not stand in for truth values: 0 and 1 are refused.
        if (!field->is_boolean()) {
            failWith(quote(name) + " must be true or false");
            return false;
        }
        return field->get<bool>();
    }

    std::string string(const char* name, std::optional<std::string> fallback = std::nullopt) {
        const Json* field = find(name, fallback.has_value());
        if (!field) return fallback.value_or(std::string{});
        if (!field->is_string()) {
            failWith(quote(name) + " must be a string");
            return {};
        }
        return field->get<std::string>();
    }

    // A list has no fallback, so its absence is an error. The pointer leads into the object being
    // read and is valid as long as that object; nullptr means that the reader has failed.
    const Json* array(const char* name) {
        const Json* field = find(name, false);
        if (field && !field->is_array()) {
            failWith(quote(name) + " must be a list");
            return nullptr;
        }
        return field;
    }

private:
    // The one lookup behind all the reading methods. Once the reader has failed it returns nullptr
    // without looking, which is how later reads come to return defaults. A field set to null
    // counts as present, so it fails the caller's type check instead of taking the fallback.
    const Json* find(const char* name, bool optional) {
        if (failed()) return nullptr;
        const auto it = m_object.find(name);
        if (it == m_object.end()) {
            if (!optional) failWith("missing " + quote(name));
            return nullptr;
        }
        return &*it;
    }

    static std::string quote(const char* name) { return std::string("\"") + name + "\""; }
    static std::string format(float value) {
        // Six significant digits, as a person would write the limit or the value.
        std::ostringstream out;
        // Streaming prints 0.5 as 0.5, where std::to_string would give 0.500000.
        out << value;
        return out.str();
    }

    const Json& m_object;
    std::string m_where;
    std::optional<std::string> m_error;
};

// Each contact gets a FieldReader of its own, whose first error is handed up to fields. Reading
// stops at that contact, and the ones before it stay in the event, which the parser then throws
// away.
void readTouches(FieldReader& fields, ScriptEvent& event) {
    const Json* list = fields.array("touches");
    if (!list) return;
    // Input tells contacts apart by id, so one list must not hold the same id twice.
    std::set<int> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& item = (*list)[i];
        // Contacts are counted from 1 in messages, as lines are.
        const std::string where = "touch " + std::to_string(i + 1) + ": ";
        if (!item.is_object()) {
            fields.failWith(where + "must be an object");
            return;
        }
        FieldReader touch(item, where);
        touch.allowOnly({"id", "x", "y", "pressure", "kind"});
        TouchSample sample;
        sample.id = touch.integer("id");
        // Braces evaluate their elements from left to right, so if both fields are bad the message
        // is about x.
        sample.position = {touch.number("x"), touch.number("y")};
        sample.pressure = touch.numberIn("pressure", 0, 1, 1.0f);
        const std::string kind = touch.string("kind", "finger");
        if (!touch.failed() && kind != "finger" && kind != "stylus")
            touch.failWith("\"kind\" must be \"finger\" or \"stylus\", not \"" + kind + "\"");
        sample.kind = kind == "stylus" ? TouchKind::Stylus : TouchKind::Finger;
        if (!touch.failed() && !ids.insert(sample.id).second)
            touch.failWith("id " + std::to_string(sample.id) + " appears twice");
        if (touch.failed()) {
            fields.failWith(touch.error());
            return;
        }
        event.touches.push_back(sample);
    }
}

void readPen(FieldReader& fields, ScriptEvent& event) {
    // Read before the other fields because it decides which of them are allowed.
    const bool present = fields.boolean("present", true);
    if (!present) {
        fields.allowOnly({"frame", "type", "present"});
        event.pen = PenState{};
        return;
    }
    fields.allowOnly(
        {"frame", "type", "present", "x", "y", "pressure", "tilt_x", "tilt_y", "tip", "in_range", "eraser"});
    PenState& pen = event.pen;
    pen.present = true;
    // Position, pressure and tip are required. The rest default to an upright pen in range with
    // its eraser end away, so {"frame":5,"type":"pen","x":10,"y":20,"pressure":0.5,"tip":true} is
    // a complete line.
    pen.position = {fields.number("x"), fields.number("y")};
    pen.pressure = fields.numberIn("pressure", 0, 1);
    pen.tilt = {fields.numberIn("tilt_x", -1, 1, 0.0f), fields.numberIn("tilt_y", -1, 1, 0.0f)};
    pen.tip = fields.boolean("tip");
    pen.inRange = fields.boolean("in_range", true);
    pen.eraser = fields.boolean("eraser", false);
    // The failed() test keeps this check from judging defaults that stand in for unread fields.
    if (!fields.failed() && pen.tip && !pen.inRange)
        fields.failWith("the tip cannot touch while the pen is out of range");
}

// An absent sensor takes no other field. For a present one all four components are required, but
// they need not have length 1: 0, 0, 0, 2 is stored as 0, 0, 0, 1.
void readGyro(FieldReader& fields, ScriptEvent& event) {
    const bool present = fields.boolean("present", true);
    if (!present) {
        fields.allowOnly({"frame", "type", "present"});
        event.gyro = GyroState{};
        return;
    }
    fields.allowOnly({"frame", "type", "present", "x", "y", "z", "w"});
    const Quat q{fields.number("x"), fields.number("y"), fields.number("z"), fields.number("w")};
    if (fields.failed()) return;
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A length near 0 gives no direction to scale up to 1. The limit also refuses tiny values:
    // four components of 1e-7 have a length of 2e-7.
    if (!(length > 1e-6f)) {
        fields.failWith("the attitude (x, y, z, w) must not be all 0");
        return;
    }
    event.gyro = GyroState{true, q.normalized()};
}

// Reads the fields that belong to the event's type.
void readPayload(FieldReader& fields, ScriptEvent& event) {
    using Type = ScriptEvent::Type;
    // The parser has to set event.type before this. Fields foreign to the type are refused case by
    // case, so a new case needs its own allowOnly(), with "frame" and "type" in the list.
    switch (event.type) {
        case Type::MouseDown:
        case Type::MouseMove:
        case Type::MouseUp: {
            fields.allowOnly({"frame", "type", "x", "y", "button"});
            event.position = {fields.number("x"), fields.number("y")};
            event.button = fields.integer("button", kMouseLeft);
            // Input asserts on a button outside this range, so a wrong number in a script is
            // turned into an ordinary error here.
            if (!fields.failed() && (event.button < 0 || event.button >= kMouseButtonCount))
                fields.failWith("\"button\" must be 0, 1 or 2, not " + std::to_string(event.button));
            return;
        }
        case Type::Wheel:
            fields.allowOnly({"frame", "type", "delta"});
            event.wheelDelta = fields.number("delta");
            return;
        case Type::KeyDown:
        case Type::KeyUp: {
            fields.allowOnly({"frame", "type", "key"});
            const std::string name = fields.string("key");
            // After a failed read the name is empty, and looking it up would serve no purpose.
            if (fields.failed()) return;
            const std::optional<Key> key = keyFromName(name);
            if (!key)
                fields.failWith("unknown key \"" + name + "\"");
            else
                event.key = *key;
            return;
        }
        case Type::Message:
            // Read with the program's field by the parser.
            return;
        case Type::Text:
        case Type::Command:
            fields.allowOnly({"frame", "type", "text"});
            event.text = fields.string("text");
            return;
        case Type::Screenshot:
            fields.allowOnly({"frame", "type", "path"});
            event.text = fields.string("path");
            // An empty text is accepted for text and command events, but a screenshot needs a
            // path.
            if (!fields.failed() && event.text.empty()) fields.failWith("\"path\" is empty");
            return;
        case Type::Touches:
            fields.allowOnly({"frame", "type", "touches"});
            readTouches(fields, event);
            return;
        case Type::Pen:
            readPen(fields, event);
            return;
        case Type::Gyro:
            readGyro(fields, event);
            return;
        case Type::Quit:
            fields.allowOnly({"frame", "type"});
            return;
    }
}

// Tells blank lines and comments from events. Counting \r as blank lets an empty line with a
// Windows line ending be skipped. Only a whole line can be a comment; one after the JSON on the
// same line is a parse error.
bool skippedLine(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return true;
    line.remove_prefix(start);
    return line.starts_with('#') || line.starts_with("//");
}

}  // namespace

InputScript::InputScript(std::vector<ScriptEvent> events) : m_events(std::move(events)) {
    // Frames only ever rise, so applyFrame can find a frame's events by bisection.
    assert(std::is_sorted(m_events.begin(), m_events.end(),
                          [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; }));
}

// Meant to be called once a frame, after Input::beginFrame(), which would otherwise clear the
// presses applied here. No position is kept: a frame that is passed over loses its events, and a
// second call applies them again. With events at frames 0, 3, 3 and 7, frame 3 applies the middle
// two in file order, and frame 4 lands on the event of frame 7 and applies nothing.
void InputScript::applyFrame(int frame, Input& input, ScriptSink& sink) const {
    const auto first = std::lower_bound(m_events.begin(), m_events.end(), frame,
                                        [](const ScriptEvent& e, int f) { return e.frame < f; });
    using Type = ScriptEvent::Type;
    for (auto it = first; it != m_events.end() && it->frame == frame; ++it) {
        const ScriptEvent& e = *it;
        // Recorded before it is applied. The frame written is the one the recorder's own frame
        // source gives, not e.frame.
        if (InputRecorder* recorder = inputRecorder()) recorder->record(e);
        switch (e.type) {
            case Type::MouseDown:
                input.setMousePresent(true);
                // The pointer moves first, so that the press is noted at this event's position and
                // not at the previous one.
                input.moveMouse(e.position);
                input.pressMouse(e.button);
                break;
            case Type::MouseMove:
                input.setMousePresent(true);
                input.moveMouse(e.position);
                break;
            case Type::MouseUp:
                input.setMousePresent(true);
                input.moveMouse(e.position);
                input.releaseMouse(e.button);
                break;
            case Type::Wheel:
                input.setMousePresent(true);
                input.scroll(e.wheelDelta);
                break;
            case Type::KeyDown:
                input.pressKey(e.key);
                break;
            case Type::KeyUp:
                input.releaseKey(e.key);
                break;
            case Type::Text:
                input.typeText(e.text);
                break;
            case Type::Touches:
                // The event holds the whole set of contacts; Input works out which began, moved or
                // ended.
                input.setTouches(e.touches);
                break;
            case Type::Pen:
                input.setPen(e.pen);
                break;
            case Type::Gyro:
                input.setGyro(e.gyro);
                break;
            case Type::Message:
                sink.onMessage(e.messageType, e.text);
                break;
            case Type::Command:
                sink.onCommand(e.text);
                break;
            case Type::Screenshot:
                sink.onScreenshot(e.text);
                break;
            case Type::Quit:
                // The loop goes on after this, so events that follow in the same frame are still
                // applied.
                sink.onQuit();
                break;
        }
    }
}

// The last event has the highest frame because the events are sorted. With -1 for an empty script,
// a loop from frame 0 up to this value runs not even once.
int InputScript::lastFrame() const { return m_events.empty() ? -1 : m_events.back().frame; }

// Returns either the whole script or the first error, never part of a script. A text with only
// comments, or none at all, is a valid script without events.
Result<InputScript> parseInputScript(std::string_view text, const std::vector<MessageType>& messageTypes) {
    // A built-in name would win over a message of the same name, which could then never be sent,
    // so a clash is treated as a programmer error.
    for ([[maybe_unused]] const MessageType& message : messageTypes) assert(!typeFromName(message.name));
    std::vector<ScriptEvent> events;
    int lineNumber = 0;
    int previousFrame = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // On a last line without a newline, end is npos, and substr then takes all that is left.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Skipped lines are counted too, so the number in a message is the one an editor shows.
        ++lineNumber;
        if (skippedLine(line)) continue;

        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        Json object;
        try {
            // Lines are parsed one at a time, so an object cannot be spread over several. A \r
            // left at the end is whitespace to JSON and does no harm.
            object = Json::parse(line);
        } catch (const Json::parse_error& e) {
            // e.byte counts from 1 at the character where reading stopped.
            return fail(where + "not valid JSON (at character " + std::to_string(e.byte) + ")");
        } catch (const Json::exception&) {
            // The one other failure of parsing: a number beyond the range of a double (1e400).
            return fail(where + "a number is out of range");
        }
        if (!object.is_object()) return fail(where + "not a JSON object");

        FieldReader fields(object, where);
        ScriptEvent event;
        event.line = lineNumber;
        event.frame = fields.integer("frame");
        if (!fields.failed() && event.frame < 0) fields.failWith("\"frame\" must not be negative");
        // An equal frame is fine, and events of one frame keep their file order. This check is
        // what gives applyFrame() the sorted list its search relies on.
        if (!fields.failed() && event.frame < previousFrame)
            fields.failWith("frame " + std::to_string(event.frame) + " comes after frame " +
                            std::to_string(previousFrame));
        const std::string typeName = fields.string("type");
        // The type must be known before the rest can be read, so errors are checked here and not
        // only at the end.
        if (fields.failed()) return fail(fields.error());
        std::optional<ScriptEvent::Type> type = typeFromName(typeName);
        const auto message = std::find_if(messageTypes.begin(), messageTypes.end(),
                                          [&](const MessageType& m) { return m.name == typeName; });
        if (!type && message != messageTypes.end()) {
            type = ScriptEvent::Type::Message;
            event.messageType = typeName;
        }
        if (!type) return fail(where + "unknown event type \"" + typeName + "\"");
        event.type = *type;
        readPayload(fields, event);
        if (event.type == ScriptEvent::Type::Message) {
            // The type is Message only if the search above found an entry, so message can be
            // dereferenced here.
            fields.allowOnly({"frame", "type", message->field});
            event.text = fields.string(message->field.c_str());
            // A message whose field is called "text" may be empty; with another field name, such
            // as "path", an empty value is refused.
            if (!fields.failed() && message->field != "text" && event.text.empty())
                fields.failWith("\"" + message->field + "\" is empty");
        }
        // The one check for the whole payload: the readers above only note their problem and
        // return.
        if (fields.failed()) return fail(fields.error());

        previousFrame = event.frame;
        events.push_back(std::move(event));
    }
    return InputScript(std::move(events));
}

Result<InputScript> loadInputScript(const std::string& path, const std::vector<MessageType>& messageTypes) {
    Result<std::string> text = readTextFile(path);
    if (!text) return fail(text.message());
    Result<InputScript> script = parseInputScript(*text, messageTypes);
    if (!script) return fail(path + ": " + script.message());
    return script;
}

}  // namespace platform
