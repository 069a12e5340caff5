#pragma once
// Bringing a library's text index up to date with its books, one book at a time: books
// new to the index or whose file changed (size, time, device or inode) are read, books
// the library no longer lists are dropped, and a book that cannot be read is recorded
// with the reason and not tried again until its file changes.
//
// Made for a worker thread: the indexer opens its own connection, reads the library file
// without its change lock, reports after each book through KeepGoing, and stops at the
// next chapter when told to. Whatever stops it (the callback, a kill, a full disk) leaves
// every book either wholly indexed or not at all, and the next update goes on from there.
// Queries may run meanwhile on other connections (FullTextSearch.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/platform/Error.h"
#include "core/platform/Progress.h"

namespace vlm {

struct IndexProblem {
    std::string key;    // the book's library key
    std::string reason; // why it could not be read
};

struct IndexReport {
    std::size_t added = 0;     // books read for the first time
    std::size_t updated = 0;   // books read again because their file changed
    std::size_t removed = 0;   // books no longer in the library, dropped
    std::size_t unchanged = 0; // books whose file is as it was (readable or not)
    // Books found unreadable in this run (those known before are among `unchanged`).
    std::vector<IndexProblem> problems;
    std::string movedAside; // where a damaged index went; empty when none was
    // The folders the library's books lie in, each once (what to watch for changes made
    // by other programs).
    std::vector<std::string> folders;
    bool rebuilt = false; // the index was emptied and every book read again
    bool finished = true; // false when KeepGoing stopped the update
};

class FullTextIndexer {
public:
    // `libraryFile` is the library's full path; `indexPath` its index (FullTextIndexPath).
    FullTextIndexer(std::string libraryFile, std::string indexPath);

    // Brings the whole index up to date. `keepGoing` hears (books done, books to look at)
    // before each book and between the chapters of a long book with the same count, then
    // (total, total) between the steps of merging the index after many books and once at
    // the end. False stops the update there: report.finished is then false and the book
    // in hand is left as it was (a merge stopped half-way still counts as finished). After
    // an update that changed many books the index is emptied and read again whole when
    // the rows left behind by changed books outweigh the live ones (report.rebuilt).
    Result<IndexReport> Update(const KeepGoing& keepGoing = {});

    // The same for the one book the library lists under `key`, as after its save or a
    // change to its record: read again when its file changed, dropped when the library
    // no longer lists it. Nothing else is looked at.
    Result<IndexReport> UpdateBook(const std::string& key);
    // The same for the books the library lists whose file is one of `paths` (full paths),
    // as after their save: each read again when its file changed, dropped when the
    // library no longer lists it. Other paths are passed over; nothing else is looked at.
    Result<IndexReport> UpdateFiles(const std::vector<std::string>& paths,
                                    const KeepGoing& keepGoing = {});
    // The same for the listed books whose file lies directly in one of `folders` (full
    // paths), as after other programs changed files there: a book whose file changed is
    // read again, one whose file went is recorded as missing, one the library no longer
    // lists is dropped.
    // `keepGoing` as for Update.
    Result<IndexReport> UpdateFolders(const std::vector<std::string>& folders,
                                      const KeepGoing& keepGoing = {});

private:
    // Which listed books a run looks at (all when empty): given the key and its file.
    using BookFilter = std::function<bool(const std::string& key, const std::string& path)>;
    Result<IndexReport> Run(const BookFilter& only, const KeepGoing& keepGoing);

    std::string m_libraryFile;
    std::string m_indexPath;
};

// What `vlmtool fulltext status` shows of an index.
struct IndexStatus {
    std::string path;
    std::int64_t documents = 0; // books with chapters in the index
    std::int64_t chapters = 0;
    std::int64_t stale = 0; // books to read again or drop before the index is up to date
    std::int64_t bytes = 0; // the index's files on disk
    std::vector<IndexProblem> unreadable;
};

// Looks at the index of `libraryFile` at `indexPath` against the library and its files,
// without changing anything. A missing index has every listed book stale.
Result<IndexStatus> ReadIndexStatus(const std::string& libraryFile, const std::string& indexPath);

} // namespace vlm
