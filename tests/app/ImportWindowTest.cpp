// Books in other formats imported through the real window, by every way a user hands
// one over: each becomes a document in the library folder under its title (numbered
// when the name is taken), is listed in the library and, when it came alone, opened.
// The test books are made by Python's zipfile (tests/e2e/books/make_books.py), a writer
// that is not ours.

#include <QDropEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include <filesystem>
#include <set>

#include "ReaderFixture.h"
#include "RunProcess.h"
#include "app/import/BookImport.h"
#include "core/library/LibraryLoad.h"
#include "core/platform/Paths.h"

namespace vlmtest {
namespace {

namespace fs = std::filesystem;

class ImportWindowTest : public ReaderFixture {
protected:
    static void SetUpTestSuite() {
        books = new TempDir();
        auto made = RunProcess("/usr/bin/python3", {VLM_BOOKS_SCRIPT, books->Path()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    static void TearDownTestSuite() {
        delete books;
        books = nullptr;
    }
    void SetUp() override {
        ReaderFixture::SetUp();
        // Not there yet: the first import makes it.
        shelf = dir.File("shelf");
        fs::create_directories(fs::path(folders.configFile).parent_path());
        WriteFile(folders.configFile, "[Options]\r\nLibraryDir=" + shelf + "/\r\n\r\n");
    }

    static std::string Made(const std::string& name) { return books->File(name); }
    std::string Shelf(const std::string& name) const { return shelf + "/" + name; }

    // Until `done` (what the import was to lead to), the imports over and the window idle;
    // then what was added to the library is recorded.
    void WaitForImports(const std::function<bool()>& done) {
        auto* bar = Find<QWidget>("importBar");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return done() && bar->isHidden() && !window->Busy().IsBusy() &&
                       !window->IsOpening();
            },
            20000));
        window->FlushSaves();
    }
    bool Said(const std::string& status) const {
        const auto& statuses = dialogs.record.statuses;
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }
    std::set<std::string> Listed() {
        window->FlushSaves();
        std::set<std::string> paths;
        for (const auto& row : window->Library().rows)
            paths.insert(vlm::RowDocumentPath(window->Library(), row));
        return paths;
    }
    std::set<std::string> ShelfEntries() const {
        std::set<std::string> names;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(shelf, ignored))
            names.insert(entry.path().filename().string());
        return names;
    }
    // The pictures a document shows, as its <img> tags name them (relative, URL-escaped).
    static std::vector<std::string> PictureSources(const std::string& document) {
        const std::string text = vlm::InflateDocument(ReadFile(document)).value();
        std::vector<std::string> sources;
        for (std::size_t at = text.find("<img src=\""); at != std::string::npos;
             at = text.find("<img src=\"", at + 1)) {
            const std::size_t start = at + 10;
            std::string source = text.substr(start, text.find('"', start) - start);
            for (std::size_t space; (space = source.find("%20")) != std::string::npos;)
                source.replace(space, 3, " ");
            sources.push_back(source);
        }
        return sources;
    }

    static TempDir* books;
    std::string shelf;
};
TempDir* ImportWindowTest::books = nullptr;

// The same book handed over five ways: the menu's Import, the Open dialog, the library's
// Add, a drop and a second start. Each time the document is named after the title, the
// next one numbered, with a picture folder of its own that its pictures point into; each
// is listed and opened, and the book itself is never changed.
TEST_F(ImportWindowTest, EveryWayInImportsListsAndOpensTheBookUnderAFreeName) {
    const std::string epub = Made("styled.epub");
    const std::string before = ReadFile(epub);
    const QString book = QString::fromStdString(epub);
    auto& w = StartWindow();
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"menu",
         [&] {
             dialogs.chosenFiles << book;
             Trigger("actFileImport");
         }},
        {"open dialog",
         [&] {
             dialogs.files.push_back(book);
             Trigger("actFileOpen");
         }},
        {"library add",
         [&] {
             dialogs.chosenFiles << book;
             Trigger("actLibraryAdd");
         }},
        {"drop",
         [&] {
             // As a drag ends: the window takes it on entering, then the drop.
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(book)});
             QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                                   Qt::NoModifier);
             QApplication::sendEvent(&w, &enter);
             QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                             Qt::NoModifier);
             QApplication::sendEvent(&w, &drop);
         }},
        {"hand-over", [&] { w.OnFilesHandedOver(1, {book}); }},
    };
    std::vector<std::string> documents;
    for (const auto& [way, handOver] : ways) {
        const std::string name =
            documents.empty() ? "A Styled Book"
                              : "A Styled Book (" + std::to_string(documents.size() + 1) + ")";
        const std::string document = Shelf(name + ".vlm");
        handOver();
        WaitForImports([&] { return w.Book().State().DocumentPath == document; });
        EXPECT_EQ(w.Book().State().DocumentPath, document) << way;
        EXPECT_EQ(w.windowTitle().toStdString(), "VLM Reader - [" + name + ".vlm]") << way;
        EXPECT_EQ(DocumentValue(document, "Properties", "Cover"), name + ".files/cover.png") << way;
        const auto pictures = PictureSources(document);
        EXPECT_FALSE(pictures.empty()) << way;
        for (const std::string& picture : pictures) {
            EXPECT_TRUE(picture.starts_with(name + ".files/")) << way << ": " << picture;
            EXPECT_TRUE(fs::is_regular_file(Shelf(picture))) << way << ": " << picture;
        }
        documents.push_back(document);
    }
    EXPECT_TRUE(Said("Imported \"A Styled Book.vlm\" into the library folder. Dropped: scripts."))
        << "the first import said what was lost";
    const auto listed = Listed();
    for (const std::string& document : documents)
        EXPECT_TRUE(listed.count(document)) << document;
    EXPECT_TRUE(dialogs.record.warnings.empty());
    EXPECT_EQ(ReadFile(epub), before);
    EXPECT_TRUE(Leftovers(shelf).empty());
}

// Several books at once, among them a document and two files that are no books: the
// document is added as it is, the books are imported and listed, the book on show stays,
// and one warning names each failed file with the reason vlmtool gives for it. Books
// asked for meanwhile are imported after them.
TEST_F(ImportWindowTest, SeveralBooksAreListedNoneOpenedAndFailuresGiveTheToolsReasons) {
    const std::string open = Book("Open.vlm", BookText("Open"));
    const std::string ash = Book("Ash.vlm", BookText("Ash"));
    auto& w = StartWindow();
    OpenBook(open);
    w.FlushSaves(); // the opened book's own add is done: the Add command is free
    const std::vector<std::string> bad = {Made("truncated.epub"), Made("random.epub")};
    for (const std::string& file : {ash, Made("ncx.epub"), Made("zipped.fb2.zip"), bad[0], bad[1]})
        dialogs.chosenFiles << QString::fromStdString(file);
    Trigger("actLibraryAdd");
    dialogs.chosenFiles << QString::fromStdString(Made("russian.fb2"))
                        << QString::fromStdString(Made("ncx.epub"));
    Trigger("actFileImport");
    WaitForImports([&] { return Said("Imported 2 of 2 books into the library folder."); });

    EXPECT_EQ(w.Book().State().DocumentPath, open) << "a batch opens none of its books";
    std::set<std::string> imported, pictures;
    for (const std::string& name : ShelfEntries())
        (name.ends_with(".vlm") ? imported : pictures).insert(Shelf(name));
    EXPECT_EQ(imported.size(), 4u) << "ncx.epub the second time under a numbered name";
    for (const std::string& folder : pictures)
        EXPECT_TRUE(imported.count(folder.substr(0, folder.size() - 6) + ".vlm"))
            << folder << " belongs to no document";
    const auto listed = Listed();
    EXPECT_TRUE(listed.count(ash));
    for (const std::string& document : imported)
        EXPECT_TRUE(listed.count(document)) << document;

    std::string expected = "2 files could not be imported:\n\r";
    TempDir scratch;
    for (const std::string& file : bad) {
        const auto tool = RunProcess(VLMTOOL_FOR_TESTS, {"import", file, scratch.File("x.vlm")});
        const std::string prefix = "vlmtool: " + file + ": ";
        ASSERT_TRUE(tool.err.starts_with(prefix)) << tool.err;
        expected += vlm::ExtractFileName(file) + ": " +
                    tool.err.substr(prefix.size(), tool.err.size() - prefix.size() - 1) + "\n\r";
    }
    ASSERT_EQ(dialogs.record.warnings.size(), 1u);
    EXPECT_EQ(dialogs.record.warnings[0].title, "Import");
    EXPECT_EQ(dialogs.record.warnings[0].message, expected);
    EXPECT_TRUE(Said("Imported 2 of 4 books into the library folder."));
}

// Cancel, pressed while the worker is inside a long book, stops it there and forgets the
// import waiting behind it: nothing is written, not even a temporary file, and the
// window says so. (The book takes vlmtool
// over a second; Cancel comes at the bar's first move, a few dozen ms in.)
TEST_F(ImportWindowTest, CancelInsideABookLeavesNothingBehind) {
    const std::string epub = dir.File("books/Long.epub");
    const char* script = R"(
import random, sys, zipfile
random.seed(7)
words = ["w%d" % i for i in range(3000)]
def page(i):
    text = "".join("<p>" + " ".join(random.choices(words, k=100)) + "</p>" for _ in range(30))
    return ('<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml">'
            '<head><title>C</title></head><body><h1>Chapter %d</h1>%s</body></html>' % (i, text))
n = 600
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip")
    z.writestr("META-INF/container.xml", '<?xml version="1.0"?><container version="1.0" '
               'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile '
               'full-path="content.opf" media-type="application/oebps-package+xml"/>'
               '</rootfiles></container>')
    z.writestr("content.opf", '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" '
               'version="2.0" unique-identifier="id"><metadata '
               'xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Long</dc:title>'
               '<dc:identifier id="id">long</dc:identifier></metadata><manifest>'
               + "".join('<item id="c%d" href="c%d.xhtml" media-type="application/xhtml+xml"/>'
                         % (i, i) for i in range(n))
               + '</manifest><spine>' + "".join('<itemref idref="c%d"/>' % i for i in range(n))
               + '</spine></package>')
    for i in range(n):
        z.writestr("c%d.xhtml" % i, page(i))
)";
    auto made = RunProcess("/usr/bin/python3", {"-c", script, epub});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string before = ReadFile(epub);
    StartWindow();
    dialogs.chosenFiles << QString::fromStdString(epub);
    Trigger("actFileImport");
    auto* progress = Find<QProgressBar>("prgImport");
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->value() > 0; }, 20000))
        << "the bar follows the worker through the book";
    dialogs.chosenFiles << QString::fromStdString(Made("styled.epub"));
    Trigger("actFileImport");
    Find<QPushButton>("btnImportCancel")->click();
    WaitForImports([&] { return Said("Import stopped: 0 books imported."); });

    EXPECT_TRUE(ShelfEntries().empty());
    EXPECT_TRUE(dialogs.record.warnings.empty());
    EXPECT_FALSE(window->Book().State().HasDocument());
    EXPECT_EQ(ReadFile(epub), before);
}

// A title becomes a file name that stays inside the library folder, is not hidden, holds
// no line break (which the library file cannot store) and fits any file system.
TEST(BookFileNameTest, TitlesBecomeSafeFileNames) {
    const std::string accents(150, 'x');
    std::string e;
    for (int i = 0; i < 70; ++i)
        e += "\xC3\xA9"; // é
    const struct {
        std::string title, name;
    } cases[] = {
        {"A Styled Book", "A Styled Book"},
        {"../../etc/passwd", "-..-etc-passwd"},
        {"Back\\slash|pipe", "Back-slash-pipe"},
        {"Title: Subtitle", "Title - Subtitle"},
        {"Line\nbreak\r\n\tand tab", "Line break and tab"},
        {"What? *Really* <now>", "What Really now"},
        {"\"Quoted\"", "'Quoted'"},
        {".hidden.", "hidden"},
        {" . . ", ""},
        {"", ""},
        {accents, std::string(120, 'x')},
        {e, e.substr(0, 120)},
        {"x" + e, "x" + e.substr(0, 118)}, // cut before a character, not inside one
    };
    for (const auto& c : cases)
        EXPECT_EQ(vlmapp::BookFileName(c.title), c.name) << c.title;
}

} // namespace
} // namespace vlmtest
