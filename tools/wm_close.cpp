// wm-close [--wait] WINDOW_ID: asks an X11 window to close the way a window manager does, with a
// WM_PROTOCOLS / WM_DELETE_WINDOW client message. Tests use it where no window manager runs.
//
// --wait: also sends a _NET_WM_PING and returns only once the window's program has taken the
// close request: it has answered the ping, which it takes after the request, or its window has
// gone (a program may end on the request before it reads the ping). A test can then act right
// after the close has been seen, not merely sent. Exit status 2: neither within 30 s.
#include <X11/Xlib.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool failed = false;

int recordError(Display*, XErrorEvent*) {
  failed = true;
  return 0;
}

struct Atoms {
  Atom protocols, deleteWindow, ping;
};

// Sends no request that waits for an answer, so messages sent one after the other leave in one
// flush and the program takes them in one go.
void sendProtocol(Display* display, Window window, Atom protocols, Atom protocol) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(protocol);
  event.xclient.data.l[1] = CurrentTime;
  event.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, window, False, NoEventMask, &event);
}

// A ping's answer is the same message sent back to the root window; the root's substructure
// events tell of its top-level windows going away.
bool showsCloseTaken(const XEvent& event, Atom ping, Window window) {
  switch (event.type) {
    case ClientMessage:
      return static_cast<Atom>(event.xclient.data.l[0]) == ping &&
             static_cast<Window>(event.xclient.data.l[2]) == window;
    case UnmapNotify:
      return event.xunmap.window == window;
    case DestroyNotify:
      return event.xdestroywindow.window == window;
    default:
      return false;
  }
}

bool waitUntilCloseTaken(Display* display, Atom ping, Window window) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (showsCloseTaken(event, ping, window)) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool wait = argc == 3 && std::strcmp(argv[1], "--wait") == 0;
  if (argc != 2 && !wait) {
    std::fprintf(stderr, "usage: wm-close [--wait] WINDOW_ID\n");
    return 64;
  }
  const char* idText = argv[argc - 1];
  char* end = nullptr;
  errno = 0;
  const unsigned long id = std::strtoul(idText, &end, 0);
  if (errno != 0 || end == idText || *end != '\0' || id == 0) {
    std::fprintf(stderr, "wm-close: not a window id: %s\n", idText);
    return 64;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "wm-close: cannot open display\n");
    return 1;
  }
  XSetErrorHandler(recordError);
  // The answer to a ping goes to the root window's substructure listeners, and so does the news
  // of a top-level window's end.
  if (wait) XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

  const Atoms atoms{XInternAtom(display, "WM_PROTOCOLS", False),
                    XInternAtom(display, "WM_DELETE_WINDOW", False),
                    XInternAtom(display, "_NET_WM_PING", False)};
  sendProtocol(display, id, atoms.protocols, atoms.deleteWindow);
  if (wait) sendProtocol(display, id, atoms.protocols, atoms.ping);
  XSync(display, False);
  if (failed) {
    std::fprintf(stderr, "wm-close: no such window: %s\n", idText);
    return 1;
  }
  const bool answered = !wait || waitUntilCloseTaken(display, atoms.ping, id);
  XCloseDisplay(display);
  if (!answered) {
    std::fprintf(stderr, "wm-close: %s did not take the request\n", idText);
    return 2;
  }
  return 0;
}
