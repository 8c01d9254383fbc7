#pragma once

namespace testing_support {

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
