#pragma once
// The library in the window: loading it, the reading state the reader stores in each
// document's record, adding documents (the automatic add, dropped files, files handed
// over by a second start), the maximised view, the search history and opening a row.

#include <QObject>
#include <QStringList>
#include <cstdint>
#include <string>

#include "core/document/DocumentFiles.h"
#include "core/platform/UserDialogs.h"

namespace vlmapp {

class BusyState;
class LibraryPanel;
struct ReaderState;

class LibraryController : public QObject {
    Q_OBJECT
public:
    LibraryController(ReaderState& state, BusyState& busy, LibraryPanel& panel,
                      vlm::UserDialogs& dialogs, const vlm::DocumentFiles& files);

    // Makes `path` the library in use and shows its rows, column layout and index tree.
    void LoadLibrary(const std::string& path);
    const std::string& LibraryFile() const;

    // The row of a document (by its full path), or -1.
    int IndexOf(const std::string& path) const;

    // The document's record in the library file.
    std::string ItemValue(const std::string& path, const std::string& key,
                          const std::string& fallback) const;
    std::int32_t ItemInteger(const std::string& path, const std::string& key) const;
    void SetItemValue(const std::string& path, const std::string& key, const std::string& value);
    void SetItemInteger(const std::string& path, const std::string& key, std::int32_t value);

    // The Last Chapter (when `withChapter`) and Last Pos cells of a listed document's row.
    void UpdateReadingColumns(const std::string& path, const std::string& chapter, int position,
                              bool withChapter);
    // After a section of the open document is shown: LastRead, LastChapter and LastPos
    // into its record and row.
    void RecordSectionShown(const QString& name, int position);
    // LastRead := now, into the record and the row.
    void RecordLastRead(const std::string& path);

    void AddToLibrary(const std::string& path);
    // Two or more files handed over by another start of the program.
    void AddHandedOverFiles(const QStringList& files);
    void AddDroppedFiles(const QStringList& files);

    void ToggleMaximized();
    void OpenRow(int row, bool results);
    void FillSearchHistory();
    // The layout of the library list kept in the library file.
    void SaveLayout();

signals:
    void MaximizedChanged(bool maximized);
    void OpenRequested(const QString& path);

private:
    void AddFiles(const QStringList& files, bool setCurrentDir, bool announceIndexing);
    void ReportWriteFailure(const std::string& message);

    ReaderState& m_state;
    BusyState& m_busy;
    LibraryPanel& m_panel;
    vlm::UserDialogs& m_dialogs;
    const vlm::DocumentFiles& m_files;
    bool m_writeFailureShown = false;
};

} // namespace vlmapp
