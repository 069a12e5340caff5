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
    auto ini = std::make_unique<IniFile>();
    ini->LoadText(text);
    return ini;
}
} // namespace

TEST(IniFile, ParsesLinesVerbatim) {
    auto ini = Parse("lost=before any header\r\n[Props]\r\nTitle = X\r\nKey=a=b\r\n;note=kept\r\n"
                     "Empty=\r\nnoequals\r\n\x1A\r\n[ Spaced ]\nA=1\rB=2\n\n[]\nE=3\n");
    EXPECT_EQ(ini->ReadString("Props", "Title", "def"), "def"); // the key is "Title "
    EXPECT_EQ(ini->ReadString("Props", "Title ", "def"), " X");
    EXPECT_EQ(ini->ReadString("props", "KEY", ""), "a=b");
    EXPECT_EQ(ini->ReadString("Props", ";note", ""), "kept");
    EXPECT_EQ(ini->ReadString("Props", "Empty", "def"), "");
    EXPECT_EQ(ini->ReadString("Props", "Missing", "def"), "def");
    EXPECT_EQ(ini->ReadString("Nope", "Title", "def"), "def");
    EXPECT_EQ(ini->ReadString(" Spaced ", "B", ""), "2");
    EXPECT_EQ(ini->ReadString("Spaced", "B", "none"), "none");
    EXPECT_EQ(ini->ReadString("", "E", ""), "3");
    std::vector<std::string> keys;
    ini->ReadSection("Props", keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"Title ", "Key", ";note", "Empty", ""}));
    std::vector<std::string> names;
    ini->ReadSections(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Props", " Spaced ", ""}));
    EXPECT_EQ(ini->ToText(),
              "[Props]\r\nTitle = X\r\nKey=a=b\r\n;note=kept\r\nEmpty=\r\nnoequals\r\n\r\n"
              "[ Spaced ]\r\nA=1\r\nB=2\r\n\r\n[]\r\nE=3\r\n\r\n");
}

TEST(IniFile, NumbersBooleansAndColours) {
    auto ini = Parse("[S]\nhex=0x1F\ndollar=$1F\ndec=31\nblank=31 \nfrac=3.5\nnone=\n"
                     "two=2\nword=true\nbig=99999999999\nneg=-12\ncolor=clRed\nbad=reddish\n");
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"hex", 31}, {"dollar", 31}, {"dec", 31},  {"blank", 7},  {"frac", 7},
                 {"none", 7}, {"big", 7},     {"neg", -12}, {"missing", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(ini->ReadInteger("S", c.key, 7), c.expected) << c.key;
    EXPECT_TRUE(ini->ReadBool("S", "two", false));
    EXPECT_FALSE(ini->ReadBool("S", "word", false));
    EXPECT_TRUE(ini->ReadBool("S", "word", true));
    EXPECT_EQ(ini->ReadColor("S", "color", clBlack), clRed);
    EXPECT_EQ(ini->ReadColor("S", "bad", clBlue), clBlue);
    EXPECT_EQ(ini->ReadColor("S", "missing", clWindow), clWindow);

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
    ini->WriteString("S", "other", "1");
    EXPECT_FALSE(ini->Dirty()) << "an unchanged value must not dirty the store";
    ini->WriteString("S", "TITLE", "new");
    EXPECT_TRUE(ini->Dirty());
    EXPECT_EQ(ini->ToText(), "[S]\r\nTITLE=new\r\nother=1\r\n\r\n") << "replaced in place";
    ini->WriteString("New", "k", "v");
    EXPECT_EQ(ini->ToText(), "[S]\r\nTITLE=new\r\nother=1\r\n\r\n[New]\r\nk=v\r\n\r\n");

    ini->DeleteKey("Ghost", "k"); // creates an empty section, which is never written
    std::vector<std::string> names;
    ini->ReadSections(names);
    EXPECT_EQ(names.back(), "Ghost");
    ini->DeleteKey("New", "k");
    EXPECT_EQ(ini->ToText(), "[S]\r\nTITLE=new\r\nother=1\r\n\r\n");
    ini->EraseSection("s");
    EXPECT_EQ(ini->ToText(), "");
    EXPECT_FALSE(ini->SectionExists("S"));
}

TEST(IniFile, EmptyKeyErasesTheSection) {
    auto ini = Parse("[S]\nk=v\n[T]\nk=v\n");
    ini->WriteString("S", "", "");
    EXPECT_FALSE(ini->SectionExists("S"));
    ini->WriteString("", "", "x"); // no such section: nothing to erase
    EXPECT_TRUE(ini->SectionExists("T"));
}

TEST(IniFile, DuplicateSectionsKeepTheFirst) {
    TempDir dir;
    const std::string path = dir.File("dup.ini");
    const std::string original = "[Options]\r\nA=1\r\n[options]\r\nA=2\r\nB=3\r\n";
    WriteFile(path, original);
    {
        auto ini = OpenIniFile(path);
        ASSERT_TRUE(ini);
        EXPECT_EQ((*ini)->ReadString("OPTIONS", "A", ""), "1");
        EXPECT_EQ((*ini)->ReadString("Options", "B", "none"), "none");
        EXPECT_FALSE((*ini)->Dirty());
    }
    EXPECT_EQ(ReadFile(path), original) << "no change, no write";
    {
        auto ini = OpenIniFile(path);
        (*ini)->WriteString("Options", "C", "4");
    }
    EXPECT_EQ(ReadFile(path), "[Options]\r\nA=1\r\nC=4\r\n\r\n");
}

TEST(IniFile, ListsRoundTripAndStayCleanWhenUnchanged) {
    auto ini = Parse("[L]\nCount=3\n1=a\n3=c\n[Empty]\nx=1\n");
    std::vector<std::string> list{"pre"};
    ini->ReadList("L", list, "?");
    EXPECT_EQ(list, (std::vector<std::string>{"pre", "a", "?", "c"}));
    list.clear();
    ini->ReadList("Empty", list, "?");
    EXPECT_TRUE(list.empty());

    ini->WriteList("L", {"x", "y"});
    EXPECT_TRUE(ini->Dirty());
    EXPECT_EQ(ini->ToText(), "[L]\r\nCount=2\r\n1=x\r\n2=y\r\n\r\n[Empty]\r\nx=1\r\n\r\n");
    (void)ini->UpdateFile(); // no file name: just clears Dirty
    ini->WriteList("L", {"x", "y"});
    EXPECT_FALSE(ini->Dirty()) << "writing the same list again changes nothing";
    ini->WriteList("L", {});
    EXPECT_EQ(ini->ReadInteger("L", "Count", -1), 0);
}

TEST(IniFile, LargeListsWithEditsStayConsistent) {
    // Exercises the lookup index across deletions, compaction and re-appends.
    IniFile ini;
    std::vector<std::string> big;
    for (int i = 0; i < 5000; ++i)
        big.push_back("line " + std::to_string(i));
    ini.WriteList("Big", big);
    ini.WriteString("Big", "Tail", "t");
    std::vector<std::string> shorter(big.begin(), big.begin() + 1200);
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
    ini->DeleteKey("S", "K");
    EXPECT_EQ(ini->ReadString("S", "k", ""), "2") << "the next line for the key takes over";
    ini->WriteString("S", "k", "3");
    EXPECT_EQ(ini->ToText(), "[S]\r\nk=3\r\n\r\n");
}

TEST(IniFile, GetStringsInFileForm) {
    auto ini = Parse("[A]\nx=1\n[B]\n[C]\ny=2\n");
    std::vector<std::string> lines{"keep"};
    ini->GetStrings(lines);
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
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(looked->ReadString("L", std::to_string(i), "?"), expected[i - 1]) << i;
    list.clear();
    looked->ReadList("L", list, "?");
    EXPECT_EQ(list, expected);
    looked->DeleteKey("L", "1");
    list.clear();
    looked->ReadList("L", list, "?");
    EXPECT_EQ(list.front(), "dup") << "a deleted entry gives way to the next line of its key";
}

TEST(IniFile, HugeListCountIsCutToWhatTheSectionCanHold) {
    auto ini = Parse("[L]\nCount=20000000\n1=a\n3=c\n[Wide]\nCount=99999999999\n1=x\n");
    std::vector<std::string> list;
    ini->ReadList("L", list, "?");
    ASSERT_EQ(list.size(), 3 + IniFile::kMaxMissingListEntries);
    EXPECT_EQ(list[0], "a");
    EXPECT_EQ(list[1], "?");
    EXPECT_EQ(list[2], "c");
    EXPECT_EQ(list.back(), "?");
    list.clear();
    ini->ReadList("Wide", list, "?");
    EXPECT_TRUE(list.empty()) << "a count out of range is no count";
}

TEST(IniFile, RewritingAListIgnoresAHugeStoredCount) {
    // The old entries go by what the section holds: a damaged count of two billion must
    // neither hang the write nor keep stale entries.
    auto ini = Parse("[Favorites]\nCount=2147483647\n1=a\n2=b\n7=g\n01=kept\nName=kept\n");
    ini->WriteList("Favorites", {"x"});
    std::vector<std::string> lines;
    ini->ReadSectionValues("Favorites", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Count=1", "01=kept", "Name=kept", "1=x"}));
    // Entries above the stored count were never part of the list and stay.
    auto small = Parse("[L]\nCount=1\n1=a\n2=beyond\n");
    small->WriteList("L", {});
    lines.clear();
    small->ReadSectionValues("L", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Count=0", "2=beyond"}));
}

TEST(IniFile, LaterTextsAppendAndDropRepeatedSections) {
    IniFile ini;
    {
        std::string first = "[A]\r\nx=1\r\n";
        ini.LoadText(first);
        first.assign(first.size(), '#'); // the store keeps its own copy
    }
    EXPECT_FALSE(ini.Dirty());
    ini.LoadText("text before any header is dropped\n");
    EXPECT_FALSE(ini.Dirty());
    ini.LoadText(std::string("[a]\nx=2\n[B]\ny=3\n"));
    EXPECT_TRUE(ini.Dirty()) << "a repeated section was dropped";
    EXPECT_EQ(ini.ToText(), "[A]\r\nx=1\r\n\r\n[B]\r\ny=3\r\n\r\n");

    std::vector<std::string> seen;
    EXPECT_TRUE(
        ini.VisitSectionValues("b", [&](std::string_view line) { seen.emplace_back(line); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"y=3"}));
    EXPECT_FALSE(ini.VisitSectionValues("C", [&](std::string_view) { ADD_FAILURE(); }));
}

TEST(IniFile, EditsOfLoadedLinesKeepEveryOtherLineIntact) {
    auto ini = Parse("[S]\nKey=old\nk2=v2\nkey=second\n[T]\na=1\n");
    ini->WriteString("S", "KEY", "new");   // replaced in place, new spelling
    ini->WriteString("S", "kEy", "newer"); // and again, over a line the store owns
    EXPECT_EQ(ini->ReadString("s", "key", ""), "newer");
    ini->DeleteKey("S", "KEY");
    EXPECT_EQ(ini->ReadString("S", "Key", ""), "second");
    ini->WriteString("S", "key", "third");
    ini->EraseSection("T");
    ini->WriteString("t", "b", "2"); // a new section, at the end, under the new spelling
    EXPECT_EQ(ini->ToText(), "[S]\r\nk2=v2\r\nkey=third\r\n\r\n[t]\r\nb=2\r\n\r\n");
}

// Small sections stay in one piece until they change and large ones are split at once;
// either way, whatever the line ends, they read and write back the same.
TEST(IniFile, SectionsOfAnySizeAndLineEndReadAndWriteAlike) {
    const std::string ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\x1A\n"};
    for (const int count : {1, 3, 64, 65, 200}) {
        for (const std::string& end : ends) {
            std::string text = "[S]" + end, expected = "[S]\r\n", edited = "[S]\r\n";
            for (int i = 1; i <= count; ++i) {
                const std::string line = "k" + std::to_string(i) + "=v" + std::to_string(i);
                text += line + end;
                expected += line + "\r\n";
                edited += (i == 1 ? std::string("k1=new") : line) + "\r\n";
            }
            text += "[T]" + end + "x=1"; // the last line has no end
            expected += "\r\n[T]\r\nx=1\r\n\r\n";
            edited += "\r\n[T]\r\nx=1\r\n\r\n";
            const std::string label =
                std::to_string(count) + " lines, ends " + std::to_string(end.size());
            auto ini = Parse(text);
            EXPECT_EQ(ini->ToText(), expected) << label;
            EXPECT_EQ(ini->ReadString("s", "K" + std::to_string(count), ""),
                      "v" + std::to_string(count))
                << label;
            EXPECT_EQ(ini->ReadString("T", "x", ""), "1") << label;
            ini->WriteString("S", "k1", "new");
            EXPECT_EQ(ini->ToText(), edited) << label;
            EXPECT_EQ(ini->ReadString("S", "k2", "gone"), count >= 2 ? "v2" : "gone") << label;
        }
    }
}
