#include "core/fulltext/FullTextIndex.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <future>
#include <unordered_map>

#include "core/fulltext/PrefixCounts.h"
#include "core/fulltext/TermScore.h"
#include "core/platform/FileIo.h"
#include "core/platform/Paths.h"
#include "core/platform/PrivateFolder.h"

namespace vlm {

namespace {

// Bumped whenever the tables change shape: an index of an older format is not read but
// made again, as any cache would be.
constexpr std::string_view kFormat = "3";

// A chapter's row id: its book record's id above, its place in the record's list below.
constexpr int kChapterBits = 20;
constexpr std::int64_t kMaxChapters = std::int64_t(1) << kChapterBits;
constexpr std::int64_t kMaxRecordId = std::int64_t(1) << (62 - kChapterBits);

// Below this much waste an index is never emptied: reading a small library again costs
// more than the rows it would save.
constexpr std::int64_t kTolerableWaste = 2000;

// About the most rows a search scores: scoring a common word in 40,000 chapters takes
// some 60 ms, this many a tenth of it.
constexpr std::int64_t kScoredRows = 5000;

constexpr std::string_view kCreateTables = R"(
CREATE TABLE IF NOT EXISTS settings(name TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS books(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  key TEXT NOT NULL UNIQUE,
  guid TEXT NOT NULL DEFAULT '',
  title TEXT NOT NULL DEFAULT '',
  size INTEGER, modified INTEGER, device INTEGER, inode INTEGER,
  chapters TEXT NOT NULL DEFAULT '',
  chapter_count INTEGER NOT NULL DEFAULT 0,
  problem TEXT);
CREATE VIRTUAL TABLE IF NOT EXISTS chapters USING fts5(
  text, content='', tokenize='unicode61 remove_diacritics 2');
CREATE TABLE IF NOT EXISTS prefixes(book INTEGER PRIMARY KEY, counts BLOB NOT NULL);
)";

std::uint64_t PathHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The name of chapter `ordinal` in a record's list ("index TAB name" lines), with its
// index in the book's reading order.
std::pair<std::int32_t, std::string> ChapterAt(std::string_view list, std::int64_t ordinal) {
    std::size_t start = 0;
    for (std::int64_t i = 0; i < ordinal && start != std::string_view::npos; ++i) {
        start = list.find('\n', start);
        if (start != std::string_view::npos) ++start;
    }
    if (start == std::string_view::npos || start >= list.size()) return {0, {}};
    std::size_t end = list.find('\n', start);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view line = list.substr(start, end - start);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return {0, std::string(line)};
    std::int32_t index = 0;
    for (char c : line.substr(0, tab))
        if (c >= '0' && c <= '9') index = index * 10 + (c - '0');
    return {index, std::string(line.substr(tab + 1))};
}

// An index another version of the reader made: nothing to read here, and nothing
// damaged either. An update replaces it without a word.
auto OlderFormat(const std::string& path) {
    return Fail(ErrorCode::NotFound, "the text index " + path + " is of an older format");
}

void RemoveSideFiles(const std::string& path) {
    (void)std::remove((path + "-wal").c_str());
    (void)std::remove((path + "-shm").c_str());
}

Result<std::unique_ptr<SqliteDatabase>> OpenChecked(const std::string& path) {
    auto db = SqliteDatabase::Open(path, SqliteDatabase::Access::ReadWrite);
    if (!db) return db;
    // WAL: readers go on while a book is written, and a kill loses at most the book in
    // hand. NORMAL syncs at checkpoints only, which WAL keeps consistent all the same;
    // the index is a cache, so a power cut may cost the last books, never the file.
    // auto_vacuum takes effect on a new file only, before its first table: pages that
    // merging frees can then be handed back without rewriting the whole file.
    if (auto wal = (*db)->Execute("PRAGMA auto_vacuum=INCREMENTAL; PRAGMA journal_mode=WAL; "
                                  "PRAGMA synchronous=NORMAL");
        !wal)
        return std::unexpected(wal.error());
    auto check = (*db)->Prepare("PRAGMA quick_check");
    if (!check) return std::unexpected(check.error());
    auto row = check->Step();
    if (!row) return std::unexpected(row.error());
    if (!*row || check->TextView(0) != "ok")
        return Fail(ErrorCode::Damaged, "the text index " + path + " fails its check");
    check->Reset();
    // A file with tables but not ours (or of another format) is as good as damaged.
    auto tables = (*db)->QueryInteger("SELECT count(*) FROM sqlite_schema");
    if (!tables) return std::unexpected(tables.error());
    if (*tables > 0) {
        auto format = (*db)->Prepare("SELECT value FROM settings WHERE name = 'format'");
        if (!format) return Fail(ErrorCode::Damaged, "the file " + path + " is no text index");
        auto found = format->Step();
        if (!found) return std::unexpected(found.error());
        if (!*found) return Fail(ErrorCode::Damaged, "the file " + path + " is no text index");
        if (format->TextView(0) != kFormat) return OlderFormat(path);
    }
    return db;
}

// A query the index refuses is the user's to change: BadArgument with the reason.
Error QueryError(Error error) {
    if (error.message.find("fts5:") != std::string::npos) {
        error.code = ErrorCode::BadArgument;
        error.message = "The search could not be understood (" +
                        error.message.substr(error.message.find("fts5:") + 6) + ").";
    }
    return error;
}

} // namespace

Result<std::string> FullTextIndexPath(const std::string& libraryFile) {
    auto folder = PrivateCacheFolder("Quillbox");
    if (!folder) return std::unexpected(folder.error());
    std::string name = ChangeFileExt(ExtractFileName(libraryFile), "");
    if (name.size() > 64) name.resize(64); // may cut a character in two: only a name
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(PathHash(libraryFile)));
    return *folder + name + "." + hash + ".textindex";
}

Result<std::unique_ptr<FullTextIndex>> FullTextIndex::Open(const std::string& path, Access access,
                                                           std::string* movedAside) {
    if (access == Access::ReadOnly) {
        if (!IdentityOf(path)) return Fail(ErrorCode::NotFound, "there is no text index yet");
        auto db = SqliteDatabase::Open(path, SqliteDatabase::Access::ReadOnly);
        if (!db) return std::unexpected(db.error());
        auto format = (*db)->Prepare("SELECT value FROM settings WHERE name = 'format'");
        if (!format) return Fail(ErrorCode::Damaged, format.error().message);
        auto found = format->Step();
        if (!found) return std::unexpected(found.error());
        if (!*found) return Fail(ErrorCode::Damaged, "the file " + path + " is no text index");
        if (format->TextView(0) != kFormat) return OlderFormat(path);
        return std::unique_ptr<FullTextIndex>(new FullTextIndex(path, std::move(*db)));
    }
    auto db = OpenChecked(path);
    if (!db && db.error().code == ErrorCode::NotFound) {
        // Of an older format: a cache, so it is simply made again.
        if (std::remove(path.c_str()) != 0)
            return Fail(ErrorCode::WriteFailed,
                        "cannot replace the text index " + path + ": " + ErrnoText(errno));
        RemoveSideFiles(path);
        db = OpenChecked(path);
    }
    if (!db && db.error().code == ErrorCode::Damaged) {
        // A cache: what was there is kept for a look, and a new index is built.
        auto aside = MoveAside(path);
        if (!aside) return std::unexpected(aside.error());
        if (movedAside) *movedAside = *aside;
        db = OpenChecked(path);
    }
    if (!db) return std::unexpected(db.error());
    std::unique_ptr<FullTextIndex> index(new FullTextIndex(path, std::move(*db)));
    if (auto made = index->CreateTables(); !made) return std::unexpected(made.error());
    return index;
}

FullTextIndex::FullTextIndex(std::string path, std::unique_ptr<SqliteDatabase> db)
    : m_path(std::move(path)), m_db(std::move(db)) {}

Result<const IndexTokenizer*> FullTextIndex::Tokenizer() {
    if (!m_tokenizer) {
        auto made = IndexTokenizer::Create(*m_db);
        if (!made) return std::unexpected(made.error());
        m_tokenizer = std::move(*made);
    }
    return m_tokenizer.get();
}

Result<std::string> FullTextIndex::MoveAside(const std::string& path) {
    const std::string aside = path + ".damaged";
    RemoveSideFiles(aside);
    if (std::rename(path.c_str(), aside.c_str()) != 0)
        return Fail(ErrorCode::WriteFailed,
                    "cannot move the damaged text index " + path + " aside: " + ErrnoText(errno));
    for (const char* side : {"-wal", "-shm"})
        if (std::rename((path + side).c_str(), (aside + side).c_str()) != 0)
            (void)std::remove((path + side).c_str());
    return aside;
}

Result<void> FullTextIndex::CreateTables() {
    auto tx = SqliteTransaction::Begin(*m_db);
    if (!tx) return std::unexpected(tx.error());
    if (auto made = m_db->Execute(kCreateTables); !made) return made;
    auto format = m_db->Prepare("INSERT OR IGNORE INTO settings(name, value) VALUES('format', ?1)");
    if (!format) return std::unexpected(format.error());
    if (auto set = format->Bind(1, kFormat).Run(); !set) return set;
    return tx->Commit();
}

Result<std::vector<IndexedBook>> FullTextIndex::Books() {
    auto select = m_db->Prepare(
        "SELECT id, key, guid, title, size, modified, device, inode, problem FROM books");
    if (!select) return std::unexpected(select.error());
    std::vector<IndexedBook> books;
    for (;;) {
        auto row = select->Step();
        if (!row) return std::unexpected(row.error());
        if (!*row) break;
        IndexedBook& book = books.emplace_back();
        book.id = select->Integer(0);
        book.key = select->Text(1);
        book.guid = select->Text(2);
        book.title = select->Text(3);
        if (!select->IsNull(4))
            book.identity = FileIdentity{select->Integer(4), select->Integer(5), select->Integer(6),
                                         select->Integer(7)};
        book.problem = select->Text(8);
    }
    return books;
}

Result<void> FullTextIndex::AddWaste(std::int64_t chapters) {
    if (chapters <= 0) return {};
    auto add = m_db->Prepare("INSERT INTO settings(name, value) VALUES('waste', ?1) "
                             "ON CONFLICT(name) DO UPDATE SET value = CAST(value AS INTEGER) + ?1");
    if (!add) return std::unexpected(add.error());
    return add->Bind(1, chapters).Run();
}

Result<void> FullTextIndex::DropRecord(const std::string& key) {
    auto find = m_db->Prepare("SELECT id, chapter_count FROM books WHERE key = ?1");
    if (!find) return std::unexpected(find.error());
    auto row = find->Bind(1, key).Step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return {};
    const std::int64_t id = find->Integer(0);
    const std::int64_t chapters = find->Integer(1);
    find->Reset();
    auto drop = m_db->Prepare("DELETE FROM books WHERE id = ?1");
    if (!drop) return std::unexpected(drop.error());
    if (auto dropped = drop->Bind(1, id).Run(); !dropped) return dropped;
    // Counts, unlike the index's own rows, can go at once.
    auto counts = m_db->Prepare("DELETE FROM prefixes WHERE book = ?1");
    if (!counts) return std::unexpected(counts.error());
    if (auto dropped = counts->Bind(1, id).Run(); !dropped) return dropped;
    return AddWaste(chapters);
}

Result<void> FullTextIndex::StoreBook(const std::string& key, const std::string& title,
                                      const FileIdentity& identity, const BookText& book,
                                      const KeepGoing& keepGoing) {
    auto tx = SqliteTransaction::Begin(*m_db);
    if (!tx) return std::unexpected(tx.error());
    if (auto dropped = DropRecord(key); !dropped) return dropped;
    const std::size_t count = std::min<std::size_t>(book.chapters.size(), kMaxChapters);
    std::string names;
    for (std::size_t i = 0; i < count; ++i) {
        names += std::to_string(book.chapters[i].index);
        names += '\t';
        names += book.chapters[i].name;
        names += '\n';
    }
    auto insert = m_db->Prepare(
        "INSERT INTO books(key, guid, title, size, modified, device, inode, chapters, "
        "chapter_count) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    if (!insert) return std::unexpected(insert.error());
    insert->Bind(1, key).Bind(2, book.guid).Bind(3, title).Bind(4, identity.size);
    insert->Bind(5, identity.modified).Bind(6, identity.device).Bind(7, identity.inode);
    insert->Bind(8, names).Bind(9, static_cast<std::int64_t>(count));
    if (auto inserted = insert->Run(); !inserted) return inserted;
    const std::int64_t id = m_db->LastInsertRowId();
    if (id >= kMaxRecordId) return Fail(ErrorCode::TooLarge, "the text index is full");
    auto tokenizer = Tokenizer();
    if (!tokenizer) return std::unexpected(tokenizer.error());
    // The words are counted on a second core while the index takes them in: the index's
    // own work is the longer, and the counts then cost no time of their own.
    auto counting = std::async(std::launch::async, [&book, count, &tokenizer] {
        return PackBookCounts(**tokenizer, book.chapters, count);
    });
    auto text = m_db->Prepare("INSERT INTO chapters(rowid, text) VALUES(?1, ?2)");
    if (!text) return std::unexpected(text.error());
    for (std::size_t i = 0; i < count; ++i) {
        if (keepGoing && !keepGoing(i, count))
            return Fail(ErrorCode::Cancelled, "indexing was stopped");
        text->Bind(1, id << kChapterBits | static_cast<std::int64_t>(i));
        text->Bind(2, book.chapters[i].text);
        if (auto added = text->Run(); !added) return added;
    }
    auto counts = counting.get();
    if (!counts) return std::unexpected(counts.error());
    auto keep = m_db->Prepare("INSERT INTO prefixes(book, counts) VALUES(?1, ?2)");
    if (!keep) return std::unexpected(keep.error());
    if (auto kept = keep->Bind(1, id).BindBlob(2, *counts).Run(); !kept) return kept;
    return tx->Commit();
}

Result<void> FullTextIndex::StoreUnreadable(const std::string& key, const std::string& title,
                                            const std::optional<FileIdentity>& identity,
                                            const std::string& problem) {
    auto tx = SqliteTransaction::Begin(*m_db);
    if (!tx) return std::unexpected(tx.error());
    if (auto dropped = DropRecord(key); !dropped) return dropped;
    auto insert = m_db->Prepare("INSERT INTO books(key, title, size, modified, device, inode, "
                                "problem) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (!insert) return std::unexpected(insert.error());
    insert->Bind(1, key).Bind(2, title).Bind(7, problem.empty() ? "unreadable" : problem);
    if (identity) {
        insert->Bind(3, identity->size).Bind(4, identity->modified);
        insert->Bind(5, identity->device).Bind(6, identity->inode);
    }
    if (auto inserted = insert->Run(); !inserted) return inserted;
    return tx->Commit();
}

Result<void> FullTextIndex::UpdateRecord(const std::string& key, const std::string& title,
                                         const std::string& guid) {
    auto update = m_db->Prepare("UPDATE books SET title = ?2, guid = ?3 WHERE key = ?1");
    if (!update) return std::unexpected(update.error());
    return update->Bind(1, key).Bind(2, title).Bind(3, guid).Run();
}

Result<void> FullTextIndex::RemoveBook(const std::string& key) {
    auto tx = SqliteTransaction::Begin(*m_db);
    if (!tx) return std::unexpected(tx.error());
    if (auto dropped = DropRecord(key); !dropped) return dropped;
    return tx->Commit();
}

Result<bool> FullTextIndex::CompactIfWasteful() {
    auto waste =
        m_db->QueryInteger("SELECT CAST(value AS INTEGER) FROM settings WHERE name = 'waste'");
    if (!waste) return std::unexpected(waste.error());
    auto live = ChapterCount();
    if (!live) return std::unexpected(live.error());
    if (*waste <= std::max(*live, kTolerableWaste)) return false;
    {
        auto tx = SqliteTransaction::Begin(*m_db);
        if (!tx) return std::unexpected(tx.error());
        if (auto emptied = m_db->Execute("INSERT INTO chapters(chapters) VALUES('delete-all');"
                                         "DELETE FROM books;"
                                         "DELETE FROM prefixes;"
                                         "DELETE FROM settings WHERE name = 'waste'");
            !emptied)
            return std::unexpected(emptied.error());
        if (auto done = tx->Commit(); !done) return std::unexpected(done.error());
    }
    (void)m_db->Execute("VACUUM"); // only gives the space back; the index is sound without
    return true;
}

Result<void> FullTextIndex::Merge(const KeepGoing& keepGoing) {
    // A negative budget merges whatever pieces there are, about this many pages a step;
    // a step that changes (next to) nothing means the index is one piece.
    constexpr std::string_view kStep =
        "INSERT INTO chapters(chapters, rank) VALUES('merge', -1000)";
    for (std::size_t step = 0;; ++step) {
        if (keepGoing && !keepGoing(step, 0)) break;
        const std::int64_t before = m_db->TotalChanges();
        if (auto merged = m_db->Execute(kStep); !merged) return merged;
        if (m_db->TotalChanges() - before < 2) break;
    }
    return m_db->Execute("PRAGMA incremental_vacuum");
}

Result<std::int64_t> FullTextIndex::DocumentCount() {
    return m_db->QueryInteger("SELECT count(*) FROM books WHERE problem IS NULL");
}

Result<std::int64_t> FullTextIndex::ChapterCount() {
    return m_db->QueryInteger(
        "SELECT coalesce(sum(chapter_count), 0) FROM books WHERE problem IS NULL");
}

Result<std::vector<FullTextIndex::Scored>> FullTextIndex::RankByIndex(const ParsedQuery& query) {
    const std::string queryText = IndexQueryText(query);
    // One term is scored without its IDF while the matches are counted, and the IDF of
    // that count is put in afterwards (see TermScore.h): the same bm25, one pass less.
    const bool oneTerm =
        query.required.size() == 1 && query.required[0].size() == 1 && query.excluded.empty();
    if (oneTerm && !m_termScore) {
        if (auto added = AddTermScoreFunction(*m_db); !added) return std::unexpected(added.error());
        m_termScore = true;
    }
    const std::string score = oneTerm ? "term_score(chapters)" : "bm25(chapters)";
    // Ranking costs a look at every matching row's length and hits. In a large index the
    // first walk scores only an even share of the rows (one in `share`, picked by row id);
    // when the query matches so many rows that this share is large enough, its best are
    // the answer, else the rows are walked again and all scored.
    auto chapters = m_db->QueryInteger("SELECT count(*) FROM chapters_docsize");
    if (!chapters) return std::unexpected(chapters.error());
    const std::int64_t share = std::max<std::int64_t>(1, *chapters / kScoredRows);
    std::vector<Scored> ranked;
    std::int64_t matched = 0;
    if (share > 1) {
        static_assert(kChapterBits == 20); // the record id and the chapter, mixed
        auto walk = m_db->Prepare(
            "SELECT rowid, CASE WHEN ((rowid >> 20) * 31 + (rowid & 1048575)) % ?2 = 0 THEN " +
            score + " END FROM chapters WHERE chapters MATCH ?1");
        if (!walk) return std::unexpected(walk.error());
        walk->Bind(1, queryText).Bind(2, share);
        for (;; ++matched) {
            auto row = walk->Step();
            if (!row) return std::unexpected(QueryError(row.error()));
            if (!*row) break;
            if (!walk->IsNull(1)) ranked.push_back({walk->Integer(0), walk->Real(1)});
        }
        if (ranked.size() < kScoredRows / 4) ranked.clear();
    }
    if (ranked.empty()) {
        matched = 0;
        auto all =
            m_db->Prepare("SELECT rowid, " + score + " FROM chapters WHERE chapters MATCH ?1" +
                          (oneTerm ? "" : " ORDER BY rank"));
        if (!all) return std::unexpected(all.error());
        all->Bind(1, queryText);
        for (;; ++matched) {
            auto row = all->Step();
            if (!row) return std::unexpected(QueryError(row.error()));
            if (!*row) break;
            ranked.push_back({all->Integer(0), all->Real(1)});
        }
        if (!oneTerm) return ranked; // in the index's order already
    }
    if (oneTerm) {
        const double idf = TermIdf(*chapters, matched);
        for (Scored& scored : ranked)
            scored.score = -1.0 * (idf * scored.score);
    }
    std::ranges::sort(ranked, [](const Scored& a, const Scored& b) {
        return a.score != b.score ? a.score < b.score : a.rowid < b.rowid;
    });
    return ranked;
}

Result<std::vector<FullTextIndex::Scored>>
FullTextIndex::RankShortPrefix(const std::string& prefix) {
    // Every chapter's length (from them the mean length and the number of chapters), and
    // how often it holds a word that begins so, over every key that does.
    struct Hit {
        std::int64_t rowid;
        std::uint32_t count, length;
    };
    std::vector<Hit> hits;
    std::int64_t chapters = 0;
    double words = 0;
    std::vector<std::uint32_t> lengths, counts; // of one book, by chapter
    auto all = m_db->Prepare("SELECT book, counts FROM prefixes");
    if (!all) return std::unexpected(all.error());
    for (;;) {
        auto row = all->Step();
        if (!row) return std::unexpected(row.error());
        if (!*row) break;
        const std::int64_t book = all->Integer(0) << kChapterBits;
        const std::string_view packed = all->BlobView(1);
        lengths.clear();
        bool sound = ForEachCount(packed, {}, [&](std::uint32_t chapter, std::uint32_t n) {
            if (chapter >= kMaxChapters) return;
            if (chapter >= lengths.size()) lengths.resize(chapter + 1);
            lengths[chapter] = n;
            ++chapters;
            words += n;
        });
        counts.assign(lengths.size(), 0);
        sound = sound && ForEachCount(packed, prefix, [&](std::uint32_t chapter, std::uint32_t n) {
                    if (chapter < counts.size())
                        counts[chapter] += n;
                    else
                        sound = false; // counted in a chapter the book does not have
                });
        if (!sound)
            return Fail(ErrorCode::Damaged,
                        "the text index " + m_path + " has damaged word counts");
        for (std::uint32_t chapter = 0; chapter < counts.size(); ++chapter)
            if (counts[chapter] > 0)
                hits.push_back({book | chapter, counts[chapter], lengths[chapter]});
    }
    std::vector<Scored> ranked;
    if (chapters == 0) return ranked;
    // bm25 of one term, computed as the index computes it, so that both rank alike.
    const double meanLength = words / static_cast<double>(chapters);
    const double idf = TermIdf(chapters, static_cast<std::int64_t>(hits.size()));
    ranked.reserve(hits.size());
    for (const Hit& hit : hits)
        ranked.push_back({hit.rowid, -1.0 * (idf * TermWeight(hit.count, hit.length, meanLength))});
    std::ranges::sort(ranked, [](const Scored& a, const Scored& b) {
        return a.score != b.score ? a.score < b.score : a.rowid < b.rowid;
    });
    return ranked;
}

Result<std::vector<ChapterHit>> FullTextIndex::Search(const ParsedQuery& query, std::size_t limit,
                                                      std::size_t offset) {
    std::vector<ChapterHit> hits;
    if (limit == 0) return hits;
    auto tokenizer = Tokenizer();
    if (!tokenizer) return std::unexpected(tokenizer.error());
    const std::optional<std::string> prefix = ShortPrefixOf(query, **tokenizer);
    auto ranked = prefix ? RankShortPrefix(*prefix) : RankByIndex(query);
    if (!ranked) return std::unexpected(ranked.error());
    auto record = m_db->Prepare("SELECT key, title, chapters FROM books WHERE id = ?1");
    if (!record) return std::unexpected(record.error());
    struct Book {
        bool live = false;
        std::string key, title, chapters;
    };
    std::unordered_map<std::int64_t, Book> books; // left-behind rows are met again and again
    std::size_t skipped = 0;
    for (const auto& [rowid, score] : *ranked) {
        const std::int64_t id = rowid >> kChapterBits;
        auto [at, fresh] = books.try_emplace(id);
        if (fresh) {
            auto found = record->Bind(1, id).Step();
            if (!found) return std::unexpected(found.error());
            if (*found) at->second = Book{true, record->Text(0), record->Text(1), record->Text(2)};
            record->Reset();
        }
        if (!at->second.live) continue;
        if (skipped < offset) {
            ++skipped;
            continue;
        }
        ChapterHit& hit = hits.emplace_back();
        hit.key = at->second.key;
        hit.title = at->second.title;
        std::tie(hit.chapterIndex, hit.chapterName) =
            ChapterAt(at->second.chapters, rowid & (kMaxChapters - 1));
        hit.score = score;
        if (hits.size() == limit) break;
    }
    return hits;
}

} // namespace vlm
