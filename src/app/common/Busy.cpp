/*
 * Runs work at once when idle with nothing waiting; otherwise queues it and drains the queue from
 * a zero-delay timer, m_scheduled keeping a second timer from being started.
 */
#include "app/common/Busy.h"

#include <QTimer>

namespace vlmapp {

void BusyState::RunWhenIdle(std::function<void()> work) {
    if (!IsBusy() && m_pending.empty()) {
        work();
        return;
    }
    m_pending.push_back(std::move(work));
    if (!IsBusy() && !m_scheduled) {
        m_scheduled = true;
        QTimer::singleShot(0, this, &BusyState::RunPending);
    }
}

void BusyState::Leave() {
    if (--m_depth > 0 || m_pending.empty() || m_scheduled) return;
    // From the event loop, not from inside the operation that is just ending.
    m_scheduled = true;
    QTimer::singleShot(0, this, &BusyState::RunPending);
}

void BusyState::RunPending() {
    m_scheduled = false;
    while (!m_pending.empty() && !IsBusy()) {
        auto work = std::move(m_pending.front());
        // Taken out before it runs, so a nested drain cannot run it twice.
        m_pending.erase(m_pending.begin());
        work();
    }
}

} // namespace vlmapp
