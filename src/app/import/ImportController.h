#pragma once
// Importing books in other formats (EPUB, FB2, plain text, Markdown, HTML) into the
// library folder from the window: the Import command with its file chooser, and the
// books that the other ways in (the Open dialog, a drop, the library's Add, the command
// line, a hand-over) pass on because they are not documents.
//
// The imports run behind the window (ImportJob) with a progress bar and Cancel; the
// window keeps answering. Each book imported is announced at once (BooksImported: the
// window adds it to the library); at the end a status line says what was imported and
// what could not be kept, one warning names the files that failed and why, and a single
// book asked for is opened (OpenRequested). Of several books none is opened: they come
// as a batch for the shelf, like several documents handed over, and opening whichever
// came first would replace the book being read. Imports asked for while one runs follow
// it in turn.
//
// Threads: the window's thread only. Ownership: the controller owns its bar (a child of
// `window`, placed by the window) and its job; the settings, the busy state
// and the dialogs are the window's and outlive it.

#include <QObject>
#include <QStringList>

#include <deque>
#include <string>
#include <vector>

#include "app/import/ImportJob.h"
#include "core/platform/UserDialogs.h"

class QWidget;

namespace vlmapp {

class AppDialogs;
class BusyState;
class ImportBar;
class ReaderSettings;

class ImportController : public QObject {
    Q_OBJECT
public:
    // Questions go to `appDialogs` (the file chooser), the outcome to `dialogs`.
    ImportController(ReaderSettings& settings, BusyState& busy, AppDialogs& appDialogs,
                     vlm::UserDialogs& dialogs, QWidget* window);
    ~ImportController() override;

    // The progress bar with Cancel, hidden while idle; the window lays it out.
    QWidget* Bar() const;

    // The Import command: books chosen in a file chooser.
    void ImportChosenFiles();
    // Imports `sources` into the library folder (after the import under way, if any).
    void Import(const QStringList& sources);
    // Stops the import under way and forgets those waiting.
    void Cancel();

signals:
    // Documents just written into the library folder.
    void BooksImported(const QStringList& documents);
    // The one book an import was asked for, to be opened.
    void OpenRequested(const QString& document);

private:
    void Start(const QStringList& sources);
    void Take(std::vector<ImportJob::Done>&& batch);
    void Finish(bool stopped);

    ReaderSettings& m_settings;
    BusyState& m_busy;
    AppDialogs& m_appDialogs;
    vlm::UserDialogs& m_dialogs;
    QWidget* m_window;
    ImportBar* m_bar = nullptr;
    ImportJob m_job;
    std::deque<QStringList> m_waiting;
    // The import under way.
    int m_requested = 0;
    QStringList m_imported;
    std::vector<std::string> m_dropped;  // each kind once, in the order met
    std::vector<std::string> m_failures; // "name: reason"
};

} // namespace vlmapp
