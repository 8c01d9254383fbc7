#include "platform/window/tablet_x11.h"

// Before the X11 headers, whose Status macro would break the engine's Status.
#include "platform/input/input_recorder.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/tablet_xi2.h"

#if defined(GESSO_HAVE_XI2) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#define GESSO_X11_TABLET 1
#endif

namespace platform {

#if GESSO_X11_TABLET

namespace {

// Requests that name a device may fail when the device goes in the meantime (unplugged, or
// libinput's devices of a tool that left). Xlib's default answer to an error ends the program,
// so such requests run with the errors counted instead, and the handler before is restored.
int g_xErrors = 0;

int countError(Display*, XErrorEvent*) {
    ++g_xErrors;
    return 0;
}

class CountedErrors {
public:
    explicit CountedErrors(Display* display) : m_display(display) {
        XSync(m_display, False);  // errors of earlier requests still go to their own handler
        g_xErrors = 0;
        m_before = XSetErrorHandler(countError);
    }
    ~CountedErrors() {
        XSync(m_display, False);
        XSetErrorHandler(m_before);
    }
    CountedErrors(const CountedErrors&) = delete;
    CountedErrors& operator=(const CountedErrors&) = delete;
    bool failed() const { return g_xErrors > 0; }

private:
    Display* m_display;
    XErrorHandler m_before = nullptr;
};

Xi2DeviceUse useOf(int use) {
    switch (use) {
        case XIMasterPointer:
            return Xi2DeviceUse::MasterPointer;
        case XIMasterKeyboard:
            return Xi2DeviceUse::MasterKeyboard;
        case XISlaveKeyboard:
            return Xi2DeviceUse::SlaveKeyboard;
        case XIFloatingSlave:
            return Xi2DeviceUse::FloatingSlave;
        default:
            return Xi2DeviceUse::SlavePointer;
    }
}

// Adds events to what this connection already selects on a window for a device, so that the
// selections SDL makes for itself stay as they are.
void selectMore(Display* display, ::Window window, int deviceId, std::initializer_list<int> events) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    int count = 0;
    if (XIEventMask* masks = XIGetSelectedEvents(display, window, &count)) {
        for (int i = 0; i < count; ++i) {
            if (masks[i].deviceid != deviceId) continue;
            for (int b = 0; b < masks[i].mask_len && b < static_cast<int>(sizeof bits); ++b)
                bits[b] |= masks[i].mask[b];
        }
        XFree(masks);
    }
    for (int e : events) XISetMask(bits, e);
    XIEventMask mask{deviceId, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, window, &mask, 1);
}

}  // namespace

struct X11Tablet::State {
    SDL_Window* window = nullptr;
    Uint32 windowId = 0;
    Display* display = nullptr;
    ::Window xwindow = 0;
    int opcode = 0;
    Input* input = nullptr;
    Atom serialIds = None;  // "Wacom Serial IDs", None where no driver made it
    Atom toolType = None;   // "Wacom Tool Type"
    std::map<Atom, std::string> atomNames;
    std::vector<int> selected;
    Uint8 sysWmBefore = SDL_DISABLE;
    TabletTranslator translator;

    const std::string& atomName(Atom atom) {
        auto found = atomNames.find(atom);
        if (found != atomNames.end()) return found->second;
        std::string name;
        if (atom != None) {
            if (char* text = XGetAtomName(display, atom)) {
                name = text;
                XFree(text);
            }
        }
        return atomNames.emplace(atom, std::move(name)).first->second;
    }

    // A 32-bit property of a device, or nothing when the device has none (or went away).
    std::vector<std::uint32_t> property32(int deviceId, Atom property, Atom type, long count) {
        std::vector<std::uint32_t> values;
        if (property == None) return values;
        CountedErrors errors(display);
        Atom actualType = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const Status status = XIGetProperty(display, deviceId, property, 0, count, False, type, &actualType, &format,
                                            &items, &after, &data);
        // 32-bit items come as 32-bit values here, unlike window properties.
        if (status == Success && actualType == type && format == 32 && data)
            values.assign(reinterpret_cast<std::uint32_t*>(data), reinterpret_cast<std::uint32_t*>(data) + items);
        if (data) XFree(data);
        if (errors.failed()) values.clear();
        return values;
    }

    std::vector<Xi2Device> queryDevices() {
        std::vector<Xi2Device> devices;
        int count = 0;
        XIDeviceInfo* info = nullptr;
        {
            CountedErrors errors(display);
            info = XIQueryDevice(display, XIAllDevices, &count);
        }
        if (!info) return devices;
        for (int i = 0; i < count; ++i) {
            const XIDeviceInfo& d = info[i];
            Xi2Device device;
            device.id = d.deviceid;
            device.name = d.name ? d.name : "";
            device.use = useOf(d.use);
            for (int c = 0; c < d.num_classes; ++c) {
                const XIAnyClassInfo* any = d.classes[c];
                if (any->type == XIValuatorClass) {
                    const auto* v = reinterpret_cast<const XIValuatorClassInfo*>(any);
                    device.valuators.push_back({v->number, atomName(v->label), v->min, v->max});
                } else if (any->type == XITouchClass) {
                    device.touchClass = true;
                }
            }
            devices.push_back(std::move(device));
        }
        XIFreeDeviceInfo(info);
        for (Xi2Device& device : devices) {
            if (device.use != Xi2DeviceUse::SlavePointer && device.use != Xi2DeviceUse::FloatingSlave) continue;
            const std::vector<std::uint32_t> type = property32(device.id, toolType, XA_ATOM, 1);
            if (!type.empty()) device.toolType = atomName(static_cast<Atom>(type[0]));
        }
        return devices;
    }

    // Learns the devices again and asks for the events of the tablets among them.
    void refreshDevices() {
        const std::vector<Xi2Device> devices = queryDevices();
        TabletTranslator::DeviceChange change = translator.setDevices(devices);
        for (const std::string& note : change.notes) logInfo(note);
        if (change.update) setPen(change.update->pen);
        // A device that went may come back under the same id, and is then asked again.
        const std::vector<int> tablets = translator.tabletIds();
        std::erase_if(selected, [&](int id) { return std::find(tablets.begin(), tablets.end(), id) == tablets.end(); });
        CountedErrors errors(display);
        for (int id : tablets) {
            if (std::find(selected.begin(), selected.end(), id) != selected.end()) continue;
            // Only the tablet's own device: the master pointer's events stay SDL's core mouse.
            selectMore(display, xwindow, id, {XI_Motion, XI_ButtonPress, XI_ButtonRelease, XI_PropertyEvent});
            selected.push_back(id);
            for (const Xi2Device& device : devices)
                if (device.id == id) logInfo("tablet: pressure and tilt from \"", device.name, "\"");
        }
    }

    void feed(const Xi2Event& event) {
        int w = 0, h = 0, points = 0, ph = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        SDL_GetWindowSize(window, &points, &ph);
        translator.setWindowSpace(h, points > 0 ? static_cast<float>(w) / static_cast<float>(points) : 1.0f);
        if (std::optional<PenUpdate> update = translator.apply(event)) setPen(update->pen);
    }

    // The pen into the input, and into the recording of the run when one is made.
    void setPen(const PenState& pen) {
        input->setPen(pen);
        if (InputRecorder* recorder = inputRecorder()) {
            ScriptEvent event;
            event.type = ScriptEvent::Type::Pen;
            event.pen = pen;
            recorder->record(event);
        }
    }

    void handleCookie(const XGenericEventCookie& cookie) {
        switch (cookie.evtype) {
            case XI_Motion:
            case XI_ButtonPress:
            case XI_ButtonRelease: {
                const auto* ev = static_cast<const XIDeviceEvent*>(cookie.data);
                if (ev->flags & XIPointerEmulated) return;
                Xi2Event event;
                event.type = cookie.evtype == XI_Motion        ? Xi2Event::Type::Motion
                             : cookie.evtype == XI_ButtonPress ? Xi2Event::Type::Press
                                                               : Xi2Event::Type::Release;
                // The device itself, not the master it moves: events of the master pointer are
                // the mouse's.
                event.deviceId = ev->deviceid;
                event.button = cookie.evtype == XI_Motion ? 0 : ev->detail;
                event.window = {static_cast<float>(ev->event_x), static_cast<float>(ev->event_y)};
                const double* value = ev->valuators.values;
                for (int i = 0; i < ev->valuators.mask_len * 8; ++i)
                    if (XIMaskIsSet(ev->valuators.mask, i)) event.valuators[i] = *value++;
                feed(event);
                return;
            }
            case XI_PropertyEvent: {
                const auto* ev = static_cast<const XIPropertyEvent*>(cookie.data);
                if (serialIds == None || ev->property != serialIds) return;
                Xi2Event event;
                event.type = Xi2Event::Type::ToolSerial;
                event.deviceId = ev->deviceid;
                int x = 0, y = 0, left = 0, top = 0;
                SDL_GetGlobalMouseState(&x, &y);
                SDL_GetWindowPosition(window, &left, &top);
                event.window = {static_cast<float>(x - left), static_cast<float>(y - top)};
                if (ev->what != XIPropertyDeleted) {
                    // USB id, last tool's serial and id, the tool's serial and id now.
                    const std::vector<std::uint32_t> ids = property32(ev->deviceid, serialIds, XA_INTEGER, 5);
                    if (ids.size() >= 5)
                        event.toolId = static_cast<long>(ids[4]);
                    else
                        return;
                }
                feed(event);
                return;
            }
            case XI_HierarchyChanged:
                logDebug("tablet: the input devices changed");
                refreshDevices();
                return;
            default:
                return;
        }
    }

    static int onEvent(void* data, SDL_Event* event) {
        State& s = *static_cast<State*>(data);
        if (event->type == SDL_WINDOWEVENT && event->window.windowID == s.windowId &&
            event->window.event == SDL_WINDOWEVENT_LEAVE) {
            Xi2Event leave;
            leave.type = Xi2Event::Type::Leave;
            s.feed(leave);
            return 0;
        }
        if (event->type == SDL_MOUSEMOTION && event->motion.windowID == s.windowId) {
            Xi2Event moved;
            moved.type = Xi2Event::Type::PointerMoved;
            s.feed(moved);
            return 0;
        }
        if (event->type != SDL_SYSWMEVENT) return 0;
        const SDL_SysWMmsg* msg = event->syswm.msg;
        if (!msg || msg->subsystem != SDL_SYSWM_X11) return 0;
        // SDL has fetched the event's data and frees it once its watchers return, so it is read
        // here and nowhere later.
        const XGenericEventCookie& cookie = msg->msg.x11.event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != s.opcode || !cookie.data) return 0;
        s.handleCookie(cookie);
        return 0;
    }
};

std::unique_ptr<X11Tablet> X11Tablet::attach(void* sdlWindow, Input& input) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) {
        logDebug("tablet: not an X11 window, so a tablet works as a mouse");
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->window = window;
    state->windowId = SDL_GetWindowID(window);
    state->display = wm.info.x11.display;
    state->xwindow = wm.info.x11.window;
    state->input = &input;
    int event = 0, error = 0;
    if (!XQueryExtension(state->display, "XInputExtension", &state->opcode, &event, &error)) {
        logInfo("tablet: the X server has no input extension, so a tablet works as a mouse");
        return nullptr;
    }
    int major = 2, minor = 2;  // the version SDL asks for on the same connection
    {
        CountedErrors errors(state->display);
        if (XIQueryVersion(state->display, &major, &minor) != Success || major < 2) {
            logInfo("tablet: the X server's input extension is older than version 2, so a tablet works as a mouse");
            return nullptr;
        }
    }
    // Atoms that no driver made are not made here either: None means no device has them.
    state->serialIds = XInternAtom(state->display, "Wacom Serial IDs", True);
    state->toolType = XInternAtom(state->display, "Wacom Tool Type", True);

    {
        CountedErrors errors(state->display);
        selectMore(state->display, DefaultRootWindow(state->display), XIAllDevices, {XI_HierarchyChanged});
    }
    state->refreshDevices();
    logDebug("tablet: X11 input extension ", major, ".", minor, ", ", state->translator.tabletIds().size(),
             " tablet devices");
    state->sysWmBefore = SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(&State::onEvent, state.get());
    return std::unique_ptr<X11Tablet>(new X11Tablet(std::move(state)));
}

X11Tablet::~X11Tablet() {
    if (!m_state) return;
    SDL_DelEventWatch(&State::onEvent, m_state.get());
    SDL_EventState(SDL_SYSWMEVENT, m_state->sysWmBefore);
}

#else

struct X11Tablet::State {};

std::unique_ptr<X11Tablet> X11Tablet::attach(void*, Input&) {
    logDebug("tablet: built without the X11 input extension, so a tablet works as a mouse");
    return nullptr;
}

X11Tablet::~X11Tablet() = default;

#endif

X11Tablet::X11Tablet(std::unique_ptr<State> state) : m_state(std::move(state)) {}

}  // namespace platform
