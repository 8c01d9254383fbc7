#pragma once

#include <string>

namespace testing_support {

// Shell helpers for the window tests' scripts, which start the program in the background as $pid:
// find_window waits for the program's window and sets $window; wait_for_rest LOG waits until the
// log says the program first rests (start-up and its input cool-down are over then).
inline constexpr const char* kWindowScriptHelpers = R"sh(
find_window() {
  window=""
  while [ -z "$window" ] && kill -0 "$pid" 2>/dev/null; do
    window=$(xdotool search --name gesso | head -n 1)
    sleep 0.1
  done
}
wait_for_rest() {
  for i in $(seq 1 1200); do
    grep -q "frames: asleep" "$1" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
}
)sh";

// A window test's script with the helpers before it.
inline std::string windowScript(const char* body) { return std::string(kWindowScriptHelpers) + body; }

// A window manager's close: the WM_DELETE_WINDOW message of the window's protocols, sent to the
// window as a window manager sends it (bare Xvfb has no window manager). Through libX11 from
// Python, so that the tests need no X headers of their own. Arguments: the window id and how
// many times to send it.
inline constexpr const char* kSendWindowClose = R"py(
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
e = Event()
e.message.type = 33
e.message.display = d
e.message.window = int(sys.argv[1])
e.message.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.message.format = 32
e.message.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
for _ in range(int(sys.argv[2])):
    x.XSendEvent(d, e.message.window, 0, 0, ctypes.byref(e))
x.XFlush(d)
x.XCloseDisplay(d)
)py";

}  // namespace testing_support
