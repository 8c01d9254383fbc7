#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/result.h"
#include "platform/input/input_script.h"

namespace platform {

// One script line (without its newline) that parseInputScript reads back as the event, at the
// frame given. Positions and amounts keep every bit of their float values.
std::string scriptLine(const ScriptEvent& event, long long frame);

// Writes the input events of a run as a script, one line an event, each written through to the
// file as it comes, so a run that crashes or is killed leaves every line up to its last event.
// The events are recorded where they become the engine's input: the window's events as they are
// translated, the pen as the tablet reader sets it, a script's events as they are applied.
class InputRecorder {
public:
    // A new file at path; one that exists already is refused, never overwritten. frame gives the
    // frame the events belong to. A recorder that recorded nothing removes its file at its end.
    static Result<std::unique_ptr<InputRecorder>> create(const std::string& path, std::function<long long()> frame);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void record(const ScriptEvent& event);
    // The contacts of the input now, as one touches event.
    void recordTouches(const Input& input);
    // The first write that failed, if one did (later events are dropped then).
    const std::string& error() const { return m_error; }

private:
    InputRecorder(int fd, std::string path, std::function<long long()> frame);
    int m_fd;
    std::string m_path;
    std::function<long long()> m_frame;
    std::string m_error;
    long long m_lines = 0;
};

// The recorder of the running program, or nullptr when nothing is recorded.
void setInputRecorder(InputRecorder* recorder);
InputRecorder* inputRecorder();

}  // namespace platform
