#include "app/shell/CoreReports.h"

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
    std::string shownTitle = title, shownMessage = message;
    while (true) {
        m_dialogs.ShowWarning(shownTitle, shownMessage);
        if (m_heldWarnings.empty()) break;
        // What came while the box was up, together.
        shownTitle = m_heldWarnings.front().first;
        shownMessage.clear();
        for (const auto& [heldTitle, heldMessage] : m_heldWarnings) {
            if (heldTitle != shownTitle) shownTitle = "VLMReader";
            if (!shownMessage.empty()) shownMessage += "\n\r\n\r";
            shownMessage += heldMessage;
        }
        m_heldWarnings.clear();
    }
    m_warningShown = false;
}

bool CoreReports::AskQuestion(const std::string& question) {
    return m_dialogs.AskQuestion(question);
}

void CoreReports::ShowStatus(const std::string& message) {
    m_dialogs.ShowStatus(message);
    if (m_page) m_page->ShowStatus(QString::fromStdString(message));
}

void CoreReports::SetProgress(int position, int maximum, bool visible) {
    if (m_library) m_library->SetProgress(position, maximum, visible);
}

} // namespace vlmapp
