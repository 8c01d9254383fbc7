#include "platform/gpu/gl_context.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/strict_checks.h"
#include "platform/gpu/gl.h"

namespace platform {
namespace {

// EGL hands out one display per platform, and terminating it ends every context on it, so it
// is terminated only when the last headless context goes.
int g_displayUsers = 0;

void releaseDisplay(EGLDisplay display) {
    if (--g_displayUsers == 0) eglTerminate(display);
}

#if defined(__SANITIZE_ADDRESS__)
// Terminating the display unloads the driver. What the driver keeps for the life of the process
// then looks leaked to the leak checker at exit, since the globals that pointed to it are gone,
// and its frames have no module name left to be told apart from ours (tests/lsan.supp). In
// sanitizer builds the loaded driver is marked to stay mapped until the process ends.
void keepDriverMapped() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string_view::npos || name.find("libgallium") != std::string_view::npos)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void keepDriverMapped() {}
#endif

GlErrorHandler& errorHandler() {
    static GlErrorHandler handler;
    return handler;
}

void debugMessage(GLenum source, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message, const void*) {
    // Compile errors come back in the program's Result, with its name; not logged twice.
    if (source == GL_DEBUG_SOURCE_SHADER_COMPILER) return;
    if (type == GL_DEBUG_TYPE_ERROR) {
        logError("GL: ", message);
        if (!strictChecksRequested()) return;
        if (errorHandler()) {
            errorHandler()(message);
            return;
        }
        std::fprintf(stderr, "GL error in a strict run: %s\n", message);
        std::abort();
    } else if (severity == GL_DEBUG_SEVERITY_HIGH || severity == GL_DEBUG_SEVERITY_MEDIUM) {
        logWarning("GL: ", message);
    }
}

bool debugContextWanted() {
#ifndef NDEBUG
    return true;
#else
    return strictChecksRequested();
#endif
}

}  // namespace

void enableGlDebugOutput() {
    if (!debugContextWanted()) return;
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(debugMessage, nullptr);
}

void setGlErrorHandler(GlErrorHandler handler) { errorHandler() = std::move(handler); }

Result<std::unique_ptr<HeadlessGlContext>> HeadlessGlContext::create() {
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless") &&
        !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base"))
        return fail("no OpenGL 4.5 context could be made: EGL has no surfaceless platform");
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return fail("no OpenGL 4.5 context could be made: no surfaceless EGL display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return fail("no OpenGL 4.5 context could be made: EGL does not start");
    ++g_displayUsers;
    keepDriverMapped();
    if (!eglBindAPI(EGL_OPENGL_API)) {
        releaseDisplay(display);
        return fail("no OpenGL 4.5 context could be made: EGL has no desktop OpenGL");
    }
    // Debug builds and strict runs get the driver's own reports of misuse.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 4,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_CONTEXT_OPENGL_DEBUG,
                                 debugContextWanted() ? EGL_TRUE : EGL_FALSE,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        releaseDisplay(display);
        return fail("no OpenGL 4.5 context could be made: the driver refused a 4.5 core context");
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglDestroyContext(display, context);
        releaseDisplay(display);
        return fail("no OpenGL 4.5 context could be made: the context cannot be made current");
    }
    std::unique_ptr<HeadlessGlContext> result(new HeadlessGlContext());
    result->m_display = display;
    result->m_context = context;
    logDebug("headless GL: ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", ",
             reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return result;
}

HeadlessGlContext::~HeadlessGlContext() {
    if (!m_display) return;
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context) eglDestroyContext(m_display, m_context);
    releaseDisplay(m_display);
}

void HeadlessGlContext::makeCurrent() { eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context); }

}  // namespace platform
