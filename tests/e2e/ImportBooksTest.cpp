// Books made by Python's zipfile and codecs (tests/e2e/books/make_books.py), imported by
// vlmtool: the chapters come from the book's own table of contents, the text and its
// styles survive, and hostile books end with a message or a capped book, never with a
// crash, a file from outside the book, or anything written on failure.

#include <gtest/gtest.h>

#include <filesystem>

#include "RunProcess.h"
#include "TempDir.h"
#include "core/document/Container.h"
#include "core/ini/IniFile.h"

using vlmtest::ProcessResult;
using vlmtest::ReadFile;
using vlmtest::TempDir;

namespace {
const std::string kBooksScript = VLM_E2E_BOOKS "/make_books.py";

class ImportBooks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        books = new TempDir();
        auto made = vlmtest::RunProcess("/usr/bin/python3", {kBooksScript, books->Path()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    static void TearDownTestSuite() {
        delete books;
        books = nullptr;
    }
    void SetUp() override { dir.BecomeHome(); }

    // Imports the made book `name` into the test's folder; the document's INI text.
    ProcessResult Import(const std::string& name, const std::string& as) {
        std::filesystem::create_directories(dir.File("out"));
        return vlmtest::RunProcess(VLMTOOL_PATH, {"import", books->File(name), Out(as)});
    }
    std::string Out(const std::string& name) const { return dir.File("out/" + name); }
    std::unique_ptr<vlm::IniFile> Document(const std::string& as) {
        auto ini = std::make_unique<vlm::IniFile>();
        auto plain = vlm::InflateDocument(ReadFile(Out(as)));
        EXPECT_TRUE(plain);
        if (plain) ini->LoadText(*plain);
        return ini;
    }
    static std::vector<std::string> List(const vlm::IniFile& ini, const std::string& section) {
        std::vector<std::string> list;
        ini.ReadList(section, list, "");
        return list;
    }

    static TempDir* books;
    TempDir dir;
};
TempDir* ImportBooks::books = nullptr;
} // namespace

TEST_F(ImportBooks, Epub3ChaptersStylesPicturesAndMetadata) {
    auto result = Import("styled.epub", "styled.vlm");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "imported " + Out("styled.vlm") +
                              ": 3 chapters, 68 words, 3 pictures\ndropped: scripts\n");
    auto doc = Document("styled.vlm");
    // Named as the table of contents names them; two entries inside one file.
    EXPECT_EQ(List(*doc, "Sections"),
              (std::vector<std::string>{"The First Chapter", "Second Part", "Third & Last"}));
    EXPECT_EQ(
        List(*doc, "Section_The First Chapter"),
        (std::vector<std::string>{
            // The entry's styled paragraph, CSS by element and class.
            "[CENTER][B]THE FIRST CHAPTER[/B][/CENTER]",
            // &nbsp; under the XHTML 1.1 DOCTYPE is a no-break space; CSS-class italics.
            "Plain\xC2\xA0words and [I]slanted words[/I].",
            // A cross-file footnote: a link to the note, with an anchor to come back to.
            "A picture: <img src=\"styled.files/image001.png\" alt=\"a dot\"> and a "
            "note<a name=\"r0\"></a><a href=\"chapter:Third%20%26%20Last#n0\"><sup>1</sup></a>.",
            // Text before the second file's first entry stays with the chapter before.
            "Still the first chapter, before the anchor."}));
    EXPECT_EQ(List(*doc, "Section_Second Part"),
              (std::vector<std::string>{"[H2]Second Part[/H2]",
                                        "Caf&#233; cr&#232;me \xC3\xA0 la carte&#8230;"}));
    // display:none text is gone; the footnote file and the linear="no" cover come last.
    EXPECT_EQ(List(*doc, "Section_Third & Last"),
              (std::vector<std::string>{"[H2]Third &amp; Last[/H2]", "The end.",
                                        "<a name=\"n0\"></a>The footnote text. <a "
                                        "href=\"chapter:The%20First%20Chapter#r0\">&#8617;</a>",
                                        "<img src=\"styled.files/image002.png\" alt=\"cover\">"}));
    const std::pair<const char*, const char*> properties[] = {
        {"Title", "A Styled Book"},
        {"Author", "Ann Author"},
        {"AuthorSort", "Author, Ann"},
        {"Subject", "Fiction"},
        {"Tags", "Fiction, Tests"},
        {"Summary", "A short book."},
        {"Language", "en"},
        {"Series", "The Series 2"},
        {"Cover", "styled.files/cover.png"},
        {"Identifier", "urn:uuid:0d5b3c1a-1111-4222-8333-944455556666"},
    };
    for (const auto& [key, value] : properties)
        EXPECT_EQ(doc->ReadString("Properties", key, ""), value) << key;
    // Pictures under names the importer made, byte for byte.
    EXPECT_EQ(ReadFile(Out("styled.files/image001.png")).substr(0, 8), "\x89PNG\r\n\x1A\n");
    EXPECT_TRUE(std::filesystem::exists(Out("styled.files/cover.png")));

    // Imported again, the book keeps its identity.
    ASSERT_EQ(Import("styled.epub", "again.vlm").exitCode, 0);
    const std::string guid = doc->ReadString("Header", "GUIID", "");
    EXPECT_EQ(guid.size(), 38u);
    EXPECT_EQ(Document("again.vlm")->ReadString("Header", "GUIID", ""), guid);
}

TEST_F(ImportBooks, Epub2NcxAndBooksWithoutContents) {
    ASSERT_EQ(Import("ncx.epub", "ncx.vlm").exitCode, 0);
    auto ncx = Document("ncx.vlm");
    EXPECT_EQ(List(*ncx, "Sections"), (std::vector<std::string>{"Opening", "Closing"}));
    EXPECT_EQ(List(*ncx, "Section_Closing"), std::vector<std::string>{"Last words."});
    EXPECT_EQ(ncx->ReadString("Properties", "AuthorSort", ""), "Writer, Old");
    EXPECT_EQ(ncx->ReadString("Properties", "Cover", ""), "ncx.files/cover.png");

    // A superscript link into a notes file is a note reference: the note links back.
    ASSERT_EQ(Import("supnotes.epub", "supnotes.vlm").exitCode, 0);
    auto notes = Document("supnotes.vlm");
    EXPECT_EQ(List(*notes, "Section_Opening")[1],
              "Said<sup><a name=\"r0\"></a><a href=\"chapter:Closing#n0\">1</a></sup>.");
    EXPECT_EQ(List(*notes, "Section_Closing"),
              std::vector<std::string>{"<a name=\"n0\"></a>The note. "
                                       "<a href=\"chapter:Opening#r0\">&#8617;</a>"});

    ASSERT_EQ(Import("notoc.epub", "notoc.vlm").exitCode, 0);
    EXPECT_EQ(List(*Document("notoc.vlm"), "Sections"),
              (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST_F(ImportBooks, Fb2InWindows1251PlainAndZipped) {
    for (const char* name : {"russian.fb2", "zipped.fb2.zip"}) {
        auto result = Import(name, "ru.vlm");
        ASSERT_EQ(result.exitCode, 0) << name << ": " << result.err;
        auto doc = Document("ru.vlm");
        const std::string chapter1 = "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0 1"; // Глава 1
        EXPECT_EQ(List(*doc, "Sections"),
                  (std::vector<std::string>{chapter1, "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0 2",
                                            "Notes"}))
            << name;
        const auto lines = List(*doc, "Section_" + chapter1);
        ASSERT_EQ(lines.size(), 4u) << name;
        // The book's title heads the first chapter; emphasis, the note mark, the picture.
        EXPECT_EQ(lines[0], "[H1]\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0[/H1]");
        // The note reference links to the note, which links back.
        EXPECT_EQ(lines[2], "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
                            "[I]\xD0\xBC\xD0\xB8\xD1\x80[/I]<a name=\"r0\"></a><a "
                            "href=\"chapter:Notes#n0\"><sup>1</sup></a>.");
        EXPECT_EQ(lines[3], "<img src=\"ru.files/image001.png\" alt=\"\">");
        EXPECT_EQ(List(*doc, "Section_Notes"),
                  (std::vector<std::string>{"<a name=\"n0\"></a>[B]1[/B] <a href=\"chapter:" +
                                                chapter1.substr(0, 10) + "%201#r0\">&#8617;</a>",
                                            "\xD0\xA1\xD0\xBD\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB0."}));
        EXPECT_EQ(
            doc->ReadString("Properties", "AuthorSort", ""),
            "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2, \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD");
        EXPECT_EQ(doc->ReadString("Properties", "Identifier", ""), "fb2-id-42");
        std::filesystem::remove(Out("ru.vlm"));
        std::filesystem::remove_all(Out("ru.files"));
    }
}

TEST_F(ImportBooks, HostileBooksEndWithAMessageOrACappedBook) {
    struct Case {
        const char* name;
        int exitCode;
        const char* message; // in the error, or in the output on success
    };
    const Case cases[] = {
        {"bomb-honest.epub", 1, "inflates too far"},
        {"bomb-lying.epub", 1, "OEBPS/a.xhtml"},
        {"overlap.epub", 1, "inconsistent"},
        {"climb.epub", 0, "1 chapters"},
        {"laughs.epub", 1, "not XML"},
        {"external.epub", 0, "1 chapters"},
        {"deep.epub", 0, "1 chapters"},
        {"deep.fb2", 1, "not well-formed"},
        {"truncated.epub", 1, "zip archive"},
        {"random.epub", 1, "not a book"},
        {"random.fb2", 1, "not well-formed"},
    };
    for (const Case& c : cases) {
        const std::string dest = Out("hostile.vlm");
        auto result = Import(c.name, "hostile.vlm");
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
        EXPECT_NE((c.exitCode ? result.err : result.out).find(c.message), std::string::npos)
            << c.name << ": " << result.err << result.out;
        if (c.exitCode != 0) {
            // Nothing written: no document, no picture folder, no temporary file.
            EXPECT_TRUE(std::filesystem::is_empty(dir.File("out"))) << c.name;
            continue;
        }
        const std::string text = *vlm::InflateDocument(ReadFile(dest));
        EXPECT_EQ(text.find("TOP-SECRET"), std::string::npos) << c.name;
        EXPECT_EQ(text.find("evil"), std::string::npos) << c.name;
        EXPECT_EQ(text.find("root:"), std::string::npos) << c.name;
        std::filesystem::remove(dest);
    }
}
