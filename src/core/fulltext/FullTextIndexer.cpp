/*
 * Compares the books a library lists with the records of its text index, then reads, re-records or
 * drops books until the two agree. The public update methods differ in the filter and callback
 * they hand to Run, which loads the list once, opens the index and works through the selected
 * books in a single pass. An unfiltered run that was not stopped may then empty and refill the
 * index or merge its pieces. Damage met on the way moves the index aside and restarts the work
 * once. ReadIndexStatus compares keys and file identities in a similar way but only counts the
 * differences.
 */
#include "core/fulltext/FullTextIndexer.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/fulltext/FullTextIndex.h"
#include "core/ini/IniFactory.h"
#include "core/library/ItemKey.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/platform/Paths.h"

namespace vlm {

namespace {

// Books read in one update beyond which the index is merged into one piece at its end.
constexpr std::size_t kManyBooks = 20;

struct ListedBook {
    std::string key;
    std::string title; // as the library lists it; empty when it has none
    // Empty when the library has none; a filled one takes precedence over the guid found in the
    // book itself.
    std::string guid;
};

// The books the library lists, each once, in the library's order.
Result<std::vector<ListedBook>> ReadListedBooks(const std::string& libraryFile) {
    // The path is checked before anything is read and the content once it is parsed; failing
    // either gives an error, not an empty list, which would make a full update drop the whole
    // index.
    if (auto ours = CheckOwnPath(libraryFile, kLibraryKind); !ours)
        return std::unexpected(ours.error());
    auto read = ReadIniFile(libraryFile, IfMissing::Fail);
    if (!read) return std::unexpected(read.error());
    const IniFile& library = **read;
    if (auto ours = CheckOwnContent(library, libraryFile, kLibraryKind); !ours)
        return std::unexpected(ours.error());
    std::vector<std::string> keys;
    library.ReadList(kContentsSection, keys, "");
    std::vector<ListedBook> books;
    books.reserve(keys.size());
    std::unordered_set<std::string> seen;
    for (std::string& key : keys) {
        // Empty entries are skipped and a repeated key keeps its first place: a, b, an empty one,
        // a gives a and b.
        if (key.empty() || !seen.insert(key).second) continue;
        const std::string section = ItemSection(key);
        ListedBook& book = books.emplace_back();
        book.title = library.ReadString(section, item::kTitle, "");
        book.guid = library.ReadString(section, item::kGuid, "");
        // Moved last, because the section name and the duplicate check above still needed the key.
        book.key = std::move(key);
    }
    return books;
}

// An absent file counts as zero bytes, so sizes can be added up without checking that each file
// exists.
std::int64_t FileBytes(const std::string& path) {
    const auto identity = IdentityOf(path);
    return identity ? identity->size : 0;
}

} // namespace

FullTextIndexer::FullTextIndexer(std::string libraryFile, std::string indexPath)
    : m_libraryFile(std::move(libraryFile)), m_indexPath(std::move(indexPath)) {}

Result<IndexReport> FullTextIndexer::Update(const KeepGoing& keepGoing) {
    // A null filter selects the whole library and is also what lets Run compact and merge the
    // index afterwards.
    return Run(nullptr, keepGoing);
}

Result<IndexReport> FullTextIndexer::UpdateBook(const std::string& key) {
    // The filter looks at the key alone, so a record whose book has left the library still matches
    // and is dropped. With an empty callback the run cannot be stopped half-way.
    return Run([&](const std::string& listed, const std::string&) { return listed == key; }, {});
}

Result<IndexReport> FullTextIndexer::UpdateFiles(const std::vector<std::string>& paths,
                                                 const KeepGoing& keepGoing) {
    // The filter holds this resolver by reference, which works because Run is done with the filter
    // before it returns.
    const KeyResolver resolver(m_libraryFile, NativePathMode());
    return Run(
        [&](const std::string& key, const std::string& path) {
            return std::ranges::any_of(paths, [&](const std::string& wanted) {
                return wanted == path || resolver.StandsFor(key, wanted);
            });
        },
        keepGoing);
}

Result<IndexReport> FullTextIndexer::UpdateFolders(const std::vector<std::string>& folders,
                                                   const KeepGoing& keepGoing) {
    return Run(
        [&](const std::string&, const std::string& path) {
            // Only the file's own directory is compared, so a book in a subfolder is passed over
            // unless that subfolder is in the list too.
            return std::ranges::find(folders, ExtractFileDir(path)) != folders.end();
        },
        keepGoing);
}

Result<IndexReport> FullTextIndexer::Run(const BookFilter& only, const KeepGoing& keepGoing) {
    // Read once, outside the retry loop. Each pass keeps pointers and string views into this list,
    // so it must not be changed while Run is working.
    auto listed = ReadListedBooks(m_libraryFile);
    if (!listed) return std::unexpected(listed.error());
    IndexReport report;
    // Damage that shows only while the index is written (a broken page deep in it) is
    // met like damage found at open: the file is moved aside and the work starts over.
    for (int attempt = 0;; ++attempt) {
        auto index =
            FullTextIndex::Open(m_indexPath, FullTextIndex::Access::Update, &report.movedAside);
        if (!index) return std::unexpected(index.error());
        // One comparison of list and index. Being stopped is a success here, told apart by
        // report.finished; an error means that the index itself failed.
        auto pass = [&]() -> Result<void> {
            auto books = (*index)->Books();
            if (!books) return std::unexpected(books.error());
            std::unordered_map<std::string, IndexedBook> known;
            // The map entry builds its key before its value, so the key is copied before the
            // record is moved from.
            for (IndexedBook& book : *books)
                known.emplace(book.key, std::move(book));

            const KeyResolver resolver(m_libraryFile, NativePathMode());
            std::vector<const ListedBook*> todo;
            std::vector<std::string> todoPaths;
            std::unordered_set<std::string_view> listedKeys;
            std::unordered_set<std::string> folders;
            report.folders.clear();
            for (const ListedBook& book : *listed) {
                listedKeys.insert(book.key);
                std::string path = resolver.Expand(book.key);
                // Collected before the filter is asked, so even a run over one book reports the
                // folders of the whole library.
                if (std::string folder = ExtractFileDir(path); folders.insert(folder).second)
                    report.folders.push_back(std::move(folder));
                if (!only || only(book.key, path)) {
                    todo.push_back(&book);
                    todoPaths.push_back(std::move(path));
                }
            }
            // A run over some books drops only those of them the library no longer lists.
            for (const auto& [key, book] : known) {
                if (listedKeys.contains(key) || (only && !only(key, resolver.Expand(key))))
                    continue;
                // Removals come before the first call of keepGoing, so an update stopped at once
                // has still done them.
                if (auto removed = (*index)->RemoveBook(key); !removed) return removed;
                ++report.removed;
            }

            const std::size_t total = todo.size();
            for (std::size_t i = 0; i < total; ++i) {
                if (keepGoing && !keepGoing(i, total)) {
                    report.finished = false;
                    return {};
                }
                const ListedBook& book = *todo[i];
                const std::string& path = todoPaths[i];
                // Taken before the text is read and stored with it: if the file changes meanwhile,
                // its new identity differs from the record and the next update reads it again.
                const std::optional<FileIdentity> identity = IdentityOf(path);
                const auto record = known.find(book.key);
                std::string title = book.title;
                if (record != known.end() && record->second.identity == identity) {
                    ++report.unchanged;
                    const IndexedBook& old = record->second;
                    // The file is as it was, so a new title or guid in the library is written to
                    // the record without reading the text. An empty value never replaces an old
                    // one, and the book still counts as unchanged. Records of unreadable books are
                    // left alone.
                    if (old.problem.empty() && ((!title.empty() && title != old.title) ||
                                                (!book.guid.empty() && book.guid != old.guid))) {
                        auto changed =
                            (*index)->UpdateRecord(book.key, title.empty() ? old.title : title,
                                                   book.guid.empty() ? old.guid : book.guid);
                        if (!changed) return changed;
                    }
                    continue;
                }
                // The title comes from the library, else from the book's own text, else from the
                // file name without its extension. This last resort is set first so that an
                // unreadable book has a title too.
                if (title.empty()) title = ChangeFileExt(ExtractFileName(path), "");
                auto text =
                    identity ? ReadBookText(path)
                             : Result<BookText>(Fail(ErrorCode::NotFound, "the file is missing"));
                if (!text) {
                    report.problems.push_back({book.key, text.error().message});
                    // One bad book does not end the update. It counts as neither added nor
                    // updated, so it does not bring the merge below any nearer.
                    auto stored =
                        (*index)->StoreUnreadable(book.key, title, identity, text.error().message);
                    if (!stored) return stored;
                    continue;
                }
                if (!book.guid.empty()) text->guid = book.guid;
                if (book.title.empty() && !text->title.empty()) title = text->title;
                // Text exists only when identity did, so the identity can be dereferenced here.
                // The chapter counts are ignored: the caller hears the same book number throughout
                // a long book.
                auto stored = (*index)->StoreBook(
                    book.key, title, *identity, *text,
                    [&](std::size_t, std::size_t) { return !keepGoing || keepGoing(i, total); });
                // Cancelling is turned into an unfinished report; other errors leave the pass, and
                // Damaged among them leads to the retry below.
                if (!stored && stored.error().code == ErrorCode::Cancelled) {
                    report.finished = false;
                    return {};
                }
                if (!stored) return stored;
                // A record of any kind makes this an update, also one that only said the book was
                // unreadable.
                ++(record == known.end() ? report.added : report.updated);
            }
            return {};
        };
        auto done = [&]() -> Result<void> {
            if (auto first = pass(); !first || !report.finished || only) return first;
            // Emptied when the rows of changed books outweigh the rest, and then read again
            // whole; never for one book, which must not wait for the whole library.
            auto compacted = (*index)->CompactIfWasteful();
            if (!compacted) return std::unexpected(compacted.error());
            if (*compacted) {
                // The counts start again, since the second pass finds no records and would
                // otherwise add to those of the first; only the path of a damaged index is carried
                // over.
                const std::string movedAside = report.movedAside;
                report = IndexReport{};
                report.movedAside = movedAside;
                report.rebuilt = true;
                if (auto again = pass(); !again) return again;
            }
            // After many books, the pieces they left are merged while the caller waits
            // anyway; after a few, the index's own merging as it goes is enough.
            const std::size_t read = report.added + report.updated;
            // The threshold is a tenth of the library but at least kManyBooks: 100 books read out
            // of 1000, 20 out of 50.
            if (report.finished && read >= std::max<std::size_t>(kManyBooks, listed->size() / 10)) {
                auto merged = (*index)->Merge([&](std::size_t, std::size_t) {
                    return !keepGoing || keepGoing(listed->size(), listed->size());
                });
                if (!merged) return merged;
            }
            // The closing call only reports completion; its answer is ignored because nothing is
            // left to stop.
            if (keepGoing && report.finished) (void)keepGoing(listed->size(), listed->size());
            return {};
        }();
        if (done) return report;
        // Only damage is worth a second attempt, and only one: damage in the fresh index too is
        // returned as an error.
        if (done.error().code != ErrorCode::Damaged || attempt > 0)
            return std::unexpected(done.error());
        // The index object is released before its file is moved, and the report is then cleared
        // because the books counted so far went with the old index.
        index->reset();
        auto aside = FullTextIndex::MoveAside(m_indexPath);
        if (!aside) return std::unexpected(aside.error());
        report = IndexReport{};
        report.movedAside = *aside;
    }
}

Result<IndexStatus> ReadIndexStatus(const std::string& libraryFile, const std::string& indexPath) {
    auto listed = ReadListedBooks(libraryFile);
    if (!listed) return std::unexpected(listed.error());
    IndexStatus status;
    status.path = indexPath;
    auto index = FullTextIndex::Open(indexPath, FullTextIndex::Access::ReadOnly);
    // An index not built yet is a normal state, not an error: each listed book is waiting to be
    // read, and the other counts stay zero.
    if (!index && index.error().code == ErrorCode::NotFound) {
        status.stale = static_cast<std::int64_t>(listed->size());
        return status;
    }
    if (!index) return std::unexpected(index.error());
    auto books = (*index)->Books();
    if (!books) return std::unexpected(books.error());
    auto documents = (*index)->DocumentCount();
    if (!documents) return std::unexpected(documents.error());
    auto chapters = (*index)->ChapterCount();
    if (!chapters) return std::unexpected(chapters.error());
    status.documents = *documents;
    status.chapters = *chapters;
    std::unordered_map<std::string, const IndexedBook*> known;
    // The map points into the vector of books, which must outlive it unchanged.
    for (const IndexedBook& book : *books)
        known.emplace(book.key, &book);
    const KeyResolver resolver(libraryFile, NativePathMode());
    for (const ListedBook& book : *listed) {
        const auto record = known.find(book.key);
        if (record == known.end()) {
            ++status.stale;
            continue;
        }
        // A recorded problem is listed only while the file is the same; once it has changed, the
        // book is stale instead, as the next update will try it again.
        if (record->second->identity != IdentityOf(resolver.Expand(book.key)))
            ++status.stale;
        else if (!record->second->problem.empty())
            status.unreadable.push_back({book.key, record->second->problem});
        // Matched records are taken out so that the remainder are books the library dropped. With
        // 2 listed books lacking a record, 1 changed file and 3 records left over, stale is 6.
        known.erase(record);
    }
    status.stale += static_cast<std::int64_t>(known.size()); // no longer listed
    // In WAL mode SQLite keeps recent commits in a file beside the database, so both sizes count.
    status.bytes = FileBytes(indexPath) + FileBytes(indexPath + "-wal");
    return status;
}

} // namespace vlm
