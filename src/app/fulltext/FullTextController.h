#pragma once
// The text search of the whole library in the window: keeping the library's text index
// up to date behind the window, and answering the "Search text of all books" field.
//
// Two threads of its own do the work, so the window never waits on the index: one brings
// the index up to date (at start, and again a moment after the library's rows change; a
// book whose file did not change costs one look at its file), and indexes one book again
// alone once its save has landed or another program changed files in its folder (the
// folders of the library's books are watched; a run of changes there is one update);
// the other runs searches, a page of hits at a time, each page shown as it comes. A
// search typed while another runs makes the older one's answers be dropped.
//
// Threads: the public functions and signals belong to the window's thread.
// Closing: the destructor stops both threads at their next step (the indexer between two
// chapters, leaving every book wholly indexed or not at all) and joins them.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/fulltext/FullTextSearch.h"

namespace vlmapp {

class FullTextController : public QObject {
    Q_OBJECT
public:
    // How many hits one page of a search holds, and how many pages a search shows.
    static constexpr std::size_t kPageSize = 20;
    static constexpr std::size_t kMaxPages = 5;

    explicit FullTextController(QObject* parent = nullptr);
    ~FullTextController() override;

    // The library whose books are indexed and searched (a full path; empty: none). A new
    // library stops the indexing of the old one and brings its own index up to date;
    // true then.
    bool SetLibrary(const std::string& libraryFile);
    // The library's books may have changed: the index is brought up to date a moment later
    // (a run of changes is one update).
    void LibraryChanged();
    // Brings the index up to date now rather than after the moment's wait.
    void UpdateNow();
    // A file was written at `path` (a full path), as when a save landed: when it is a
    // book the library lists, that book alone is indexed again (if its file changed).
    void FileSaved(const std::string& path);

    // Starts searching for `text`; the answers come through the signals. An empty text
    // ends the search on show.
    void Search(const QString& text);

    // Waits until no update is under way or wanted and no search runs, with the window's
    // events delivered meanwhile (tests). Changes in the watched folders that arrive
    // meanwhile are waited for too.
    void WaitUntilIdle();

    struct Hit {
        std::string path; // the book's file
        vlm::FullTextResult result;
    };

signals:
    // A page of hits of the current search arrived (`first` true for its first page).
    void HitsArrived(const std::vector<vlmapp::FullTextController::Hit>& hits, bool first);
    // The current search ended: `message` says why there is nothing when there is nothing.
    void SearchFinished(int hitCount, const QString& message);
    // For the status line: indexing progress, a damaged index, books that could not be read.
    void StatusChanged(const QString& message);
    // An update of the index finished (tests wait for it).
    void IndexUpdated();

private:
    void IndexLoop();
    void SearchLoop();
    void Post(std::function<void()> call);
    // Watches `folders` (those of the library's books) from now on, and only them.
    void WatchFolders(const std::vector<std::string>& folders);
    void FoldersSettled();

    QTimer m_changeDelay;
    // Other programs' changes in the books' folders: the folders changed since the last
    // update of them, taken together once they have been quiet for a moment.
    QFileSystemWatcher m_watcher;
    QTimer m_folderDelay;
    std::vector<std::string> m_changedFolders;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    // Indexing: the library to index and whether an update is wanted; the generation of
    // the library setting, so that an update of a library since left stops.
    std::string m_libraryFile;
    std::uint64_t m_libraryGeneration = 0;
    bool m_updateWanted = false;
    bool m_updating = false;
    // Books to look at again alone: files whose save landed, folders that changed.
    std::vector<std::string> m_savedFiles;
    std::vector<std::string> m_foldersToLook;
    // Searching: the text wanted and its generation; answers of an older one are dropped.
    std::string m_searchText;
    std::uint64_t m_searchGeneration = 0;
    std::uint64_t m_searchDone = 0; // the generation last searched
    bool m_searching = false;

    std::thread m_indexThread;
    std::thread m_searchThread;
};

} // namespace vlmapp
