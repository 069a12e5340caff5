/*
 * Checks the INI store from both sides: what its reads answer and which bytes it writes back. Many
 * tests parse a string into a store without a file, change it and compare the whole text, so that
 * a lost blank line or an altered line end shows. The file tests use a temporary folder, where a
 * changed store also saves itself when it is destroyed; blocks therefore end before a file is read
 * back, and stores whose save must fail lose their file name first. Dirty links the two sides, as
 * a write that changes nothing leaves it unset and the file untouched.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TempDir.h"
#include "core/ini/IniFactory.h"
#include "core/ini/IniFile.h"

using namespace vlm;
using vlmtest::ReadFile;
using vlmtest::TempDir;
using vlmtest::WriteFile;

namespace {
// A store parsed from text without a file behind it.
std::unique_ptr<IniFile> Parse(const std::string& text) {
    // A first text without repeated sections leaves the store clean, so a test can go on to check
    // what makes it dirty.
    auto ini = std::make_unique<IniFile>();
    ini->LoadText(text);
    return ini;
}
} // namespace

// Names and values are taken exactly as they stand, blanks included; only letter case is ignored
// in a lookup. The line is split at its first equals sign, so a value may hold more of them.
TEST(IniFile, ParsesLinesVerbatim) {
    // Mixes all three line ends, text before the first header, a line without an equals sign, a
    // control character and a section with an empty name, so that the comparison of the whole text
    // covers them together.
    const std::string text =
        "kept=before any header\r\n[Props]\r\nTitle = X\r\nKey=a=b\r\n"
        ";note=kept\r\nEmpty=\r\nnoequals\r\n\x1A\r\n[ Spaced ]\nA=1\rB=2\n\n[]\nE=3\n";
    auto ini = Parse(text);
    EXPECT_EQ(ini->ReadString("Props", "Title", "def"), "def"); // the key is "Title "
    EXPECT_EQ(ini->ReadString("Props", "Title ", "def"), " X");
    EXPECT_EQ(ini->ReadString("props", "KEY", ""), "a=b");
    EXPECT_EQ(ini->ReadString("Props", ";note", ""), "kept");
    // A key that is present with an empty value gives the empty string; the default is for keys
    // that are missing.
    EXPECT_EQ(ini->ReadString("Props", "Empty", "def"), "");
    EXPECT_EQ(ini->ReadString("Props", "Missing", "def"), "def");
    EXPECT_EQ(ini->ReadString("Nope", "Title", "def"), "def");
    EXPECT_EQ(ini->ReadString(" Spaced ", "B", ""), "2");
    // The blanks inside the brackets belong to the name, so the trimmed name finds nothing.
    EXPECT_EQ(ini->ReadString("Spaced", "B", "none"), "none");
    EXPECT_EQ(ini->ReadString("", "E", ""), "3");
    std::vector<std::string> keys;
    ini->ReadSection("Props", keys);
    // The two lines without an equals sign leave one empty name between them. The line before the
    // first header belongs to no section and does not show up.
    EXPECT_EQ(keys, (std::vector<std::string>{"Title ", "Key", ";note", "Empty", ""}));
    std::vector<std::string> names;
    ini->ReadSections(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Props", " Spaced ", ""}));
    EXPECT_EQ(ini->ToText(), text) << "every byte written back as it was read";
}

TEST(IniFile, NumbersBooleansAndColours) {
    // Each bad number has its own flaw: a blank after the digits, a fraction, no digits at all,
    // and a value above the int limit of 2,147,483,647.
    auto ini = Parse("[S]\nhex=0x1F\ndollar=$1F\ndec=31\nblank=31 \nfrac=3.5\nnone=\n"
                     "two=2\nword=true\nbig=99999999999\nneg=-12\ncolor=clRed\nbad=reddish\n");
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"hex", 31}, {"dollar", 31}, {"dec", 31},  {"blank", 7},  {"frac", 7},
                 {"none", 7}, {"big", 7},     {"neg", -12}, {"missing", 7}};
    // The default of 7 differs from each value stored here, so it shows clearly that a text was
    // refused as a whole and not read up to its first bad character.
    for (const auto& c : cases)
        EXPECT_EQ(ini->ReadInteger("S", c.key, 7), c.expected) << c.key;
    // A boolean is read as a number, and any value but zero is true. The word "true" is no number,
    // so the answer is whatever default the caller gave.
    EXPECT_TRUE(ini->ReadBool("S", "two", false));
    EXPECT_FALSE(ini->ReadBool("S", "word", false));
    EXPECT_TRUE(ini->ReadBool("S", "word", true));
    EXPECT_EQ(ini->ReadColor("S", "color", clBlack), clRed);
    EXPECT_EQ(ini->ReadColor("S", "bad", clBlue), clBlue);
    EXPECT_EQ(ini->ReadColor("S", "missing", clWindow), clWindow);

    // A colour without a name is written in hexadecimal with red in the lowest byte: red 1, green
    // 2 and blue 3 give 00030201. A colour that has a name is written by that name.
    ini->WriteColor("S", "plain", RGBColor(1, 2, 3));
    ini->WriteColor("S", "named", clRed);
    EXPECT_EQ(ini->ReadString("S", "plain", ""), "$00030201");
    EXPECT_EQ(ini->ReadString("S", "named", ""), "clRed");
    EXPECT_EQ(ini->ReadColor("S", "plain", clBlack), RGBColor(1, 2, 3));
    ini->WriteBool("S", "flag", true);
    ini->WriteInteger("S", "n", -5);
    EXPECT_EQ(ini->ReadString("S", "flag", ""), "1");
    EXPECT_EQ(ini->ReadString("S", "n", ""), "-5");
}

TEST(IniFile, WritesChangeOnlyWhatDiffers) {
    auto ini = Parse("[S]\r\ntitle=old\r\nother=1\r\n");
    EXPECT_FALSE(ini->Dirty());
    // The write compares with the stored value first; the same value must not lead to a save.
    ini->WriteString("S", "other", "1");
    EXPECT_FALSE(ini->Dirty()) << "an unchanged value must not dirty the store";
    // The key is found in any letter case, but its line takes the spelling of this write.
    ini->WriteString("S", "TITLE", "new");
    EXPECT_TRUE(ini->Dirty());
    EXPECT_EQ(ini->ToText(), "[S]\r\nTITLE=new\r\nother=1\r\n") << "replaced in place";
    ini->WriteString("New", "k", "v");
    // The new section goes to the end, takes its line ends from the loaded text and is followed by
    // an empty line.
    EXPECT_EQ(ini->ToText(), "[S]\r\nTITLE=new\r\nother=1\r\n[New]\r\nk=v\r\n\r\n");

    ini->DeleteKey("Ghost", "k"); // creates an empty section, which is never written
    std::vector<std::string> names;
    // The empty section exists for reads although the text leaves it out, so ReadSections and
    // ToText may differ.
    ini->ReadSections(names);
    EXPECT_EQ(names.back(), "Ghost");
    ini->DeleteKey("New", "k");
    // With its last key gone, the section added here disappears together with its empty line. An
    // empty section that was loaded from the text is kept instead, as a later test shows.
    EXPECT_EQ(ini->ToText(), "[S]\r\nTITLE=new\r\nother=1\r\n");
    ini->EraseSection("s");
    EXPECT_EQ(ini->ToText(), "");
    EXPECT_FALSE(ini->SectionExists("S"));
}

TEST(IniFile, EmptyKeyErasesTheSection) {
    auto ini = Parse("[S]\nk=v\n[T]\nk=v\n");
    // An empty key does not write a line but erases the section, whatever the value is.
    ini->WriteString("S", "", "");
    EXPECT_FALSE(ini->SectionExists("S"));
    ini->WriteString("", "", "x"); // no such section: nothing to erase
    EXPECT_TRUE(ini->SectionExists("T"));
}

TEST(IniFile, DuplicateSectionsKeepTheFirst) {
    TempDir dir;
    const std::string path = dir.File("dup.ini");
    // The second header differs only in case and therefore repeats the first. Its lines are not
    // merged, so B cannot be found.
    const std::string original = "[Options]\r\nA=1\r\n[options]\r\nA=2\r\nB=3\r\n";
    WriteFile(path, original);
    {
        auto ini = OpenIniFile(path);
        ASSERT_TRUE(ini);
        EXPECT_EQ((*ini)->ReadString("OPTIONS", "A", ""), "1");
        EXPECT_EQ((*ini)->ReadString("Options", "B", "none"), "none");
        // Ignoring the repeated section on opening does not count as a change, so merely reading a
        // file does not rewrite it.
        EXPECT_FALSE((*ini)->Dirty());
    }
    EXPECT_EQ(ReadFile(path), original) << "no change, no write";
    {
        // No save is asked for here: the store is destroyed at the end of the block and writes its
        // change then.
        auto ini = OpenIniFile(path);
        (*ini)->WriteString("Options", "C", "4");
    }
    // Once a real change leads to a save, the ignored section is gone from the file as well, B
    // included.
    EXPECT_EQ(ReadFile(path), "[Options]\r\nA=1\r\nC=4\r\n");
}

TEST(IniFile, ListsRoundTripAndStayCleanWhenUnchanged) {
    auto ini = Parse("[L]\nCount=3\n1=a\n3=c\n[Empty]\nx=1\n");
    // An entry already in the vector shows that ReadList appends, which is why later reads clear
    // it first. Entry 2 is missing below the count of 3, so the filler takes its place.
    std::vector<std::string> list{"pre"};
    ini->ReadList("L", list, "?");
    EXPECT_EQ(list, (std::vector<std::string>{"pre", "a", "?", "c"}));
    list.clear();
    // Without a Count the section holds no list, and nothing is added.
    ini->ReadList("Empty", list, "?");
    EXPECT_TRUE(list.empty());

    ini->WriteList("L", {"x", "y"});
    EXPECT_TRUE(ini->Dirty());
    // Count and entry 1 are changed where they stand, and the old entry 3 goes because the new
    // list is shorter.
    EXPECT_EQ(ini->ToText(), "[L]\nCount=2\n1=x\n2=y\n[Empty]\nx=1\n");
    (void)ini->UpdateFile(); // no file name: just clears Dirty
    ini->WriteList("L", {"x", "y"});
    EXPECT_FALSE(ini->Dirty()) << "writing the same list again changes nothing";
    ini->WriteList("L", {});
    // An empty list is stored as a count of 0 and not by removing the key; the default of -1 would
    // give that away.
    EXPECT_EQ(ini->ReadInteger("L", "Count", -1), 0);
}

TEST(IniFile, LargeListsWithEditsStayConsistent) {
    // Exercises the lookup index across deletions, compaction and re-appends.
    IniFile ini;
    std::vector<std::string> big;
    for (int i = 0; i < 5000; ++i)
        big.push_back("line " + std::to_string(i));
    ini.WriteList("Big", big);
    // Added behind the 5,000 entries, so shortening the list has to remove lines in front of it
    // without losing it.
    ini.WriteString("Big", "Tail", "t");
    std::vector<std::string> shorter(big.begin(), big.begin() + 1200);
    // Removes entries 1201 to 5000 at once, far more than remain.
    ini.WriteList("Big", shorter);
    std::vector<std::string> back;
    ini.ReadList("Big", back, "");
    EXPECT_EQ(back, shorter);
    EXPECT_EQ(ini.ReadString("Big", "Tail", ""), "t");
    EXPECT_EQ(ini.ReadString("Big", "1201", "gone"), "gone");
    for (int i = 1; i <= 1200; i += 2)
        ini.DeleteKey("Big", std::to_string(i));
    EXPECT_EQ(ini.ReadString("Big", "2", ""), "line 1");
    EXPECT_EQ(ini.ReadString("Big", "3", "gone"), "gone");
}

TEST(IniFile, RepeatedKeysFirstWins) {
    auto ini = Parse("[S]\nk=1\nK=2\n");
    EXPECT_EQ(ini->ReadString("S", "k", ""), "1");
    // Removes one line and not all lines of that key, so the second line, until now hidden by the
    // first, becomes the one that is read and later replaced.
    ini->DeleteKey("S", "K");
    EXPECT_EQ(ini->ReadString("S", "k", ""), "2") << "the next line for the key takes over";
    ini->WriteString("S", "k", "3");
    EXPECT_EQ(ini->ToText(), "[S]\nk=3\n");
}

TEST(IniFile, GetStringsInFileForm) {
    auto ini = Parse("[A]\nx=1\n[B]\n[C]\ny=2\n");
    std::vector<std::string> lines{"keep"};
    ini->GetStrings(lines);
    // The lines are added behind those already in the vector. Each section written gets an empty
    // line after it even if the text had none, and the section without keys is left out.
    EXPECT_EQ(lines, (std::vector<std::string>{"keep", "[A]", "x=1", "", "[C]", "y=2", ""}));
}

TEST(IniFile, FilesAreCreatedAndReplacedWhole) {
    TempDir dir;
    const std::string path = dir.File("new.cfg");
    {
        auto ini = OpenIniFile(path);
        ASSERT_TRUE(ini) << "a missing file is an empty store";
        (*ini)->WriteString("Options", "FontSize", "12");
        ASSERT_TRUE((*ini)->UpdateFile());
    }
    // With no loaded text to take a line end from, the store writes CRLF.
    EXPECT_EQ(ReadFile(path), "[Options]\r\nFontSize=12\r\n\r\n");

    // A folder that does not exist: the save fails clearly and nothing is lost in memory.
    IniFile orphan(dir.File("no/such/folder.cfg"));
    orphan.WriteString("S", "k", "v");
    auto saved = orphan.UpdateFile();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().code, ErrorCode::WriteFailed);
    EXPECT_TRUE(orphan.Dirty());
    EXPECT_EQ(orphan.ReadString("S", "k", ""), "v");
    (void)orphan.SetFileName(""); // the destructor must not try again; this save fails too
}

TEST(IniFile, ReadOnlyFileIsRefusedAndKept) {
    TempDir dir;
    const std::string path = dir.File("ro.stxt");
    WriteFile(path, "[S]\r\nk=v\r\n");
    // Readable for all and writable for none. The folder itself stays writable, so the refusal
    // comes from the file's own mode, and its code differs from that of a missing folder.
    chmod(path.c_str(), 0444);
    auto ini = OpenIniFile(path);
    ASSERT_TRUE(ini);
    (*ini)->WriteString("S", "k", "changed");
    auto saved = (*ini)->UpdateFile();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().code, ErrorCode::ReadOnly);
    (void)(*ini)->SetFileName(""); // the second save attempt fails the same way
    EXPECT_EQ(ReadFile(path), "[S]\r\nk=v\r\n");
}

// A missing file opens as an empty store, but a path that exists and cannot be read must not: the
// caller would take its content for empty.
TEST(IniFile, UnreadableFileIsAnErrorNotAnEmptyStore) {
    TempDir dir;
    auto ini = OpenIniFile(dir.Path()); // a folder cannot be read as a file
    ASSERT_FALSE(ini);
    EXPECT_EQ(ini.error().code, ErrorCode::NotAFile);
}

TEST(IniFile, ListEntriesAreTheirExactNumbers) {
    // Only the key spelled as the number itself is an entry, the first such line wins,
    // and "Count" is found in any case, whether or not keys were looked up before.
    const std::string text =
        "[L]\ncount=5\n01=zero-one\n1=a\n1=dup\n+2=plus\n 3=blank\n3=c\n4\n5=\n";
    const std::vector<std::string> expected{"a", "?", "c", "?", ""};
    auto fresh = Parse(text);
    std::vector<std::string> list;
    fresh->ReadList("l", list, "?");
    EXPECT_EQ(list, expected);

    auto looked = Parse(text);
    // Single lookups must agree with the list read. They also come before the second list read on
    // purpose, as they may change how the section is held in memory.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(looked->ReadString("L", std::to_string(i), "?"), expected[i - 1]) << i;
    list.clear();
    looked->ReadList("L", list, "?");
    EXPECT_EQ(list, expected);
    // Deletes the first line of entry 1 only. The keys "01" and "1" are different, so "zero-one"
    // does not move up in its place.
    looked->DeleteKey("L", "1");
    list.clear();
    looked->ReadList("L", list, "?");
    EXPECT_EQ(list.front(), "dup") << "a deleted entry gives way to the next line of its key";
}

TEST(IniFile, ListsEndAtTheirLastEntryWhateverTheCount) {
    // Three kinds of bad count: one far above the last entry, one that does not fit an int, and
    // one that fits and even has an entry near it.
    auto ini = Parse("[L]\nCount=20000000\n1=a\n3=c\n[Wide]\nCount=99999999999\n1=x\n"
                     "[Far]\nCount=2147483647\n1=a\n2000000000=z\n");
    std::vector<std::string> list;
    // The count promises twenty million entries, but the list ends with entry 3; the gap before it
    // is still filled.
    ini->ReadList("L", list, "?");
    EXPECT_EQ(list, (std::vector<std::string>{"a", "?", "c"})) << "no empty entries after c";
    list.clear();
    ini->ReadList("Wide", list, "?");
    EXPECT_TRUE(list.empty()) << "a count out of range is no count";
    list.clear();
    ini->ReadList("Far", list, "?");
    // Reaching that last entry would mean filling two billion places, so the list stops after
    // entry 1.
    ASSERT_EQ(list.size(), 1u) << "an entry far beyond the lines present is cut away";
    EXPECT_EQ(list[0], "a");
}

TEST(IniFile, RewritingAListIgnoresAHugeStoredCount) {
    // The old entries go by what the section holds: a damaged count of two billion must
    // neither hang the write nor keep stale entries.
    auto ini = Parse("[Favorites]\nCount=2147483647\n1=a\n2=b\n7=g\n01=kept\nName=kept\n");
    // Deletes the entries the section really has, 1, 2 and 7, without counting up to the stored
    // number. The key "01" is not the exact spelling of a number and stays, and the new entry goes
    // behind the lines that were kept.
    ini->WriteList("Favorites", {"x"});
    std::vector<std::string> lines;
    ini->ReadSectionValues("Favorites", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Count=1", "01=kept", "Name=kept", "1=x"}));
    // Entries above the stored count were never part of the list and stay.
    auto small = Parse("[L]\nCount=1\n1=a\n2=beyond\n");
    // The stored count was 1, so entry 1 goes and key 2 is left alone as a line that is not part
    // of the list.
    small->WriteList("L", {});
    lines.clear();
    small->ReadSectionValues("L", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Count=0", "2=beyond"}));
}

TEST(IniFile, LaterTextsAppendAndDropRepeatedSections) {
    IniFile ini;
    {
        // The string is overwritten after loading and then destroyed; a store that only pointed
        // into it would show hash signs or worse.
        std::string first = "[A]\r\nx=1\r\n";
        ini.LoadText(first);
        first.assign(first.size(), '#'); // the store keeps its own copy
    }
    EXPECT_FALSE(ini.Dirty());
    // Text before the first header is kept in the first text loaded but dropped from a later one,
    // and dropping it does not make the store dirty.
    ini.LoadText("text before any header is dropped\n");
    EXPECT_FALSE(ini.Dirty());
    ini.LoadText(std::string("[a]\nx=2\n[B]\ny=3\n"));
    EXPECT_TRUE(ini.Dirty()) << "a repeated section was dropped";
    // The first section A wins over the repeated one, and each section keeps the line ends of the
    // text it came from.
    EXPECT_EQ(ini.ToText(), "[A]\r\nx=1\r\n[B]\ny=3\n");

    std::vector<std::string> seen;
    // The result tells whether the section exists, looked up in any letter case. For a missing one
    // the visitor must not be called at all, which the failure inside the second visitor checks.
    EXPECT_TRUE(
        ini.VisitSectionValues("b", [&](std::string_view line) { seen.emplace_back(line); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"y=3"}));
    EXPECT_FALSE(ini.VisitSectionValues("C", [&](std::string_view) { ADD_FAILURE(); }));
}

TEST(IniFile, EditsOfLoadedLinesKeepEveryOtherLineIntact) {
    // Two lines share a key, with another between them, so an edit that hit the wrong one would
    // show in the final text.
    auto ini = Parse("[S]\nKey=old\nk2=v2\nkey=second\n[T]\na=1\n");
    ini->WriteString("S", "KEY", "new");   // replaced in place, new spelling
    ini->WriteString("S", "kEy", "newer"); // and again, over a line the store owns
    EXPECT_EQ(ini->ReadString("s", "key", ""), "newer");
    // Deletes the line that was edited twice; the untouched second line then answers for the key.
    ini->DeleteKey("S", "KEY");
    EXPECT_EQ(ini->ReadString("S", "Key", ""), "second");
    ini->WriteString("S", "key", "third");
    ini->EraseSection("T");
    ini->WriteString("t", "b", "2"); // a new section, at the end, under the new spelling
    EXPECT_EQ(ini->ToText(), "[S]\nk2=v2\nkey=third\n[t]\nb=2\n\n")
        << "a new section takes the file's line end, and an empty line after it";
}

// Small sections stay in one piece until they change and large ones are split at once;
// either way, whatever the line ends, they read and write back the same.
TEST(IniFile, SectionsOfAnySizeAndLineEndReadAndWriteAlike) {
    // The last two entries put a blank line or a control character line after each line, so the
    // sections also hold lines without keys.
    const std::string ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\x1A\n"};
    // Runs from a single line up to 200, so that sections kept in one piece and sections split at
    // once go through the same checks.
    for (const int count : {1, 3, 64, 65, 200}) {
        for (const std::string& end : ends) {
            // The edited text is built beside the original and differs in k1 alone, which keeps
            // the expected result independent of the store.
            std::string text = "[S]" + end, edited = "[S]" + end;
            for (int i = 1; i <= count; ++i) {
                const std::string line = "k" + std::to_string(i) + "=v" + std::to_string(i);
                text += line + end;
                edited += (i == 1 ? std::string("k1=new") : line) + end;
            }
            // The missing end must stay missing, both in the untouched text and after a change in
            // the other section.
            text += "[T]" + end + "x=1"; // the last line has no end
            edited += "[T]" + end + "x=1";
            const std::string expected = text;
            const std::string label =
                std::to_string(count) + " lines, ends " + std::to_string(end.size());
            auto ini = Parse(text);
            EXPECT_EQ(ini->ToText(), expected) << label;
            // Asks for the last key, with the letter case of section and key swapped, so the
            // search has to go through the whole section.
            EXPECT_EQ(ini->ReadString("s", "K" + std::to_string(count), ""),
                      "v" + std::to_string(count))
                << label;
            EXPECT_EQ(ini->ReadString("T", "x", ""), "1") << label;
            // Comes after the reads, so the change meets a section that has already been searched.
            // The line keeps its own end, whichever of the five it is.
            ini->WriteString("S", "k1", "new");
            EXPECT_EQ(ini->ToText(), edited) << label;
            // The neighbour of the changed line must still be found. With a count of 1 there is no
            // k2, and the default is expected.
            EXPECT_EQ(ini->ReadString("S", "k2", "gone"), count >= 2 ? "v2" : "gone") << label;
        }
    }
}

// A file written by hand keeps all it had: whatever one change touches, every other byte
// (the text before the first header, comments, blank lines, unknown sections, each line's
// own end, a last line without one) is written back as it was.
TEST(IniFile, AChangeKeepsEveryOtherByteOfTheFile) {
    struct Case {
        const char* label;
        // The whole file before and after setting TextSize to 14. Apart from that one line, and
        // what a new section needs around it, the two texts must be equal byte for byte.
        std::string before, after;
    };
    // A comment counts as a line when a new key is placed, so TextSize lands behind "; tail". A
    // missing section is added at the end with an empty line after it, and loaded sections without
    // keys stay.
    const Case cases[] = {
        {"preamble", "; written by hand\n# see the manual\n\n[Options]\nTextSize=12\n",
         "; written by hand\n# see the manual\n\n[Options]\nTextSize=14\n"},
        {"blank lines and comments inside",
         "[Options]\r\n; size\r\n\r\nTextSize=12\r\n\r\n\r\n[X]\r\n",
         "[Options]\r\n; size\r\n\r\nTextSize=14\r\n\r\n\r\n[X]\r\n"},
        {"a new key goes after the last line, before the blank ones",
         "[Other]\nunknown=1\n\n[Options]\nA=1\n\n; tail\n",
         "[Other]\nunknown=1\n\n[Options]\nA=1\n\n; tail\nTextSize=14\n"},
        {"no end on the last line", "top\r[Options]\rTextSize=12", "top\r[Options]\rTextSize=14"},
        {"no header at all", "just some text\nwith lines\n",
         "just some text\nwith lines\n[Options]\nTextSize=14\n\n"},
        {"empty sections stay", "[Empty]\n[Options]\nTextSize=1\n[Also empty]\n",
         "[Empty]\n[Options]\nTextSize=14\n[Also empty]\n"},
    };
    for (const Case& c : cases) {
        auto ini = Parse(c.before);
        // Checked before the write, so that a later difference can only come from the change.
        EXPECT_EQ(ini->ToText(), c.before) << c.label << ": unchanged";
        ini->WriteString("Options", "TextSize", "14");
        EXPECT_EQ(ini->ToText(), c.after) << c.label;
    }
    // Large sections are split into lines when loaded: the same holds for them.
    std::string big = "# header comment\r\n[Big]\n";
    // Every tenth line ends in CRLF and has a blank line after it, the others end in a plain LF.
    // The changed k50 is one of the tenth lines, so it must keep an end that differs from its
    // neighbours'.
    for (int i = 1; i <= 100; ++i)
        big += "k" + std::to_string(i) + "=v" + (i % 10 == 0 ? "\r\n\r\n" : "\n");
    big += "\n\n[Next]\r\nx=1";
    auto ini = Parse(big);
    ini->WriteString("Big", "k50", "changed");
    std::string expected = big;
    // The five characters are the whole old line, since each value here is just "v"; the line end
    // and the blank line behind it are not touched.
    expected.replace(expected.find("k50=v"), 5, "k50=changed");
    EXPECT_EQ(ini->ToText(), expected);
}
