#include "platform/gpu/gl_context.h"

#include "platform/core/log.h"
#include "platform/gpu/gl.h"

namespace platform {
namespace {

// EGL hands out one display per platform, and terminating it ends every context on it, so it
// is terminated only when the last headless context goes.
int g_displayUsers = 0;

void releaseDisplay(EGLDisplay display) {
    if (--g_displayUsers == 0) eglTerminate(display);
}

}  // namespace

Result<std::unique_ptr<HeadlessGlContext>> HeadlessGlContext::create() {
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless") &&
        !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base"))
        return fail("no OpenGL 4.5 context could be made: EGL has no surfaceless platform");
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return fail("no OpenGL 4.5 context could be made: no surfaceless EGL display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return fail("no OpenGL 4.5 context could be made: EGL does not start");
    ++g_displayUsers;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        releaseDisplay(display);
        return fail("no OpenGL 4.5 context could be made: EGL has no desktop OpenGL");
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
#ifndef NDEBUG
                                 // Debug builds log the driver's own reports of misuse.
                                 EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE,
#endif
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
