#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/result.h"

namespace platform {

// Turns on the driver's debug output for the current context in debug builds and strict runs
// (strictChecksRequested()). Errors are logged, and in strict runs also handed to the error
// handler, whose default aborts the process so that no GL error goes unnoticed. Reports are
// synchronous, so the handler runs inside the GL call that caused them.
void enableGlDebugOutput();
using GlErrorHandler = std::function<void(const std::string& message)>;
// An empty handler restores the default.
void setGlErrorHandler(GlErrorHandler handler);

// An OpenGL 4.5 core context without any display, on EGL's surfaceless platform (Mesa). Made
// current on creation; the GL functions work while it lives.
class HeadlessGlContext {
public:
    static Result<std::unique_ptr<HeadlessGlContext>> create();
    HeadlessGlContext(const HeadlessGlContext&) = delete;
    HeadlessGlContext& operator=(const HeadlessGlContext&) = delete;
    ~HeadlessGlContext();

    void makeCurrent();

private:
    HeadlessGlContext() = default;
    void* m_display = nullptr;
    void* m_context = nullptr;
};

}  // namespace platform
