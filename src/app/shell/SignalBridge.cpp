/*
 * Carries SIGTERM and SIGINT out of the signal handler through socket pairs, because a handler may
 * do little more than write a byte. One pair wakes the event loop, which emits Terminate; the
 * other wakes the watchdog thread, which works even while the event loop is stuck. The descriptors
 * the handler writes to are globals, so the destructor has to detach the handler before it closes
 * them.
 */
#include "app/shell/SignalBridge.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vlmapp {

namespace {
// The write ends for the async-signal-safe handler; one bridge per process. The
// watchdog's is set after the handler is installed, hence atomic (lock-free, so safe to
// read in a handler).
int g_signalFds[2] = {-1, -1};
std::atomic<int> g_watchFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = write(g_signalFds[0], &byte, 1);
    if (const int watch = g_watchFd.load(); watch >= 0) written = write(watch, &byte, 1);
}
} // namespace

SignalBridge::SignalBridge(QObject* parent) : QObject(parent) {
    // A second bridge, or a failed socketpair, leaves m_notifier null; StartWatchdog and the
    // destructor take that as a sign to do nothing.
    if (g_signalFds[0] >= 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // One byte is taken per activation, so two signals give two Terminate emissions.
        [[maybe_unused]] const auto got = read(g_signalFds[1], &byte, 1);
        emit Terminate();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void SignalBridge::StartWatchdog(std::chrono::milliseconds grace, std::function<void()> lastSave) {
    // Non-blocking, because nobody reads this pair: once its buffer is full, the handler's write
    // fails instead of hanging.
    if (!m_notifier || m_watchdog.joinable() ||
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_watchFds) != 0)
        return;
    const int wait = m_watchFds[1];
    m_watchdog = std::jthread([wait, grace, lastSave = std::move(lastSave)](std::stop_token stop) {
        // A short poll, so that the bridge's end stops the thread promptly.
        constexpr int kStepMs = 100;
        pollfd signalled{wait, POLLIN, 0};
        // A timeout (0) and an interrupted poll (-1) both go round again; only a readable socket
        // or a stop request ends the wait.
        while (!stop.stop_requested() && poll(&signalled, 1, kStepMs) <= 0) {
        }
        const auto deadline = std::chrono::steady_clock::now() + grace;
        while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
        // A stop request during the grace period means the bridge is being destroyed in time, so
        // neither the save nor the exit happens.
        if (stop.stop_requested()) return;
        std::fputs("vlmreader: the window did not close in time after the signal; saving what "
                   "is pending and ending\n",
                   stderr);
        if (lastSave) lastSave();
        // Skips destructors and atexit handlers, which could wait for the stuck thread.
        std::_Exit(1);
    });
    g_watchFd.store(m_watchFds[0]);
}

SignalBridge::~SignalBridge() {
    if (!m_notifier) return;
    // The order matters: handlers off, watchdog joined, then sockets closed, so that neither
    // handler nor thread touches a closed or reused descriptor.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    g_watchFd.store(-1);
    if (m_watchdog.joinable()) {
        m_watchdog.request_stop();
        m_watchdog.join();
    }
    for (int fd : m_watchFds)
        if (fd >= 0) close(fd);
    close(g_signalFds[0]);
    close(g_signalFds[1]);
    g_signalFds[0] = g_signalFds[1] = -1;
}

} // namespace vlmapp
