#pragma once

#include <memory>

#include "platform/core/result.h"

namespace platform {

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
