#pragma once
// Opening a document into the reader (LoadDocument, and the Open command's file
// chooser) and keeping its reading position in the library while it is read.
//
// An open reads, inflates, parses and counts the book on a worker thread while the
// window paints and answers; the result is installed on the window's thread in one step.
// Meanwhile the window counts as busy (hand-overs and timers wait their turn), the
// document on show stays as it was, and a newer open or the close cancels the read.

#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/common/Busy.h"

#include "core/document/FileSession.h"
#include "core/document/TextPlace.h"
#include "core/platform/BackgroundWriter.h"
#include "core/platform/UserDialogs.h"

class QWidget;

namespace vlmapp {

class AppDialogs;
class BookmarksController;
class BusyState;
class ContentsPanel;
class FindController;
class LibraryController;
class NavigationControls;
class PagePanel;
class ViewerController;
class OpenBook;
class ReaderSettings;

class DocumentController : public QObject {
    Q_OBJECT
public:
    struct Parts {
        ViewerController& viewer;
        LibraryController& library;
        BookmarksController& bookmarks;
        FindController& find;
        ContentsPanel& contents;
        PagePanel& page;
        NavigationControls& navigation;
    };
    // `dialogParent` is the window the file chooser belongs to.
    // The open document's session saves through `writer`; an open is recorded among the
    // recent files (and the favourites, when the user takes the offer) in `configuration`.
    // The book read is installed into `book`.
    DocumentController(OpenBook& book, ReaderSettings& settings, BusyState& busy,
                       const Parts& parts, AppDialogs& dialogs, vlm::UserDialogs& coreDialogs,
                       vlm::BackgroundWriter& writer, vlm::FileSession& configuration,
                       QWidget* dialogParent);

    ~DocumentController() override;

    // Whether an open that is not the user's own choice adds the book to the library.
    enum class LibraryAdd { AsOptionsSay, No };
    // Starts opening `path` into a session of its own (read and parsed once, off the
    // window's thread) and shows it once read; the session of the document open before
    // saves what it still holds. An open under way is cancelled first. LoadFinished
    // follows in every case, but for a type the reader refuses at once (with a warning)
    // and for a book in another format, which is passed on to ImportRequested instead.
    void LoadDocument(const std::string& path, LibraryAdd add = LibraryAdd::AsOptionsSay);
    bool IsOpening() const { return m_open != nullptr; }
    // Opens `path` (unless it is the book on show) and finds `text` there with the find
    // bar, going to its first hit in the section named `section`.
    void OpenAtText(const std::string& path, const QString& section, const QString& text);
    // Waits for the open under way and installs it now (tests; programs that read the
    // window's state next).
    void FinishOpen();
    // Stops the open under way; the document on show stays (the close).
    void CancelOpen();
    // The Open command: a file chosen by the user, opened.
    void OpenChosenFile();

    // Stores the reading position of the open document in its library item: the section
    // on show, the scroll position and the font size. `always` writes even for a document
    // the library does not list (the close sequence does); otherwise only listed
    // documents are written, and `needSection` also requires a section on show.
    void SaveReadingPosition(bool always, bool needSection = false);
    // The periodic save of the reading position (every 20 s while a document is read).
    void SetPeriodicSaveRunning(bool running);

signals:
    // A document was opened: its file name, and the width its table of contents asks for.
    void DocumentOpened(const QString& fileName, int contentsWidth);
    // An open ended, whether or not a document was opened.
    void LoadFinished();
    // A book in another format (EPUB, FB2, ...) was asked to be opened: it has to be
    // imported first, and the document made of it opened.
    void ImportRequested(const QStringList& books);

private:
    // The place at the top of the page, in the text.
    vlm::TextPlace CurrentTextPlace() const;
    // Records the place in the text of the section just shown at `position` pixels.
    void RecordTextPlace(const std::string& section, int position);
    struct PendingOpen;
    // The open's read is done (or stopped): its result goes into the window in one step.
    void InstallOpened(std::shared_ptr<PendingOpen> open);
    void EndOpen();

    OpenBook& m_book;
    ReaderSettings& m_settings;
    BusyState& m_busy;
    Parts m_parts;
    AppDialogs& m_dialogs;
    vlm::UserDialogs& m_coreDialogs;
    vlm::BackgroundWriter& m_writer;
    vlm::FileSession& m_configuration;
    QWidget* m_dialogParent;
    QTimer m_periodicSave;
    std::shared_ptr<PendingOpen> m_open; // the open under way, or null
    std::optional<BusyGuard> m_openBusy;
    std::jthread m_openWorker; // last: stopped and joined before the rest goes
};

} // namespace vlmapp
