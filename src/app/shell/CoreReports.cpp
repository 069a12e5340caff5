/*
 * Forwards reports to the dialogs and panels. ShowWarning and ShowHeldWarnings take turns through
 * a flag, a queue and a zero-delay timer until a box closes with nothing held.
 */
#include "app/shell/CoreReports.h"

#include <QTimer>

#include "app/common/AppDialogs.h"
#include "app/library/LibraryPanel.h"
#include "app/viewer/PagePanel.h"

namespace vlmapp {

void CoreReports::ShowIn(PagePanel& page, LibraryPanel& library) {
    m_page = &page;
    m_library = &library;
}

void CoreReports::ShowWarning(const std::string& title, const std::string& message) {
    if (m_warningShown) {
        m_heldWarnings.emplace_back(title, message);
        return;
    }
    m_warningShown = true;
    m_dialogs.ShowWarning(title, message);
    m_warningShown = false;
    // The timer is bound to m_timers, so a pending call is dropped if this object is destroyed
    // first.
    if (!m_heldWarnings.empty()) QTimer::singleShot(0, &m_timers, [this] { ShowHeldWarnings(); });
}

void CoreReports::ShowHeldWarnings() {
    if (m_warningShown || m_heldWarnings.empty()) return; // said after the box now up
    // What came while the box was up, together.
    const auto held = std::exchange(m_heldWarnings, {});
    std::string title = held.front().first, message;
    for (const auto& [heldTitle, heldMessage] : held) {
        // A shared title is kept; once two differ, the program's name stands in for them.
        if (heldTitle != title) title = "VLMReader";
        if (!message.empty()) message += "\n\r\n\r";
        message += heldMessage;
    }
    ShowWarning(title, message);
}

bool CoreReports::AskQuestion(const std::string& question) {
    return m_dialogs.AskQuestion(question);
}

void CoreReports::ShowStatus(const std::string& message) {
    m_dialogs.ShowStatus(message);
    // The panels are null until ShowIn() is called, and status then reaches the dialogs alone.
    if (m_page) m_page->ShowStatus(QString::fromStdString(message));
}

void CoreReports::SetProgress(int position, int maximum, bool visible) {
    if (m_library) m_library->SetProgress(position, maximum, visible);
}

} // namespace vlmapp
