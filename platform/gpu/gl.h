#pragma once

// The one place that pulls in the GL and EGL function loaders. Only platform/gpu/ and
// platform/window/ include this. epoxy's EGL header must come with its GL one, or the Khronos
// headers clash.
#include <epoxy/egl.h>
#include <epoxy/gl.h>
