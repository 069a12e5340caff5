// Asks a window whether its program still answers, as a window manager does: sends it
// _NET_WM_PING and waits for the reply, which the program's event loop sends back to the
// root window. Prints the round trip in milliseconds; exit status 0 when the reply came
// within TIMEOUT_MS, 1 when not, 2 on a usage or display error.
//   wm_ping WINDOW_ID TIMEOUT_MS
// Only one client may watch the root window so (the window manager's place): run it
// where no window manager runs, as under our own Xvfb.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const long timeoutMs = std::atol(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    const unsigned long stamp = 4242;

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(ping);
    event.xclient.data.l[1] = long(stamp);
    event.xclient.data.l[2] = long(window);
    const auto start = std::chrono::steady_clock::now();
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);

    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent reply;
            XNextEvent(display, &reply);
            if (reply.type == ClientMessage && reply.xclient.message_type == protocols &&
                Atom(reply.xclient.data.l[0]) == ping &&
                static_cast<unsigned long>(reply.xclient.data.l[1]) == stamp) {
                const long ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count());
                std::printf("%ld\n", ms);
                XCloseDisplay(display); // the sanitizer build counts an open one as a leak
                return ms <= timeoutMs ? 0 : 1;
            }
        }
        const long left = timeoutMs - long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - start)
                                               .count());
        if (left <= 0) break;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait{left / 1000, (left % 1000) * 1000};
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
    std::printf("no answer within %ld ms\n", timeoutMs);
    XCloseDisplay(display);
    return 1;
}
