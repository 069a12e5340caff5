#pragma once
// What the core operations report through, in the window: warnings and questions go to
// the dialogs, status texts to the dialogs and the page's footer, progress to the
// library's bar.
//
// One warning box at a time: a warning that comes while one is on screen (from work that
// ended meanwhile, such as a file handed over by another start) is held, and everything
// held is said in one more box from the event loop once that one is closed: boxes never
// pile up, and a close that came meanwhile (SIGTERM closes the box, then the window) goes
// first.

#include <QObject>

#include <string>
#include <utility>
#include <vector>

#include "core/platform/UserDialogs.h"

namespace vlmapp {

class AppDialogs;
class LibraryPanel;
class PagePanel;

class CoreReports : public vlm::UserDialogs {
public:
    // `dialogs` must outlive this.
    explicit CoreReports(AppDialogs& dialogs) : m_dialogs(dialogs) {}
    // Where status texts and progress show, once the window has made its panels.
    void ShowIn(PagePanel& page, LibraryPanel& library);

    void ShowWarning(const std::string& title, const std::string& message) override;
    bool AskQuestion(const std::string& question) override;
    void ShowStatus(const std::string& message) override;
    void SetProgress(int position, int maximum, bool visible) override;

private:
    AppDialogs& m_dialogs;
    void ShowHeldWarnings();

    bool m_warningShown = false;
    std::vector<std::pair<std::string, std::string>> m_heldWarnings; // title, message
    QObject m_timers; // the held warnings' turn of the event loop ends with this object
    PagePanel* m_page = nullptr;
    LibraryPanel* m_library = nullptr;
};

} // namespace vlmapp
