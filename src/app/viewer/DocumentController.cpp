/*
 * Opens documents into the reader and keeps the reading position of the open one in its library
 * item. LoadDocument first stops the timers and stores the old position, then reads the new file
 * into local objects, and replaces the shared ReaderState only once that has worked. After that it
 * fills the contents lists, brings the library item up to date and shows the section to read from.
 * Whether the load worked or not, the timers start again at its end. The Opening flag in
 * ReaderState is set for the whole of that path, so that sections shown meanwhile do not restart
 * the periodic save.
 */
#include "app/viewer/DocumentController.h"

#include <QFileInfo>

#include "app/bookmarks/BookmarksController.h"
#include "app/contents/ContentsPanel.h"
#include "app/library/LibraryController.h"
#include "app/shell/AppDialogs.h"
#include "app/shell/Busy.h"
#include "app/shell/ReaderState.h"
#include "app/viewer/PagePanel.h"
#include "app/viewer/ViewerController.h"
#include "core/bookmarks/FileLists.h"
#include "core/document/DocumentLoader.h"
#include "core/library/LibraryItem.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
} // namespace

// Both connections have this object as their context, so they end with it. The parts and services
// behind the references have to outlive the controller.
DocumentController::DocumentController(ReaderState& state, BusyState& busy, const Parts& parts,
                                       AppDialogs& dialogs, vlm::UserDialogs& coreDialogs,
                                       vlm::BackgroundWriter& writer, vlm::FileSession& configuration,
                                       QWidget* dialogParent)
    : m_state(state), m_busy(busy), m_parts(parts), m_dialogs(dialogs),
      m_coreDialogs(coreDialogs), m_writer(writer), m_configuration(configuration),
      m_dialogParent(dialogParent) {
    // Setting the interval starts nothing: the timer runs from the end of a load, from a section
    // shown while reading, or through SetPeriodicSaveRunning.
    m_periodicSave.setInterval(20000);
    connect(&m_periodicSave, &QTimer::timeout, this, [this] {
        // A tick during a busy operation is dropped, not queued; the position is saved at a later
        // tick.
        if (!m_busy.IsBusy()) SaveReadingPosition(false);
    });
    // A section shown while reading (not while opening) starts the 20 s over.
    connect(&m_parts.viewer, &ViewerController::SectionShown, this, [this] {
        // A section shown 15 s after the last start moves the next save to 35 s after that start.
        // During a load this is left out, as LoadDocument starts the timer itself when it ends.
        if (!m_state.Document.Opening) m_periodicSave.start();
    });
}

// Starting a timer that already runs begins a full interval again.
void DocumentController::SetPeriodicSaveRunning(bool running) {
    if (running)
        m_periodicSave.start();
    else
        m_periodicSave.stop();
}

// The three checks are independent: `always` lifts only the library check, so without an open
// document nothing is written even then.
void DocumentController::SaveReadingPosition(bool always, bool needSection) {
    const auto& document = m_state.Document;
    if (!document.HasDocument()) return;
    if (needSection && document.CurrentSection < 0) return;
    LibraryController& library = m_parts.library;
    if (!always && library.IndexOf(document.DocumentPath) < 0) return;
    // Read once, so that the library item and the columns on show get the same position.
    const int position = m_parts.page.ScrollPosition();
    library.SetItemValues(document.DocumentPath,
                          vlm::ReadingStateForLibrary(document, position, m_state.Options.FontSize));
    library.UpdateReadingColumns(document.DocumentPath, document.CurrentSectionName(), position,
                                 document.CurrentSection >= 0);
}

// Auto-scroll rests while the file dialog is up and is applied again on both ways out, a chosen
// file or a cancelled dialog.
void DocumentController::OpenChosenFile() {
    if (m_busy.IsBusy()) return;
    m_parts.viewer.StopAutoScroll();
    const QString file = m_dialogs.ChooseOpenFile(m_dialogParent, "Open", Q(m_state.Options.CurrentDir),
                                                  "VLM Reader Documents (*.vlm *.stxt)");
    if (!file.isEmpty()) {
        // Held from before the lists are emptied until the folder is stored; LoadDocument takes a
        // guard of its own inside this one.
        BusyGuard busy(m_busy);
        m_parts.contents.SetSections({});
        m_parts.contents.SetBookmarks({});
        LoadDocument(file.toStdString());
        // The folder of the chosen file becomes the dialog's next starting place, kept with a
        // separator at its end: /books/a.vlm gives /books/.
        m_state.Options.CurrentDir =
            vlm::IncludeTrailingSeparator(QFileInfo(file).absolutePath().toStdString());
    }
    m_parts.viewer.ApplyAutoScroll();
}

void DocumentController::LoadDocument(const std::string& path) {
    auto& options = m_state.Options;
    BusyGuard busy(m_busy);
    // A refused type returns before anything is stopped, so timers, navigation and the Opening
    // flag need no restoring here.
    if (!vlm::CheckDocumentType(path, m_coreDialogs)) return;
    ViewerController& viewer = m_parts.viewer;
    LibraryController& library = m_parts.library;
    m_periodicSave.stop();
    viewer.StopAutoScroll();
    m_parts.navigation.SetNavigationEnabled(false);
    m_state.Document.Opening = true;
    viewer.SetBarRefreshRunning(false);

    // This has to come before the state is replaced below, while the path, the section and the
    // page's scroll position still belong to the old document.
    SaveReadingPosition(false);

    // The document is read before anything of the open one is replaced, so a damaged
    // file leaves the reader as it was (with a warning from the reader). Anything at the
    // path is read, so that a folder or a pipe is named in a warning rather than passed
    // over as a missing file.
    vlm::DocumentState opened;
    std::unique_ptr<vlm::FileSession> session;
    // Doubles as the sign of success: it stays empty when the file is missing, cannot be opened or
    // cannot be read into `opened`.
    std::optional<std::int32_t> panelWidth;
    if (auto present = vlm::CheckRegularFile(path);
        present || present.error().code != vlm::ErrorCode::NotFound) {
        auto read = vlm::FileSession::Open(path, vlm::FileSession::FormOf(path), m_writer);
        if (!read) {
            m_coreDialogs.ShowWarning("VLMReader", vlm::ExtractFileName(path) + "\n\r" + read.error().message);
        } else {
            session = std::move(*read);
            // The word count stored in the library is passed to the reading step, with "-1" as the
            // fallback value.
            const auto cached = vlm::ParseCachedWordCount(library.ItemValue(path, "WordCount", "-1"));
            panelWidth = vlm::ReadDocumentIntoState(opened, path, cached, session->Store(), m_coreDialogs);
        }
    }
    if (panelWidth) {
        auto& document = m_state.Document;
        const std::int32_t openCount = vlm::NextOpenCount(library.ItemInteger(path, "OpenCount"));
        library.SetItemInteger(path, "OpenCount", openCount);
        // The favourites are written to the configuration only when the offer returns true.
        if (vlm::OfferFavoriteFile(m_state.FileFavList, path, openCount, m_coreDialogs))
            m_configuration.Change(
                [&](vlm::IniFile& config) { vlm::WriteFavoriteFiles(config, m_state.FileFavList); });
        m_parts.contents.ShowContentsPage();
        options.LastFile = path;
        m_configuration.ChangeIfDifferent([&](vlm::IniFile& config) {
            vlm::AddRecentFile(config, path, options.AutoCull, options.CullCount);
        });

        // The move below replaces the whole state, its Opening flag included, so the flag must be
        // set in the new state too or it would drop in the middle of the load.
        opened.Opening = true;
        document = std::move(opened);
        // The document open so far saves what it still holds, without the window waiting.
        m_state.DocumentSession = std::move(session);
        // -1 stands for no section on show, until ShowSection below; a save that needs a section
        // writes nothing meanwhile.
        document.CurrentSection = -1;
        m_parts.contents.SetSections(document.SectionList);
        m_parts.contents.SetBookmarks(document.BookmarkList);
        emit DocumentOpened(Q(vlm::ExtractFileName(path)), *panelWidth);
        m_parts.navigation.SetNavigationEnabled(true);

        // Done before the lookup below, so that a book added just now already takes the branch for
        // listed books and is recorded as last read.
        if (options.LibraryAutoAdd && library.IndexOf(path) < 0) library.AddToLibrary(path);

        // A document without sections gives an empty name here, as front() on an empty list would
        // be undefined.
        const std::string first = document.SectionList.empty() ? std::string() : document.SectionList.front();
        if (library.IndexOf(document.DocumentPath) < 0) {
            viewer.ShowSection(first);
        } else {
            library.RecordLastRead(document.DocumentPath);
            const std::string last = library.ItemValue(document.DocumentPath, "LastChapter", "");
            if (last.empty()) {
                viewer.ShowSection(first);
            } else {
                // Read before the section is shown: showing it records the page's position,
                // which is still the top.
                const std::int32_t position = library.ItemInteger(document.DocumentPath, "LastPos");
                // A stored -1 becomes the top of the section, pixel 0; a stored 1200 is used as it
                // is.
                viewer.ShowSection(last, ScrollTarget::Pixels(position == -1 ? 0 : position));
            }
        }
        m_parts.page.SetHeaderVisible(options.ShowHeader);
        m_parts.page.SetFooterWanted(options.ShowFooter);
        m_parts.page.FocusPage(); // the reading keys work at once
    } else {
        // Nothing new was opened: the document on show stays usable at once.
        m_parts.navigation.SetNavigationEnabled(true);
    }
    // Both outcomes meet here, so what was stopped at the start runs again after a failed load as
    // well.
    m_parts.bookmarks.CheckBookmarks();
    viewer.ApplyAutoScroll();
    m_periodicSave.start();
    viewer.SetBarRefreshRunning(true);
    // Cleared only after the sections above have been shown. Handlers of LoadFinished thus find
    // Opening false, though this method's busy guard is still held while they run.
    m_state.Document.Opening = false;
    emit LoadFinished();
}

} // namespace vlmapp
