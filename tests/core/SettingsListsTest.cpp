/*
 * Exercises the settings code: culling, extending and clearing lists of file paths, range checks
 * on the reader's options, writing options and lists to the configuration, and the palette's
 * swatches and named colours. The list tools ask before they remove anything, so a
 * RecordingDialogs object supplies the answers and keeps the questions and warnings for checking.
 * Options and colours go into an IniFile in memory; only the test that works through a FileSession
 * takes them to disk, by way of Flush.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "RecordingDialogs.h"
#include "TempDir.h"
#include "core/document/FileSession.h"
#include "core/ini/IniFactory.h"
#include "core/settings/ColorPalette.h"
#include "core/settings/SettingsLists.h"

using namespace vlm;

namespace {
// Entries count up from 1, so a shorter list equals the beginning of a longer one, and its last
// entry shows where a cull has cut.
FileList Numbered(int count) {
    FileList list;
    for (int i = 1; i <= count; ++i)
        list.push_back("/books/" + std::to_string(i) + ".vlm");
    return list;
}
} // namespace

TEST(SettingsLists, RecentFileTools) {
    struct Case {
        int entries;
        int cullTo;
        int left;
        const char* said; // the warning, when one is expected
    };
    const Case cases[] = {
        {10, 30, 10, "There are not 30 items in list!"},
        {40, 30, 30, nullptr},
        {5, 0, 0, nullptr},
        {5, -2, 0, nullptr}, // a negative count culls to none
    };
    for (const Case& c : cases) {
        // New for each case, so the first question and warning belong to that case alone.
        vlmtest::RecordingDialogs dialogs;
        dialogs.answers = {true};
        FileList list = Numbered(c.entries);
        RecentCull(list, c.cullTo, dialogs);
        EXPECT_EQ(int(list.size()), c.left) << c.entries << " to " << c.cullTo;
        // back() must not be called on an empty list, which is what culling to 0 or -2 leaves.
        if (c.left) {
            EXPECT_EQ(list.back(), Numbered(c.left).back()); // cut from the end
        }
        // The question shows the count after clamping, so -2 is asked as 0. It is asked even when
        // the list is already short enough, as with 10 entries and a limit of 30.
        EXPECT_EQ(dialogs.questions.front(),
                  "Cull this list to " + std::to_string(std::max(c.cullTo, 0)) + " entries?");
        EXPECT_EQ(dialogs.warnings.empty(), c.said == nullptr);
        if (c.said) {
            EXPECT_EQ(dialogs.warnings.front().message, c.said);
        }
    }

    vlmtest::TempDir dir;
    const std::string present = dir.File("here.vlm");
    vlmtest::WriteFile(present, "x");
    FileList list{present, dir.File("gone.vlm")};
    // HERE.vlm matches here.vlm and the repeated /new.stxt is added once, so two entries become
    // three.
    RecentAddFiles(list,
                   {dir.File("HERE.vlm"), "/new.stxt", "/new.stxt"}); // case and repeats ignored
    EXPECT_EQ(list.size(), 3u);
    vlmtest::RecordingDialogs no;
    EXPECT_EQ(RecentDeleteMissing(list, no), 0); // No keeps everything
    EXPECT_EQ(no.questions, std::vector<std::string>{"Are you sure?"});
    vlmtest::RecordingDialogs yes;
    // One answer each for deleting the missing, deleting the selected and clearing. The call
    // without a current entry must not use one up, or the last question would have no Yes left.
    yes.answers = {true, true, true};
    // Both gone.vlm and /new.stxt do not exist on disk, so two entries go and only the present
    // file stays.
    EXPECT_EQ(RecentDeleteMissing(list, yes), 2);
    EXPECT_EQ(list, FileList{present});
    EXPECT_EQ(RecentDeleteSelected(list, {0}, false, yes), 0); // no current entry: not even asked
    // Index 7 lies outside the one-entry list and is passed over, so only entry 0 counts as
    // deleted.
    EXPECT_EQ(RecentDeleteSelected(list, {0, 7}, true, yes), 1);
    list = Numbered(3);
    EXPECT_EQ(RecentClear(list, yes), 3);
    EXPECT_EQ(yes.questions.back(), "Are you sure you wish to clear this list?");
}

TEST(SettingsLists, OptionsTheReaderCannotUseAreRefused) {
    struct Case {
        void (*change)(ReaderOptions&);
        bool refused;
    };
    // The first case shows that untouched defaults pass, so each refusal comes from the single
    // field its case changes. The last case holds small values that are still accepted; a
    // CullCount of 0 is valid where -1 is not.
    const Case cases[] = {
        {[](ReaderOptions&) {}, false},
        {[](ReaderOptions& o) { o.FontSize = 0; }, true},
        {[](ReaderOptions& o) { o.FontSize = 5000; }, true},
        {[](ReaderOptions& o) { o.ScrollDist = 0; }, true},
        {[](ReaderOptions& o) { o.ASInterval = 0; }, true},
        {[](ReaderOptions& o) { o.CullCount = -1; }, true},
        {[](ReaderOptions& o) {
             o.FontSize = 6;
             o.ASInterval = 250;
             o.CullCount = 0;
         },
         false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ReaderOptions options;
        cases[i].change(options);
        EXPECT_EQ(OptionsProblem(options).has_value(), cases[i].refused) << "case " << i;
    }
}

TEST(SettingsLists, OkWritesEveryOptionAndBothLists) {
    vlmtest::TempDir dir;
    const std::string path = dir.File("VLMReader.cfg");
    ReaderOptions options;
    options.FontSize = 20;
    options.Fore = clNavy;
    options.LibraryDir = "/data/Library";
    WindowLayout layout;
    layout.LibraryHeight = 300;
    // Made as the window makes it: one change of the configuration it holds, saved behind.
    BackgroundWriter writer;
    // Begins without reading a file, so everything found in it later comes from this one change.
    auto session = FileSession::StartEmpty(path, FileSession::Form::Plain, writer);
    session->Change([&](IniFile& config) {
        WriteDialogSettings(config, options, layout, {"/b.vlm", "/a.vlm"}, {"/z.vlm", "/y.vlm"},
                            "/open.vlm", "/data/Other.vlmLIB");
    });
    // The change is saved in the background; the file may be read back only once Flush has
    // reported success.
    ASSERT_TRUE(session->Flush());
    auto config = OpenIniFile(path).value();
    EXPECT_EQ(config->ReadString("Options", "FontSize", ""), "20");
    EXPECT_EQ(config->ReadString("Options", "Fore", ""), "clNavy");
    // The folder was given without a trailing slash and is stored with one.
    EXPECT_EQ(config->ReadString("Options", "LibraryDir", ""), "/data/Library/");
    EXPECT_EQ(config->ReadString("Options", "LastFile", ""), "/open.vlm");
    EXPECT_EQ(config->ReadString("Options", "LibraryFile", ""), "/data/Other.vlmLIB");
    EXPECT_EQ(config->ReadString("Options", "LibraryHeight", ""), "300");
    EXPECT_EQ(config->ReadString("FileMRU", "1", ""),
              "/b.vlm"); // unsorted, as the dialog left them
    EXPECT_EQ(config->ReadString("FileFav", "1", ""), "/z.vlm");
    config.reset();

    // A file that cannot be replaced is reported and stays whole.
    const std::string before = vlmtest::ReadFile(path);
    chmod(path.c_str(), 0444);
    options.FontSize = 40;
    // The new size of 40 is changed in the session's memory only; the failed Flush must leave the
    // bytes on disk as they were.
    session->Change(
        [&](IniFile& config) { WriteDialogSettings(config, options, layout, {}, {}, "", ""); });
    EXPECT_FALSE(session->Flush());
    EXPECT_EQ(vlmtest::ReadFile(path), before);
    chmod(path.c_str(), 0644);
}

TEST(ColorPalette, SwatchesAndSavedColoursRoundTrip) {
    IniFile config; // the configuration's store, as the window holds it
    EXPECT_EQ(ReadPalette(config).custom, CommonSwatches());
    Swatches custom = CommonSwatches();
    // Index 4 is stored under key "05": keys count from 1 and have two digits. Red is the lowest
    // byte, so 0x000080FF is red 255, green 128, blue 0.
    custom[4] = MakeColor(0x000080FF); // orange into swatch 5
    WriteCustomSwatches(config, custom);
    EXPECT_EQ(config.ReadString("PickerColorsCustom", "05", ""), "$000080FF");
    EXPECT_EQ(ReadPalette(config).custom, custom);

    const NamedColor sky{clSkyBlue, 166, 202, 240, 0};
    ASSERT_TRUE(SaveNamedColor(config, "Sky", sky));
    ASSERT_TRUE(SaveNamedColor(config, "apple", NamedColor{clLime, 0, 255, 0, 0}));
    const NamedColor other{clRed, 255, 0, 0, 9};
    // Names are compared without regard to case, and the first spelling "Sky" is kept. The order
    // ignores case too: by byte value "Sky" would come before "apple".
    auto names = SaveNamedColor(config, "sky", other); // one entry, its record rewritten
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (std::vector<std::string>{"apple", "Sky"}));
    EXPECT_EQ(ReadPalette(config).names, *names);
    EXPECT_EQ(ReadNamedColor(config, "Sky"), other);
    // An unknown name gives a default record, not an error.
    EXPECT_EQ(ReadNamedColor(config, "Missing"), NamedColor{});

    // Deleting takes away both the entry in the list of names and the section that holds the
    // colour's record.
    EXPECT_EQ(DeleteNamedColor(config, "SKY"), std::vector<std::string>{"apple"});
    EXPECT_EQ(ReadPalette(config).names, std::vector<std::string>{"apple"});
    EXPECT_FALSE(config.SectionExists("PickerColor_Sky"));

    // A name that cannot be kept is refused and writes nothing; an empty one is ignored.
    const std::string before = config.ToText();
    // An INI entry is a single line, so a name with a line break could not be read back as one
    // name.
    EXPECT_FALSE(SaveNamedColor(config, "two\nlines", sky));
    EXPECT_TRUE(SaveNamedColor(config, "", sky));
    EXPECT_EQ(config.ToText(), before);
}
