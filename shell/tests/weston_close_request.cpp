// SPDX-License-Identifier: MIT
// A Weston module for the tests (weston --modules=/absolute/path/to/it.so): the compositor
// asks a window to close (xdg_toplevel.close), as a desktop's close action, Alt+F4 or a
// taskbar's "close" does. The test writes requests, one line each, into the FIFO named by
// VELMORIX_CLOSE_REQUESTS:
//   shown TITLE   answers "velmorix-close: shown TITLE" once a window so titled is mapped;
//   close TITLE   sends that window the close event, then pings its client, and answers
//                 "velmorix-close: closing TITLE".
// Answers go to standard error. A client handles its events in order, so its pong comes
// after it has handled the close. A request no window answers within 60 s is answered
// "velmorix-close: no window TITLE".
#include <libweston/libweston.h>
#if __has_include(<libweston/desktop.h>)
#include <libweston/desktop.h>
#else
#include <libweston-desktop/libweston-desktop.h>
#endif

#include <wayland-server-core.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

namespace {

constexpr int kRetryMs = 50;
constexpr int kRetries = 60000 / kRetryMs;

struct Request {
    bool close = false;
    std::string title;
    int triesLeft = kRetries;
};

struct Module {
    weston_compositor* compositor = nullptr;
    int fifo = -1;
    wl_event_source* reader = nullptr;
    wl_event_source* retry = nullptr;
    wl_listener destroyed{};
    std::string input;
    std::deque<Request> requests;
};

weston_desktop_surface* findWindow(weston_compositor* compositor, const std::string& title) {
    weston_layer* layer = nullptr;
    wl_list_for_each(layer, &compositor->layer_list, link) {
        weston_view* view = nullptr;
        wl_list_for_each(view, &layer->view_list.link, layer_link.link) {
            if (!weston_surface_is_desktop_surface(view->surface))
                continue;
            weston_desktop_surface* window = weston_surface_get_desktop_surface(view->surface);
            const char* windowTitle = weston_desktop_surface_get_title(window);
            if (windowTitle != nullptr && title == windowTitle)
                return window;
        }
    }
    return nullptr;
}

void answer(const char* what, const std::string& title) {
    std::fprintf(stderr, "velmorix-close: %s %s\n", what, title.c_str());
    std::fflush(stderr);
}

// Carries out the requests in order; the first that finds no window waits for the next try.
void serve(Module& module) {
    while (!module.requests.empty()) {
        Request& request = module.requests.front();
        weston_desktop_surface* window = findWindow(module.compositor, request.title);
        if (window == nullptr) {
            if (--request.triesLeft > 0) {
                wl_event_source_timer_update(module.retry, kRetryMs);
                return;
            }
            answer("no window", request.title);
        } else if (request.close) {
            weston_desktop_surface_close(window);
            weston_desktop_client_ping(weston_desktop_surface_get_client(window));
            answer("closing", request.title);
        } else {
            answer("shown", request.title);
        }
        module.requests.pop_front();
    }
}

int retry(void* data) {
    serve(*static_cast<Module*>(data));
    return 0;
}

int read_requests(int fd, uint32_t /*mask*/, void* data) {
    Module& module = *static_cast<Module*>(data);
    char buffer[512];
    ssize_t length = 0;
    while ((length = read(fd, buffer, sizeof buffer)) > 0)
        module.input.append(buffer, static_cast<std::size_t>(length));
    for (std::size_t end = 0; (end = module.input.find('\n')) != std::string::npos;) {
        const std::string line = module.input.substr(0, end);
        module.input.erase(0, end + 1);
        const std::size_t space = line.find(' ');
        const std::string verb = line.substr(0, space);
        if (space == std::string::npos || (verb != "close" && verb != "shown")) {
            answer("cannot read", line);
            continue;
        }
        module.requests.push_back(Request{verb == "close", line.substr(space + 1)});
    }
    serve(module);
    return 0;
}

void destroy(wl_listener* listener, void* /*data*/) {
    Module* module = wl_container_of(listener, module, destroyed);
    wl_event_source_remove(module->reader);
    wl_event_source_remove(module->retry);
    close(module->fifo);
    delete module;
}

} // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int* /*argc*/,
                                         char* /*argv*/[]) {
    const char* path = std::getenv("VELMORIX_CLOSE_REQUESTS");
    if (path == nullptr) {
        std::fprintf(stderr, "velmorix-close: VELMORIX_CLOSE_REQUESTS names no FIFO\n");
        return -1;
    }
    // Opened for writing too, so that no writer closing it ends the input.
    const int fifo = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0) {
        std::fprintf(stderr, "velmorix-close: %s: %s\n", path, std::strerror(errno));
        return -1;
    }
    auto* module = new Module;
    module->compositor = compositor;
    module->fifo = fifo;
    wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
    module->reader = wl_event_loop_add_fd(loop, fifo, WL_EVENT_READABLE, read_requests, module);
    module->retry = wl_event_loop_add_timer(loop, retry, module);
    module->destroyed.notify = destroy;
    wl_signal_add(&compositor->destroy_signal, &module->destroyed);
    return 0;
}
