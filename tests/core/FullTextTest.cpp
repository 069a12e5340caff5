// The library's text index on real books in a temporary home: what a query finds (and
// what it must not), keeping the index up to date as books change, come and go, and
// surviving a kill, a stop and a damaged file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "LibraryTestSupport.h"
#include "TempDir.h"
#include "core/fulltext/FullTextIndexer.h"
#include "core/fulltext/FullTextQuery.h"
#include "core/fulltext/FullTextSearch.h"
#include "core/fulltext/SqliteDatabase.h"

namespace {

using vlmtest::DocumentShape;
using vlmtest::TempDir;
using vlmtest::WriteDocument;
using vlmtest::WriteFile;

// A query passes two stages here: ParseFullTextQuery sorts what was typed into wanted and excluded
// terms or refuses it, and IndexQueryText writes the result in the index's own query language.
// Comparing the final text exactly pins down the quoting and the brackets as well, so a change to
// either has to be made here too.
TEST(FullTextQuery, UserTextBecomesQuotedTermsOrAClearRefusal) {
    struct Case {
        const char* typed;
        const char* query; // empty: refused
    };
    // Quoting each term keeps typed signs such as NEAR( from acting as operators of the index.
    // Excluded terms are gathered behind one NOT at the end: "lamp -storm OR sea" keeps lamp and
    // sea as required words, and the OR after the excluded storm joins nothing. With exclusions
    // alone there is nothing to subtract from, because the index's NOT needs a left side, so such
    // a query is refused.
    const Case cases[] = {
        {"lamp keeper", R"(("lamp") AND ("keeper"))"},
        {"lamp AND keeper", R"(("lamp") AND ("keeper"))"},
        {R"("grey water" lamp)", R"(("grey water") AND ("lamp"))"},
        {R"(say "grey wat)", R"(("say") AND ("grey wat"))"}, // an unclosed quote runs to the end
        {"lamp* \"grey wa\"*", R"(("lamp"*) AND ("grey wa"*))"},
        {"x a OR b y", R"(("x") AND ("a" OR "b") AND ("y"))"},
        {"OR a OR", R"(("a"))"},
        {"lamp -storm NOT \"grey water\"", R"((("lamp")) NOT ("storm" OR "grey water"))"},
        {"lamp -storm OR sea", R"((("lamp") AND ("sea")) NOT ("storm"))"},
        {"or not and", R"(("or") AND ("not") AND ("and"))"}, // only capitals are operators
        {"NEAR(lamp keeper)", R"q(("NEAR(lamp") AND ("keeper)"))q"},
        {"lamp ( ) * - : ^", R"(("lamp"))"},
        {"\xe2\x80\x9csmart quotes\xe2\x80\x9d \xe2\x80\x94 dash",
         R"(("smart quotes") AND ("dash"))"},
        {"", ""},
        {"\"", ""},
        {"*", ""},
        {"(", ""},
        {"-", ""},
        {"NOT lamp", ""},
        {"-lamp -keeper", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto parsed = vlm::ParseFullTextQuery(c.typed);
        // A refusal has to be a BadArgument with a message to show the user, not an empty query
        // that finds nothing.
        if (*c.query == '\0') {
            ASSERT_FALSE(parsed);
            EXPECT_EQ(parsed.error().code, vlm::ErrorCode::BadArgument);
            EXPECT_FALSE(parsed.error().message.empty());
        } else {
            ASSERT_TRUE(parsed) << parsed.error().message;
            EXPECT_EQ(vlm::IndexQueryText(*parsed), c.query);
        }
    }
}

// A library of real books in a temporary home, its index in the home's cache folder.
class FullText : public ::testing::Test {
protected:
    // The environment has to be set before FullTextIndexPath is asked, so that the path is worked
    // out from the temporary home and its cache folder and not from those of the user running the
    // tests.
    FullText() {
        dir.BecomeHome();
        setenv("XDG_CACHE_HOME", dir.File("cache").c_str(), 1);
        library = dir.File("Library.vlmLIB");
        indexPath = *vlm::FullTextIndexPath(library);
    }

    // Calling this again with the same name rewrites the book's file but keeps its single place in
    // the library, which is how the tests change a book. The index learns nothing of it until one
    // of the update methods runs.
    void AddBook(const std::string& name, const DocumentShape& shape) {
        WriteDocument(dir.File(name), shape);
        if (std::find(keys.begin(), keys.end(), name) == keys.end()) keys.push_back(name);
        WriteLibrary();
    }
    // Only the library's entry goes; the book's file stays on disk. An update that drops the book
    // afterwards must therefore have gone by the library's list and not by the file's absence.
    void DropFromLibrary(const std::string& name) {
        std::erase(keys, name);
        WriteLibrary();
    }
    // The whole file is written anew from keys: the count, the keys numbered from 1 in the order
    // they were added, then one section for each key. The title "Title of harbour.vlm" stands only
    // here, so a result carrying it shows that titles come from the library and not from the
    // book's own "Harbour".
    void WriteLibrary() {
        std::string text = "[Contents]\r\nCount=" + std::to_string(keys.size()) + "\r\n";
        for (std::size_t i = 0; i < keys.size(); ++i)
            text += std::to_string(i + 1) + "=" + keys[i] + "\r\n";
        for (const auto& key : keys)
            text += "\r\n[Item_" + key + "]\r\nTitle=Title of " + key + "\r\n";
        WriteFile(library, text);
    }
    // A different modification time than the previous write, whatever the clock's grain.
    void Touch(const std::string& name, int seconds) {
        // Writing the book again would set its time anew, so this call has to follow AddBook. A
        // book changed twice needs a larger number the second time, as with 5 and then 10 below.
        std::filesystem::last_write_time(dir.File(name),
                                         std::filesystem::file_time_type::clock::now() +
                                             std::chrono::seconds(seconds));
    }

    // Each call makes a new indexer, so nothing but the index file carries over from one update to
    // the next. A failure is recorded and an empty report returned, so the caller's checks on
    // counts fail too instead of reading a missing value.
    vlm::IndexReport Update(const vlm::KeepGoing& keepGoing = {}) {
        auto report = vlm::FullTextIndexer(library, indexPath).Update(keepGoing);
        EXPECT_TRUE(report) << (report ? "" : report.error().message);
        return report ? *report : vlm::IndexReport{};
    }
    // The searcher is opened anew for each query and so sees the index as the latest update left
    // it. The default limit of 50 also caps what Found can return, so a test expecting more
    // chapters than that has to search for itself.
    std::vector<vlm::FullTextResult> Search(const std::string& query, std::size_t limit = 50) {
        auto searcher = vlm::FullTextSearcher::Open(library, indexPath);
        EXPECT_TRUE(searcher) << (searcher ? "" : searcher.error().message);
        if (!searcher) return {};
        auto results = (*searcher)->Search(query, limit);
        EXPECT_TRUE(results) << query << ": " << (results ? "" : results.error().message);
        return results ? *results : std::vector<vlm::FullTextResult>{};
    }
    // "key/chapter" of every hit, sorted.
    std::set<std::string> Found(const std::string& query) {
        // A set would silently swallow a chapter returned twice, so the outcome of each insertion
        // is checked.
        std::set<std::string> found;
        for (const auto& result : Search(query))
            EXPECT_TRUE(found.insert(result.key + "/" + result.chapterName).second)
                << "one chapter twice for " << query;
        return found;
    }

    // Three books, the first one plain text, with words planted in known chapters.
    void AddShelf() {
        // The words are planted in near pairs, so that a loose match shows up: "silver lantern"
        // against "lantern silver", "Zephyr" against "zephyrs". The accents in "Café" and "NAÏVE"
        // and the markup around words test how text is broken into words. The three books have
        // five chapters together, a number later tests count on.
        AddBook("harbour.vlm",
                {{{"Title", "Harbour"}},
                 {{"Quay", {"[H1]The Quay[/H1]", "The keeper lit the [B]silver lantern[/B]."}},
                  {"Storm", {"A storm rose over the grey water.", "Zephyr came at night."}}},
                 "{0001}"});
        AddBook("cafe.stxt",
                {{{"Title", "Cafe"}},
                 {{"Morning", {"They met at the Café Noir, where the lantern silver hung."}},
                  {"Evening", {"The zephyrs of the evening; NAÏVE hopes."}}},
                 "{0002}"});
        AddBook("other.vlm", {{}, {{"Only", {"Nothing planted here but plain words."}}}, "{0003}"});
    }

    TempDir dir;
    std::string library, indexPath;
    std::vector<std::string> keys;
};

TEST_F(FullText, FindsPlantedWordsExactlyAndNothingElse) {
    AddShelf();
    const vlm::IndexReport report = Update();
    EXPECT_EQ(report.added, 3u);
    EXPECT_TRUE(report.problems.empty());
    using Set = std::set<std::string>;
    struct Case {
        const char* query;
        Set found;
    };
    // Each expected set is complete for the shelf, so a stray hit fails as surely as a missing
    // one. Case and accents do not count: "n*" finds "night", "Noir", "NAÏVE" and "Nothing", one
    // in each of four chapters. Separate words may stand anywhere in a chapter, while a quoted
    // phrase needs them side by side and in order.
    const Case cases[] = {
        {"zephyr", {"harbour.vlm/Storm"}}, // not "zephyrs"
        {"zephyr*", {"harbour.vlm/Storm", "cafe.stxt/Evening"}},
        {"ZEPHYRS", {"cafe.stxt/Evening"}},
        {"\"silver lantern\"", {"harbour.vlm/Quay"}}, // not "lantern silver"
        {"silver lantern", {"harbour.vlm/Quay", "cafe.stxt/Morning"}},
        {"cafe", {"cafe.stxt/Morning"}},
        {"CAFÉ noir", {"cafe.stxt/Morning"}},
        {"naive", {"cafe.stxt/Evening"}},
        {"lantern -keeper", {"cafe.stxt/Morning"}},
        {"lantern NOT \"lantern silver\"", {"harbour.vlm/Quay"}},
        {"storm OR zephyrs", {"harbour.vlm/Storm", "cafe.stxt/Evening"}},
        // Up to three letters are answered from the words' counts, not the index.
        {"z*", {"harbour.vlm/Storm", "cafe.stxt/Evening"}},
        {"Zé*", {"harbour.vlm/Storm", "cafe.stxt/Evening"}},
        {"ca*", {"harbour.vlm/Storm", "cafe.stxt/Morning"}}, // "came", "Café"
        {"na*", {"cafe.stxt/Evening"}},
        {"n*", {"harbour.vlm/Storm", "cafe.stxt/Morning", "cafe.stxt/Evening", "other.vlm/Only"}},
        {"q*", {"harbour.vlm/Quay"}},
        {"qx*", {}},
        {"caf*", {"cafe.stxt/Morning"}},
        {"CAFÉ*", {"cafe.stxt/Morning"}}, // four letters: the index's own work
        {"nig*", {"harbour.vlm/Storm"}},
        {"\"q\"*", {"harbour.vlm/Quay"}},
        {"the quay", {"harbour.vlm/Quay"}},
        {"H1", {}}, // the reader's markup is no word of the book
        {"B", {}},
        {"absent", {}},
        {"NEAR(storm", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(c.query), c.found) << c.query;
}

TEST_F(FullText, ResultsCarryTitleChapterAndTheMarkedHit) {
    AddShelf();
    Update();
    const auto results = Search("\"silver lantern\"");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].key, "harbour.vlm");
    EXPECT_EQ(results[0].title, "Title of harbour.vlm");
    EXPECT_EQ(results[0].chapterName, "Quay");
    EXPECT_EQ(results[0].chapterIndex, 0);
    // The brackets are the marks around the hit. The book's own [B] tags stood in the same place
    // and are gone, or they would show up here as well.
    EXPECT_NE(results[0].snippet.find("the [silver lantern]."), std::string::npos)
        << results[0].snippet;
    // The chapter has two paragraphs, yet its snippet has to fit on one line of a result list.
    EXPECT_EQ(results[0].snippet.find('\n'), std::string::npos);
    EXPECT_EQ(results[0].hitText, "silver lantern");

    const auto accented = Search("cafe");
    ASSERT_EQ(accented.size(), 1u);
    EXPECT_EQ(accented[0].hitText, "Café"); // as the book writes it, for the find bar
    EXPECT_EQ(accented[0].chapterIndex, 0);
    // Chapters are counted from 0 within their book, so "Storm", the second chapter of
    // harbour.vlm, is 1.
    EXPECT_EQ(Search("zephyr")[0].chapterIndex, 1);

    // Best first, and no more than asked for.
    AddBook("many.stxt", {{}, {{"Lanterns", {"lantern lantern lantern lantern silver"}}}, "{4}"});
    Update();
    // Three chapters now hold "lantern", so a limit of 2 has to leave one out. The new chapter has
    // the word four times among five words and should come first.
    const auto ranked = Search("lantern", 2);
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].key, "many.stxt");
}

TEST_F(FullText, AChangedBookIsReadAgainAloneAndARemovedOneIsGone) {
    AddShelf();
    Update();
    AddBook("harbour.vlm", {{}, {{"Quay", {"The keeper sold the lamp."}}}, "{0001}"});
    Touch("harbour.vlm", 5);
    // Reading the status compares the files with the index but updates nothing: one book is stale,
    // while the documents and chapters counted are still the old three and five.
    auto status = vlm::ReadIndexStatus(library, indexPath);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->stale, 1);
    EXPECT_EQ(status->documents, 3);
    EXPECT_EQ(status->chapters, 5);

    auto alone = vlm::FullTextIndexer(library, indexPath).UpdateBook("harbour.vlm");
    ASSERT_TRUE(alone) << alone.error().message;
    EXPECT_EQ(alone->updated, 1u);
    // The other two books are not even counted as unchanged, which shows that updating one book
    // leaves the rest of the library unvisited.
    EXPECT_EQ(alone->added + alone->removed + alone->unchanged, 0u);
    // The new version of the book has no "Storm" chapter, so the old chapter's words have to
    // disappear along with the changed ones.
    EXPECT_EQ(Found("zephyr"), std::set<std::string>{});
    EXPECT_EQ(Found("lamp"), std::set<std::string>{"harbour.vlm/Quay"});
    EXPECT_EQ(Found("lantern"), std::set<std::string>{"cafe.stxt/Morning"});

    DropFromLibrary("cafe.stxt");
    const vlm::IndexReport report = Update();
    EXPECT_EQ(report.removed, 1u);
    // harbour.vlm was already brought up to date by UpdateBook, so the full update finds nothing
    // to do for it or for other.vlm. With one chapter in each, two documents and two chapters
    // remain.
    EXPECT_EQ(report.unchanged, 2u);
    EXPECT_EQ(report.added + report.updated, 0u);
    EXPECT_TRUE(Found("lantern").empty());
    EXPECT_TRUE(Found("naive").empty());
    status = vlm::ReadIndexStatus(library, indexPath);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->documents, 2);
    EXPECT_EQ(status->chapters, 2);
    EXPECT_EQ(status->stale, 0);
}

TEST_F(FullText, SavedFilesAndChangedFoldersReadAgainOnlyTheirBooks) {
    AddShelf();
    std::filesystem::create_directories(dir.File("sub"));
    AddBook("sub/far.stxt", {{}, {{"Far", {"A far shore."}}}, "{0005}"});
    const vlm::IndexReport first = Update();
    // The report names each folder that holds listed books once, however many books lie in it:
    // three books share the first folder and one lies in sub.
    EXPECT_EQ(first.folders, (std::vector<std::string>{dir.Path(), dir.File("sub")}));
    // Both books are changed before either partial update runs. Each update thus has a changed
    // book outside its scope that it must leave alone.
    AddBook("harbour.vlm", {{}, {{"Quay", {"The keeper sold the lamp."}}}, "{0001}"});
    AddBook("sub/far.stxt", {{}, {{"Far", {"A near shore."}}}, "{0005}"});
    Touch("harbour.vlm", 5);
    Touch("sub/far.stxt", 5);

    vlm::FullTextIndexer indexer(library, indexPath);
    // A save of harbour.vlm landed (and of a file the library does not list).
    auto saved = indexer.UpdateFiles({dir.File("harbour.vlm"), dir.File("elsewhere.vlm")});
    ASSERT_TRUE(saved) << saved.error().message;
    // The unlisted file adds to none of the counts and causes no error, so a caller can pass on
    // the path of a saved file without first looking it up in the library.
    EXPECT_EQ(saved->updated, 1u);
    EXPECT_EQ(saved->added + saved->removed + saved->unchanged, 0u);
    EXPECT_EQ(Found("lamp"), std::set<std::string>{"harbour.vlm/Quay"});
    EXPECT_EQ(Found("near"), std::set<std::string>{}) << "another folder's book is not looked at";

    // Another program changed files in sub/: its one listed book is read again.
    auto changed = indexer.UpdateFolders({dir.File("sub")});
    ASSERT_TRUE(changed) << changed.error().message;
    EXPECT_EQ(changed->updated, 1u);
    EXPECT_EQ(changed->added + changed->removed + changed->unchanged, 0u);
    EXPECT_EQ(Found("near"), std::set<std::string>{"sub/far.stxt/Far"});
    // The two partial updates covered both changed books between them, so no full update is needed
    // to bring the index up to date.
    EXPECT_EQ(vlm::ReadIndexStatus(library, indexPath).value().stale, 0);

    // A book of the folder the library no longer lists is dropped by the folder's update.
    DropFromLibrary("sub/far.stxt");
    changed = indexer.UpdateFolders({dir.File("sub")});
    ASSERT_TRUE(changed) << changed.error().message;
    EXPECT_EQ(changed->removed, 1u);
    EXPECT_TRUE(Found("shore").empty());
}

TEST_F(FullText, AWordInMostChaptersIsRankedInASampleWithPagesInOneOrder) {
    // Enough chapters that a word found in all of them is not scored everywhere.
    DocumentShape shape;
    // Every one of the 10400 chapters holds "common", and the number in each name makes the
    // chapters easy to tell apart. Two of them get an extra paragraph, so that exact searches in
    // the same large index can be checked as well.
    for (int i = 0; i < 10400; ++i)
        shape.sections.push_back({"C" + std::to_string(i), {"common word " + std::to_string(i)}});
    shape.sections[777].second.push_back("A rare one.");
    shape.sections[9001].second.push_back("common common common");
    AddBook("long.stxt", shape);
    Update();
    auto searcher = vlm::FullTextSearcher::Open(library, indexPath);
    ASSERT_TRUE(searcher);
    std::set<std::string> seen;
    for (std::size_t page = 0; page < 3; ++page) {
        // The third argument is the number of results to skip: 0, 20 and 40. If the order changed
        // between calls, a chapter could turn up on two pages, so all 60 names are collected and
        // have to differ.
        auto results = (*searcher)->Search("common", 20, page * 20);
        ASSERT_TRUE(results) << results.error().message;
        ASSERT_EQ(results->size(), 20u);
        for (const auto& result : *results) {
            EXPECT_NE(result.snippet.find("[common]"), std::string::npos) << result.snippet;
            EXPECT_TRUE(seen.insert(result.chapterName).second) << "twice: " << result.chapterName;
        }
    }
    // However roughly a very common word is ranked, a rare word or phrase still has to be found in
    // exactly the chapter that holds it.
    EXPECT_EQ(Found("rare"), std::set<std::string>{"long.stxt/C777"});
    EXPECT_EQ(Found("\"common common\""), std::set<std::string>{"long.stxt/C9001"});
}

TEST_F(FullText, AShortPrefixIsRankedAsTheIndexRanksItAndFollowsChanges) {
    // Chapters of many lengths holding words that begin alike a different number of
    // times, in Latin and Cyrillic letters, with accents.
    DocumentShape shape;
    const char* words[] = {"kamian", "Kaé", "kobold", "ka", "k", "жара", "жизнь", "Жёлтый"};
    // The chapters run from 3 to 25 words, not counting the fillers, because i * 7 % 23 gives 0 to
    // 22. For i = 0 the words chosen are 0, 1 and 4, which makes "kamian filler Kaé k". The filler
    // follows the first word and each fourth one after it, so every chapter has at least one.
    // Varied lengths matter because the score depends on a chapter's length as well as on the
    // number of hits.
    for (int i = 0; i < 40; ++i) {
        std::string text;
        for (int w = 0; w < 3 + i * 7 % 23; ++w)
            text += std::string(words[(i * 3 + w * w) % 8]) + (w % 4 == 0 ? " filler " : " ");
        shape.sections.push_back({"C" + std::to_string(i), {text}});
    }
    AddBook("alike.stxt", shape);
    AddShelf();
    Update();
    auto index = vlm::FullTextIndex::Open(indexPath, vlm::FullTextIndex::Access::ReadOnly);
    ASSERT_TRUE(index) << index.error().message;
    // The same file is opened a second time as a plain database, so the index's own ranking can be
    // asked for without passing through the code being tested.
    auto db = vlm::SqliteDatabase::Open(indexPath, vlm::SqliteDatabase::Access::ReadOnly);
    ASSERT_TRUE(db);
    // Short prefixes from the counts; one term of any other kind scored while counted;
    // two terms by the index itself.
    for (const char* prefix : {"k*", "ka*", "KÁ*", "ж*", "жи*", "жиз*", "f*", "kob*", "kam*",
                               "kobo*", "kobold", "\"ka filler\"", "filler", "kobold filler"}) {
        SCOPED_TRACE(prefix);
        // The limit of 1000 is far above the 45 chapters in the index, so no hit is cut off and
        // the two lists can be compared in full.
        auto hits = (*index)->Search(vlm::ParseFullTextQuery(prefix).value(), 1000);
        ASSERT_TRUE(hits) << hits.error().message;
        // The index's own answer, merged from its word lists.
        auto own =
            (*db)->Prepare("SELECT rank FROM chapters WHERE chapters MATCH ?1 ORDER BY rank");
        ASSERT_TRUE(own);
        own->Bind(1, vlm::IndexQueryText(vlm::ParseFullTextQuery(prefix).value()));
        std::vector<double> expected;
        // An error ends this loop just as the last row does. The comparison of sizes below then
        // fails, so a broken query cannot pass for a short answer.
        while (own->Step().value_or(false))
            expected.push_back(own->Real(0));
        // Without this check, two empty lists would agree and the comparison would prove nothing.
        ASSERT_GT(expected.size(), 3u);
        ASSERT_EQ(hits->size(), expected.size());
        // Scores are compared place by place and chapters are not, because chapters with equal
        // scores may come in either order. The index's ranks are negative, with the best the
        // lowest, so the tolerance is taken from the absolute value.
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR((*hits)[i].score, expected[i], 1e-9 * std::abs(expected[i])) << i;
    }

    // A changed book is counted anew: its old words no longer found, the new ones found.
    AddBook("alike.stxt", {{}, {{"Only", {"жук and kettle"}}}, ""});
    Touch("alike.stxt", 5);
    auto alone = vlm::FullTextIndexer(library, indexPath).UpdateBook("alike.stxt");
    ASSERT_TRUE(alone) << alone.error().message;
    EXPECT_EQ(Found("ж*"), std::set<std::string>{"alike.stxt/Only"});
    EXPECT_EQ(Found("ka*"), std::set<std::string>{});
    // "kettle" is the changed book's only word in k, and "keeper" in harbour.vlm matches as
    // before. Counts left over from the old chapters would add hits here.
    EXPECT_EQ(Found("k*"), (std::set<std::string>{"alike.stxt/Only", "harbour.vlm/Quay"}));
    DropFromLibrary("alike.stxt");
    Update();
    EXPECT_EQ(Found("k*"), std::set<std::string>{"harbour.vlm/Quay"});

    // Counts cut short are refused as damage, never read past their end.
    {
        // The block closes this connection before the index is opened again for the search.
        auto writer = vlm::SqliteDatabase::Open(indexPath, vlm::SqliteDatabase::Access::ReadWrite);
        ASSERT_TRUE(writer);
        // There is no WHERE, so every prefix gets the damaged counts and it does not matter which
        // one the search reads.
        ASSERT_TRUE((*writer)->Execute("UPDATE prefixes SET counts = x'0580'"));
    }
    auto damaged = vlm::FullTextIndex::Open(indexPath, vlm::FullTextIndex::Access::ReadOnly);
    // Opening still succeeds, because the damage lies in the stored counts and comes to light only
    // when a short prefix makes the search read them.
    ASSERT_TRUE(damaged);
    auto refused = (*damaged)->Search(vlm::ParseFullTextQuery("k*").value(), 20);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, vlm::ErrorCode::Damaged);
}

TEST_F(FullText, AnIndexOfAnOlderFormatIsBuiltAgainWithoutAWord) {
    AddShelf();
    Update();
    {
        auto db = vlm::SqliteDatabase::Open(indexPath, vlm::SqliteDatabase::Access::ReadWrite);
        ASSERT_TRUE(db);
        // Only the format number is changed; the rest of the index stays as the update wrote it.
        // What follows is therefore decided by that number alone.
        ASSERT_TRUE((*db)->Execute("UPDATE settings SET value = '1' WHERE name = 'format'"));
    }
    auto searcher = vlm::FullTextSearcher::Open(library, indexPath);
    ASSERT_FALSE(searcher);
    EXPECT_EQ(searcher.error().code, vlm::ErrorCode::NotFound) << "not built yet, not damaged";
    const vlm::IndexReport report = Update();
    // An older format is not treated as damage: nothing is moved aside and nothing is reported.
    // All three books count as added, because the index is filled again from nothing.
    EXPECT_TRUE(report.movedAside.empty());
    EXPECT_FALSE(std::filesystem::exists(indexPath + ".damaged"));
    EXPECT_EQ(report.added, 3u);
    EXPECT_EQ(Found("lantern").size(), 2u);
}

TEST_F(FullText, AnUnreadableBookIsListedOnceAndReadWhenItsFileChanges) {
    AddShelf();
    WriteFile(dir.File("broken.vlm"), "not a zlib stream at all");
    // The keys are added by hand because AddBook would write a readable file for each. One book
    // has a file that cannot be unpacked, the other has no file at all.
    keys.push_back("broken.vlm");
    keys.push_back("missing.vlm");
    WriteLibrary();
    vlm::IndexReport report = Update();
    EXPECT_EQ(report.added, 3u);
    ASSERT_EQ(report.problems.size(), 2u);
    EXPECT_EQ(report.problems[0].key, "broken.vlm");
    EXPECT_EQ(report.problems[1].key, "missing.vlm");

    report = Update();
    EXPECT_TRUE(report.problems.empty());
    // The three good books and the two unreadable ones all count as unchanged. An unreadable book
    // is remembered along with the state of its file and is not tried or reported again, though
    // the status still lists it.
    EXPECT_EQ(report.unchanged, 5u);
    EXPECT_EQ(vlm::ReadIndexStatus(library, indexPath)->unreadable.size(), 2u);

    AddBook("broken.vlm", {{}, {{"Mended", {"Quill and ink."}}}, "{5}"});
    Touch("broken.vlm", 5);
    report = Update();
    // The mended book counts as updated and not as added, since the index already had an entry for
    // it from the failed attempt.
    EXPECT_EQ(report.updated, 1u);
    EXPECT_EQ(Found("quill"), std::set<std::string>{"broken.vlm/Mended"});
}

TEST_F(FullText, AStoppedOrKilledUpdateLeavesAnIndexTheNextRunCompletes) {
    // Each book has two chapters with "common", so the hits for that word count the chapters
    // indexed so far, while "word0" to "word5" each belong to a single book.
    for (int i = 0; i < 6; ++i)
        AddBook("book" + std::to_string(i) + ".vlm",
                {{}, {{"One", {"common word" + std::to_string(i)}}, {"Two", {"common too"}}}, ""});

    // Stopped by its caller after two books.
    vlm::IndexReport report = Update([](std::size_t done, std::size_t) { return done < 2; });
    EXPECT_FALSE(report.finished);
    // The two books finished before the stop are kept, and their four chapters can be searched at
    // once.
    EXPECT_EQ(report.added, 2u);
    EXPECT_EQ(Found("common").size(), 4u);

    // Killed in the middle of the fifth book's transaction: asked before the book, then
    // before each chapter, so the third call comes with its first chapter written.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int calls = 0;
        (void)vlm::FullTextIndexer(library, indexPath).Update([&](std::size_t done, std::size_t) {
            // The count of books done includes those found unchanged: the first two books are
            // passed over, the next two are added, and at 4 the fifth book is being read. The kill
            // signal cannot be caught, so no cleanup or rollback code of the process gets to run.
            if (done == 4 && ++calls == 3) raise(SIGKILL);
            return true;
        });
        // Reached only if the kill never came. _exit leaves without running destructors or the
        // rest of the tests in the child, and the check for a signal below then fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto seen = vlm::ReadIndexStatus(library, indexPath);
    ASSERT_TRUE(seen) << seen.error().message;
    // Two books came from the stopped run and two from the killed one. The fifth book's first
    // chapter had been written but not committed, so it does not show.
    EXPECT_EQ(seen->documents, 4); // whole books only
    EXPECT_EQ(seen->chapters, 8);

    report = Update();
    EXPECT_TRUE(report.finished);
    // An update cut short is not damage: the next run goes on with the same index and adds only
    // the two books still lacking.
    EXPECT_TRUE(report.movedAside.empty());
    EXPECT_EQ(report.added, 2u);
    EXPECT_EQ(report.unchanged, 4u);
    EXPECT_EQ(Found("common").size(), 12u);
    EXPECT_EQ(Found("word5"), std::set<std::string>{"book5.vlm/One"});
}

TEST_F(FullText, ADamagedIndexIsMovedAsideAndBuiltAgain) {
    AddShelf();
    Update();
    const auto size = std::filesystem::file_size(indexPath);
    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    const Damage damages[] = {
        {"not a database", [&] { WriteFile(indexPath, std::string(8192, 'x')); }},
        {"broken pages",
         [&] {
             std::string bytes = vlmtest::ReadFile(indexPath);
             // The first 4096 bytes stay whole, so the file still begins like a proper database
             // and the damage is met only further in. From there on every seventh byte is
             // overwritten, which spoils page after page.
             for (std::size_t i = 4096; i < bytes.size(); i += 7)
                 bytes[i] = static_cast<char>(i * 31);
             WriteFile(indexPath, bytes);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        Update(); // checkpointed into the main file, so the damage hits what is indexed
        // A main file smaller than the first healthy one would mean that part of the index still
        // lies in the log, where the damage below would miss it.
        ASSERT_GE(std::filesystem::file_size(indexPath), size);
        // Good pages left in the write-ahead log could be read in place of the damaged ones, so
        // the log and its shared-memory file go first.
        std::filesystem::remove(indexPath + "-wal");
        std::filesystem::remove(indexPath + "-shm");
        damage.apply();
        // A search on it says so and does not crash.
        if (auto searcher = vlm::FullTextSearcher::Open(library, indexPath); searcher)
            (void)(*searcher)->Search("lantern", 20);
        const vlm::IndexReport report = Update();
        // The second round moves its file to the same name, where the file from the first round
        // already lies, so an earlier damaged copy must not stand in the way.
        EXPECT_EQ(report.movedAside, indexPath + ".damaged");
        EXPECT_TRUE(std::filesystem::exists(indexPath + ".damaged"));
        EXPECT_EQ(report.added, 3u);
        EXPECT_EQ(Found("lantern").size(), 2u);
    }
}

TEST_F(FullText, RowsLeftBehindByChangedBooksAreClearedOnceTheyOutnumberTheLive) {
    // The index cannot take a changed book's old words out; a book of many chapters
    // changed twice leaves more such rows than live ones, and the index is rebuilt.
    auto bigBook = [](const std::string& word) {
        DocumentShape shape;
        for (int i = 0; i < 2100; ++i)
            shape.sections.push_back({"C" + std::to_string(i), {word + " " + std::to_string(i)}});
        return shape;
    };
    AddShelf();
    AddBook("big.vlm", bigBook("first"));
    Update();
    // After this change 2100 dead rows stand against 2105 live ones, the book's 2100 chapters and
    // the shelf's five, so the index is kept. The third version raises the dead rows to 4200, well
    // past the live ones.
    AddBook("big.vlm", bigBook("second"));
    Touch("big.vlm", 5);
    EXPECT_FALSE(Update().rebuilt);
    AddBook("big.vlm", bigBook("third"));
    Touch("big.vlm", 10);
    const vlm::IndexReport report = Update();
    EXPECT_TRUE(report.rebuilt);
    // A rebuild reads every book of the library again, so the three untouched ones count as added
    // along with the big one.
    EXPECT_EQ(report.added, 4u);
    EXPECT_TRUE(Found("first").empty());
    EXPECT_TRUE(Found("second").empty());
    EXPECT_EQ(Found("third").size(), 50u); // the search's limit
    EXPECT_EQ(Found("zephyr"), std::set<std::string>{"harbour.vlm/Storm"});
}

} // namespace
