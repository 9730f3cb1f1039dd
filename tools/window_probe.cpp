// SPDX-License-Identifier: MIT
// Starts a program on the current X display and watches its window from outside:
// how long after exec the window is mapped, how much memory the process peaked at,
// and, when asked, ends it through the window (clicks, or the window manager's close).
//
//   window_probe [--click X,Y ... | --close] [--delay MS] -- program [args...]
//
// Several --click options click in turn, --delay apart.
//
// Prints "map_ms=… vmhwm_kib=… maxrss_kib=… exit=…" on one line. Exit status 0 when
// the window appeared and the program, once ended, exited with status 0.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

struct Options {
    std::vector<std::pair<int, int>> clicks;
    bool close = false;
    int delayMs = 200;
    char** command = nullptr;
};

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            if (i + 1 >= argc)
                return std::nullopt;
            options.command = argv + i + 1;
            return options;
        }
        if (arg == "--close") {
            options.close = true;
        } else if (arg == "--click" && i + 1 < argc) {
            int x = 0;
            int y = 0;
            if (std::sscanf(argv[++i], "%d,%d", &x, &y) != 2)
                return std::nullopt;
            options.clicks.emplace_back(x, y);
        } else if (arg == "--delay" && i + 1 < argc) {
            options.delayMs = std::atoi(argv[++i]);
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

xcb_atom_t internAtom(xcb_connection_t* c, std::string_view name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// True once the program has ended; it stays unreaped, for waitForExit.
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Waits for the program's first ordinary top-level window to be mapped, or for the program
// to end without one. The limit only keeps a hung program from holding a test for ever: a
// sanitized build on a loaded machine takes many seconds to map its window.
std::optional<xcb_window_t> waitForMap(xcb_connection_t* c, pid_t pid, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (Clock::now() < deadline) {
        while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (!map->override_redirect)
                return map->window;
        }
        if (xcb_connection_has_error(c) || hasEnded(pid))
            return std::nullopt;
        poll(&fd, 1, 10);
    }
    return std::nullopt;
}

long vmHwmKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

void click(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, int x, int y) {
    Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        c,
        xcb_translate_coordinates(c, window, root, static_cast<int16_t>(x),
                                  static_cast<int16_t>(y)),
        nullptr));
    if (!at)
        return;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, at->dst_x, at->dst_y, 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

void askToClose(xcb_connection_t* c, xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = internAtom(c, "WM_PROTOCOLS");
    message.data.data32[0] = internAtom(c, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

// Waits up to timeoutMs for the child to end; kills it if it does not.
std::optional<int> waitForExit(pid_t pid, int timeoutMs, rusage& usage) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (Clock::now() < deadline) {
        if (wait4(pid, &status, WNOHANG, &usage) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: %s [--click X,Y ... | --close] [--delay MS] -- program [args...]\n",
                     argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "window_probe: cannot open the X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask));

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        // Nothing to watch, and nothing to signal: kill() with -1 would reach every
        // process of the user.
        std::perror("window_probe: fork");
        xcb_disconnect(c);
        return 2;
    }
    if (pid == 0) {
        execvp(options->command[0], options->command);
        std::perror("window_probe: exec");
        _exit(127);
    }
    const std::optional<xcb_window_t> window = waitForMap(c, pid, 90000);
    const double mapMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!window) {
        rusage usage{};
        const std::optional<int> status = waitForExit(pid, 1000, usage);
        xcb_disconnect(c);
        if (status)
            std::fprintf(stderr, "window_probe: no window was mapped; the program ended with %d\n",
                         *status);
        else
            std::fprintf(stderr, "window_probe: no window was mapped\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(options->delayMs));
    const long hwm = vmHwmKib(pid);
    for (std::size_t i = 0; i < options->clicks.size(); ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(options->delayMs));
        click(c, root, *window, options->clicks[i].first, options->clicks[i].second);
    }
    if (options->close)
        askToClose(c, *window);
    else if (options->clicks.empty())
        kill(pid, SIGTERM);

    rusage usage{};
    const std::optional<int> exitCode = waitForExit(pid, 10000, usage);
    std::printf("map_ms=%.1f vmhwm_kib=%ld maxrss_kib=%ld exit=%s\n", mapMs, hwm, usage.ru_maxrss,
                exitCode ? std::to_string(*exitCode).c_str() : "timeout");
    xcb_disconnect(c);
    const bool endedByUs = options->clicks.empty() && !options->close;
    return exitCode && (*exitCode == 0 || endedByUs) ? 0 : 1;
}
