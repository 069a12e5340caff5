/*
 * Takes the library commands, checks whether each may run now, and turns it into a call on the
 * store or a request to one of the jobs. The adds from the different sources all end in an
 * AddJob::Request, whose flags tell them apart. The jobs share one store and one work runner, and
 * their Changed signals come back here to renew the commands and to start waiting adds. Switching
 * libraries keeps a fixed order: the folder watch stops, the work is finished into the old
 * library, and the new one is loaded, whose Loaded signal starts the watch again.
 */
#include "app/library/LibraryController.h"

#include <QTimer>

#include <QFileInfo>

#include <algorithm>

#include "app/common/AppDialogs.h"
#include "app/common/ReaderSettings.h"
#include "app/library/LibraryPanel.h"
#include "core/import/Importer.h"
#include "core/library/ItemKey.h"
#include "core/library/LibraryLoad.h"
#include "core/platform/Paths.h"

namespace vlmapp {

// Members are built in the order the class declares them: the store and the work runner before the
// jobs that are given them, and the folder watch last. The watch is therefore destroyed first,
// while the store its callbacks use still exists.
LibraryController::LibraryController(vlm::LibraryState& library, ReaderSettings& settings,
                                     BusyState& busy, LibraryPanel& panel, AppDialogs& appDialogs,
                                     vlm::UserDialogs& dialogs, const vlm::DocumentFiles& files,
                                     vlm::BackgroundWriter& writer, QWidget* dialogParent)
    : m_settings(settings), m_busy(busy), m_dialogs(dialogs), m_panel(panel),
      m_appDialogs(appDialogs), m_dialogParent(dialogParent),
      m_store(library, busy, panel, dialogs, writer),
      m_adding(m_store, m_work, panel, settings.Options(), dialogs, files),
      m_refreshing(m_store, m_work, panel, dialogs, files),
      m_missingFiles(m_store, m_work, panel, dialogs),
      m_search(m_store, panel, dialogs, appDialogs, dialogParent),
      m_watch(
          [this] {
              // The keys as the library lists them now, for the scan to leave out.
              FolderWatchJob::Listed listed;
              const vlm::LibraryState& library = m_store.State();
              for (const auto& row : library.rows)
                  (listed.keys += row.Key()) += '\n';
              listed.libraryFile = library.libraryFile;
              listed.mode = library.pathMode;
              return listed;
          },
          [this](std::vector<std::string> paths) {
              // The paths may wait here until the window is idle, and the library can change
              // meanwhile; AddFromLibraryFolder therefore asks again whether one is usable.
              m_busy.RunWhenIdle(
                  [this, paths = std::move(paths)] { AddFromLibraryFolder(std::move(paths)); });
          }) {
    connect(&m_work, &LibraryWork::ProgressChanged, this,
            [this, &panel](int done, int total, const QString& status) {
                // The bar shows only while the runner runs, so a last report after the end hides
                // it. An empty status leaves the status line as it was.
                panel.SetProgress(done, total, m_work.IsRunning());
                if (!status.isEmpty()) m_dialogs.ShowStatus(status.toStdString());
            });
    // The panel and the list commands follow the rows loaded and the work started or ended.
    connect(&m_store, &LibraryStore::Loaded, this, &LibraryController::CommandsChanged);
    // The library folder is watched for the library in use, and a new folder at once.
    connect(&m_store, &LibraryStore::Loaded, this, &LibraryController::WatchLibraryFolder);
    connect(&m_settings, &ReaderSettings::Changed, this, &LibraryController::WatchLibraryFolder);
    connect(&m_adding, &AddJob::Changed, this, &LibraryController::CommandsChanged);
    connect(&m_refreshing, &RefreshJob::Changed, this, &LibraryController::CommandsChanged);
    connect(&m_missingFiles, &MissingFilesJob::Changed, this, &LibraryController::CommandsChanged);
    // An add that came while a refresh or a check ran starts when that work is over (from
    // the event loop: the work reports its end before it counts as ended).
    const auto startWaitingAdds = [this] {
        // With this as the timer's context, the call is dropped if the controller is destroyed
        // before the event loop gets to it.
        QTimer::singleShot(0, this, [this] { m_adding.StartWaiting(); });
    };
    connect(&m_refreshing, &RefreshJob::Changed, this, startWaitingAdds);
    connect(&m_missingFiles, &MissingFilesJob::Changed, this, startWaitingAdds);
}

LibraryController::~LibraryController() = default;

// Asked by the list commands and by the adds the user starts from here. The other adds ask only
// for a usable library, since an add can wait behind running work.
bool LibraryController::CanStartCommand() const {
    return !m_busy.IsBusy() && !IsWorking() && m_store.IsUsable();
}

void LibraryController::LoadLibrary(const std::string& path) {
    m_watch.Stop(); // watched again for the new library once it is loaded
    FinishWork();   // what was read for the old library goes into it
    m_store.Load(path);
}

// Keeps the order of LoadLibrary: once the store has changed libraries, rows read for the old one
// would be recorded into the new one.
void LibraryController::LoadLibraryBehind(const std::string& path) {
    m_watch.Stop();
    FinishWork();
    m_store.LoadBehind(path);
}

void LibraryController::RecordSectionShown(const std::string& path, const QString& name,
                                           int position) {
    m_store.RecordSectionShown(path, name.toStdString(), position);
}

// Adding --------------------------------------------------------------------------------

void LibraryController::AddToLibrary(const std::string& path) {
    if (!m_store.IsUsable()) return;
    AddJob::Request request;
    request.paths = {path};
    request.sortAndIndex = false;
    request.report = false;
    m_adding.Add(std::move(request));
}

// Splits the names into documents and books: of three names with one book among them,
// ImportRequested carries one and the add request two. The books go out first, whether or not a
// library is open.
void LibraryController::AddFiles(const QStringList& given, bool setCurrentDir,
                                 bool announceIndexing) {
    QStringList files, books;
    for (const QString& file : given)
        (vlm::FormatByName(file.toStdString()) == vlm::BookFormat::Unknown ? files : books) << file;
    // Uses the first file given, whichever list it went into. first() needs a non-empty list, and
    // both calls below come where files or books holds at least one name.
    const auto rememberFolder = [&] {
        if (!setCurrentDir) return;
        const std::string folder =
            vlm::IncludeTrailingSeparator(QFileInfo(given.first()).absolutePath().toStdString());
        m_settings.ChangeOptions([&](vlm::ReaderOptions& options) { options.CurrentDir = folder; });
    };
    if (!books.isEmpty()) emit ImportRequested(books);
    if (files.isEmpty()) {
        if (!books.isEmpty()) rememberFolder();
        return;
    }
    // Concerns only the documents; the books were already sent on above.
    if (!m_store.IsUsable()) {
        m_dialogs.ShowWarning("Library", "No library is open to add the files to.");
        return;
    }
    AddJob::Request request;
    for (const QString& file : files)
        request.paths.push_back(file.toStdString());
    request.announceIndexing = announceIndexing;
    // The question comes only when AskToMove is set; otherwise nothing is asked and the files are
    // listed without the copy flag. The count leaves out the books.
    request.copyIntoLibrary = m_settings.Options().AskToMove &&
                              m_dialogs.AskQuestion("Copy these \"" + std::to_string(files.size()) +
                                                    "\" files to library directory?");
    rememberFolder();
    m_adding.Add(std::move(request));
}

// Remembers the files' folder as the current one and announces the indexing, as the add command
// does.
void LibraryController::AddHandedOverFiles(const QStringList& files) {
    AddFiles(files, true, true);
}

// A drop leaves the current folder option as it was, so the next file chooser does not start at
// the place dragged from.
void LibraryController::AddDroppedFiles(const QStringList& files) {
    AddFiles(files, false, false);
}

void LibraryController::AddChosenFiles() {
    if (!CanStartCommand()) return;
    // The filter also offers the book formats; AddFiles sorts them out again and sends them to the
    // import.
    const QStringList files = m_appDialogs.ChooseOpenFiles(
        m_dialogParent, "Add existing files to library",
        QString::fromStdString(vlm::IncludeTrailingSeparator(m_settings.Options().CurrentDir)),
        "All Known Formats (*.vlm *.stxt " +
            QString::fromUtf8(vlm::kBookNamePatterns.data(),
                              qsizetype(vlm::kBookNamePatterns.size())) +
            ")");
    if (files.isEmpty()) return;
    AddFiles(files, true, true);
}

void LibraryController::AddImportedFiles(const QStringList& files) {
    if (!m_store.IsUsable() || files.isEmpty()) return;
    AddJob::Request request;
    for (const QString& file : files)
        request.paths.push_back(file.toStdString());
    request.report = false; // the import says what it did
    m_adding.Add(std::move(request));
}

void LibraryController::AddFromLibraryFolder(std::vector<std::string> paths) {
    if (!m_store.IsUsable() || paths.empty()) return;
    AddJob::Request request;
    request.paths = std::move(paths);
    request.report = false;
    request.foundInFolder = true;
    m_adding.Add(std::move(request));
}

// Runs after each load and each settings change, whichever option changed. A load that leaves no
// usable library ends the watch here.
void LibraryController::WatchLibraryFolder() {
    if (!m_store.IsUsable()) {
        m_watch.Stop();
        return;
    }
    m_watch.Watch(m_settings.Options().LibraryDir);
}

void LibraryController::ImportRecentFiles(std::vector<std::string> recent) {
    if (!CanStartCommand()) return;
    if (!m_dialogs.AskQuestion(
            "Are you sure you with to add all recently opened files to library?"))
        return;
    if (recent.empty()) return;
    AddJob::Request request;
    request.paths = std::move(recent);
    request.report = false;
    m_adding.Add(std::move(request));
}

// The other list commands ---------------------------------------------------------------

void LibraryController::RefreshMarkedRows() {
    if (CanStartCommand()) m_refreshing.Start();
}

void LibraryController::CheckMissingEntries() {
    if (CanStartCommand()) m_missingFiles.Start();
}

void LibraryController::DeleteCheckedEntries() {
    if (CanStartCommand()) m_store.DeleteCheckedEntries();
}

bool LibraryController::HasCheckedRows() const {
    const auto& rows = m_store.State().rows;
    return std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.checked; });
}

void LibraryController::ClearLibrary() {
    if (CanStartCommand()) m_store.Clear();
}

// Work behind the window ----------------------------------------------------------------

void LibraryController::StopWork(KeepAutomaticAdds keep) {
    // The automatic add of an opened book is kept at close: the configuration names that
    // book as the last file, and the library must list it.
    m_watch.CancelScan(); // the folder is still watched; what it found is found again
    m_adding.DropWaiting(keep == KeepAutomaticAdds::Yes);
    const bool addingAutomatically = m_work.IsRunning() && m_adding.IsAutomaticUnderway();
    // Only one case lets the runner go on: Yes was given and the run under way is an automatic
    // add. With Yes and a refresh running, the refresh is stopped all the same.
    if (keep == KeepAutomaticAdds::No || !addingAutomatically) m_work.Stop();
    FinishWork();
}

// The inner loop ends when nothing is being read and nothing read is left to record; the outer one
// repeats it for as long as StartWaiting starts another add. The pending index is finished last,
// once for all of them.
void LibraryController::FinishWork() {
    m_watch.Finish(); // what a scan of the library folder found is added too
    // A finished add may start a waiting one; what was read is recorded in one go here.
    do {
        while (IsWorking()) {
            m_work.Finish();
            if (m_adding.IsRecording()) m_adding.RecordNow();
        }
    } while (m_adding.StartWaiting()); // adds that waited behind a refresh or a check
    m_store.FinishPendingIndex();
}

// The panel -----------------------------------------------------------------------------

void LibraryController::ToggleMaximized() {
    m_maximized = !m_maximized;
    emit MaximizedChanged(m_maximized);
}

// The row is a position in the results or in the rows, as the flag says; -1 or a position past the
// end does nothing.
void LibraryController::OpenRow(int row, bool results) {
    if (m_busy.IsBusy() || row < 0) return;
    const vlm::LibraryState& library = m_store.State();
    const auto& rows = results ? library.results : library.rows;
    if (row >= int(rows.size())) return;
    const vlm::LibraryRow& chosen = rows[std::size_t(row)];
    const std::string path = vlm::RowDocumentPath(library, chosen);
    if (path.empty()) {
        // The key is copied into its own string, because the row behind it may move or go while
        // the questions are open.
        OfferMissingFile(std::string(chosen.Key()),
                         vlm::ExpandItemKey(chosen.Key(), library.libraryFile, library.pathMode));
        return;
    }
    if (m_maximized) ToggleMaximized();
    emit OpenRequested(QString::fromStdString(path));
}

// Works with the key, not a row number, since the list can change behind the dialogs. Saying no to
// the search leads to the offer to remove the row; cancelling the chooser ends without that offer.
void LibraryController::OfferMissingFile(const std::string& key, const std::string& path) {
    const std::string name = vlm::ExtractFileName(path);
    if (m_dialogs.AskQuestion("\"" + path +
                              "\" cannot be found.\n\rWould you like to look for it?")) {
        const QString chosen =
            m_appDialogs.ChooseOpenFile(m_dialogParent, "Look for " + QString::fromStdString(name),
                                        QFileInfo(QString::fromStdString(path)).absolutePath(),
                                        "Library Documents (*.vlm *.stxt)");
        // The list may have changed while the chooser was open.
        if (chosen.isEmpty() || !CanStartCommand()) return;
        if (!m_store.RelocateRow(key, chosen.toStdString())) return;
        m_panel.Tell(m_dialogs, "\"" + name + "\" is listed at its new place.");
        if (m_maximized) ToggleMaximized();
        emit OpenRequested(chosen);
        return;
    }
    if (!m_dialogs.AskQuestion("Remove \"" + name + "\" from the library?")) return;
    // The conditions are checked again after the question, and the key is then looked up for its
    // present row; a negative answer means the row is already gone.
    if (!CanStartCommand() || !m_store.CheckFileOnDisk()) return;
    const int row = m_store.RowOfKey(key);
    if (row < 0) return;
    m_store.RemoveRows({std::size_t(row)});
    m_panel.Tell(m_dialogs, "Removed \"" + name + "\" from the library.");
}

} // namespace vlmapp
