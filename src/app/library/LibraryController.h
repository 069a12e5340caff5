#pragma once
// The library list in the window: loading it, the reading state the reader stores in
// each document's record, adding documents (the automatic add, dropped files, files
// handed over by a second start), the maximised view and opening a row.

#include <QStringList>
#include <cstdint>
#include <string>

class QModelIndex;

namespace vlmapp {

class TfrmMain;

class LibraryController {
public:
    explicit LibraryController(TfrmMain& window);

    // Makes `path` the library in use (the LibraryFile option) and shows its rows, the
    // column layout and the index tree.
    void LoadLibrary(const std::string& path);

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
    // After a section is shown: LastRead, LastChapter and LastPos into the record and row.
    void RecordSectionShown(const std::string& name, int position);
    // LastRead := now, into the record and the row.
    void RecordLastRead(const std::string& path);

    void AddToLibrary(const std::string& path);
    // Two or more files handed over by another start of the program.
    void AddHandedOverFiles(const QStringList& files);
    void FormDropFiles(const QStringList& files);

    void actLibraryMaximizeExecute();
    void lvLibraryDblClick(const QModelIndex& index, bool results);

private:
    void AddFiles(const QStringList& files, bool setCurrentDir, bool announceIndexing);
    void ShowRows();
    void FillCloudTree();
    void ReportWriteFailure(const std::string& message);

    TfrmMain& m_window;
    bool m_writeFailureShown = false;
};

} // namespace vlmapp
