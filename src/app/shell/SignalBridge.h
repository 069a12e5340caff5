#pragma once
// Turns SIGTERM and SIGINT into a Qt signal on the event loop, so that the window closes
// in order and its closing handler still saves.
//
// The event loop alone cannot be trusted to end the program: while the window's thread
// is stuck (a page the view takes minutes to lay out, a hang in a library), the signal
// waits unread. StartWatchdog adds a thread that, when the window has not finished closing
// a grace period after the first signal, runs a last save (a flush of the sessions'
// writer: whatever changes were handed to it) and ends the process with status 1. The
// signal handler itself only writes a byte to each of two sockets.

#include <QObject>
#include <chrono>
#include <functional>
#include <thread>

class QSocketNotifier;

namespace vlmapp {

class SignalBridge : public QObject {
    Q_OBJECT
public:
    explicit SignalBridge(QObject* parent = nullptr);
    // Stops the watchdog: the window closed in time.
    ~SignalBridge() override;

    // `lastSave` runs on the watchdog's thread (it must be safe there) when the bridge
    // still exists `grace` after the first signal. Once per bridge.
    void StartWatchdog(std::chrono::milliseconds grace, std::function<void()> lastSave);

signals:
    void Terminate();

private:
    QSocketNotifier* m_notifier = nullptr;
    int m_watchFds[2] = {-1, -1};
    std::jthread m_watchdog; // last: stopped before the sockets close
};

} // namespace vlmapp
