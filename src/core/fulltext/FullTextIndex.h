#pragma once
// The text index of one library: an SQLite file in the user's cache folder that finds
// the chapters holding some words. It keeps no text, only the words' positions (so that
// phrases work), and beside them one record per book: its library key, GUID, title, the
// identity of its file when it was read, and its chapter names. A book that could not
// be read has a record too, with the reason, so that it is not tried again until its
// file changes.
//
// Every book goes in or out in one transaction, and the file is kept in WAL mode: a
// process killed at any moment leaves an index that opens, with each book either wholly
// in it or wholly out, and the next update completes it.
//
// The index holds no text, so a chapter's words cannot be taken out again when its book
// changes. The rows of a book read again, or gone, are left behind and ignored (their
// book record is gone, and record ids are never used twice); once such left-behind rows
// outnumber the live ones, the index is emptied and read again from the books.
//
// One object is one connection, for one thread at a time. Any number of readers and one
// writer may work on the file at once, from this process or others.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/fulltext/BookText.h"
#include "core/fulltext/FullTextQuery.h"
#include "core/fulltext/IndexTokenizer.h"
#include "core/fulltext/SqliteDatabase.h"
#include "core/platform/Error.h"
#include "core/platform/Progress.h"

namespace vlm {

// Where the index of the library `libraryFile` (a full path) lives: the private folder
// "Quillbox" in the user's cache folder, named after the library's file name and a hash
// of its full path, so that two libraries of one name get two indexes. The folder is
// created when missing.
Result<std::string> FullTextIndexPath(const std::string& libraryFile);

struct IndexedBook {
    std::int64_t id = 0;
    std::string key;
    std::string guid;
    std::string title;
    std::optional<FileIdentity> identity; // none when the file was missing
    std::string problem;                  // why it could not be read; empty when it was
};

// One hit of a search: a chapter, best first.
struct ChapterHit {
    std::string key;               // the book's library key
    std::string title;             // the book's title as the library lists it
    std::int32_t chapterIndex = 0; // in the book's reading order
    std::string chapterName;
    double score = 0; // bm25: lower is better
};

class FullTextIndex {
public:
    enum class Access { ReadOnly, Update };

    // Opens the index at `path`. Update creates a missing file and its tables and checks
    // one that exists: a file that SQLite finds damaged, that fails its check, or that
    // holds something else is moved aside (to `path` + ".damaged", replacing an older
    // one) and a new, empty index takes its place; `movedAside` then tells where it went.
    // ReadOnly opens what is there: NotFound when there is nothing, Damaged for a file
    // that is not a sound index.
    static Result<std::unique_ptr<FullTextIndex>> Open(const std::string& path, Access access,
                                                       std::string* movedAside = nullptr);

    // Moves the index at `path` (with its WAL files) to `path` + ".damaged", replacing an
    // older one there, and returns that name.
    static Result<std::string> MoveAside(const std::string& path);

    const std::string& Path() const { return m_path; }

    // Every book record, in no particular order.
    Result<std::vector<IndexedBook>> Books();
    // Replaces the record and chapters of `key` by those of `book`, in one transaction.
    // `keepGoing` is asked between chapters; when it says stop, nothing changes and the
    // answer is Cancelled.
    Result<void> StoreBook(const std::string& key, const std::string& title,
                           const FileIdentity& identity, const BookText& book,
                           const KeepGoing& keepGoing = {});
    // Records that `key` could not be read (its file as it was then, if any), dropping
    // any chapters it had.
    Result<void> StoreUnreadable(const std::string& key, const std::string& title,
                                 const std::optional<FileIdentity>& identity,
                                 const std::string& problem);
    // Changes the title and GUID kept for a book whose file did not change.
    Result<void> UpdateRecord(const std::string& key, const std::string& title,
                              const std::string& guid);
    Result<void> RemoveBook(const std::string& key);
    // Empties the index when left-behind rows outnumber live ones; true when it did, and
    // every book must then be read again.
    Result<bool> CompactIfWasteful();

    // Merges the index's pieces into one, a step at a time, asking `keepGoing` between
    // steps, and gives the space freed back to the file system. Book after book, the
    // index grows in many small pieces that a search has to visit one by one (a prefix
    // search pays most); one piece is faster and smaller. The work is about the size of
    // the whole index, so it is for after many books, not after one. Stopping early
    // leaves a sound index, merged in part.
    Result<void> Merge(const KeepGoing& keepGoing = {});

    // Books with chapters in the index (those that could not be read are not counted),
    // and their chapters.
    Result<std::int64_t> DocumentCount();
    Result<std::int64_t> ChapterCount();

    // The chapters matching `query`, best first, `offset` hits skipped, at most `limit`.
    // A lone prefix of up to three characters ("kat*") is ranked from the words' counts
    // kept beside the index, by the same bm25 the index uses.
    // In an index of 10,000 chapters or more, a query matching about a quarter of them or
    // more (a word found nearly everywhere) has only an even sample of its chapters
    // ranked (one in every chapters/5,000, by row id: 5,000 to 10,000 at most), the same
    // ones each time, so that its cost stays bounded and its pages follow one order; any other
    // query has all its chapters ranked. A query the index refuses is BadArgument with
    // its reason.
    Result<std::vector<ChapterHit>> Search(const ParsedQuery& query, std::size_t limit,
                                           std::size_t offset = 0);

private:
    struct Scored {
        std::int64_t rowid;
        double score;
    };

    FullTextIndex(std::string path, std::unique_ptr<SqliteDatabase> db);
    Result<const IndexTokenizer*> Tokenizer();
    Result<std::vector<Scored>> RankByIndex(const ParsedQuery& query);
    Result<std::vector<Scored>> RankShortPrefix(const std::string& prefix);
    Result<void> CreateTables();
    // Drops the chapters of `key` from view (its record goes) and counts them as waste.
    Result<void> DropRecord(const std::string& key);
    Result<void> AddWaste(std::int64_t chapters);

    std::string m_path;
    std::unique_ptr<SqliteDatabase> m_db;
    std::unique_ptr<IndexTokenizer> m_tokenizer; // made when first needed
    bool m_termScore = false;                    // term_score() added to the connection
};

} // namespace vlm
