#include <gtest/gtest.h>

#include <sys/stat.h>

#include "RecordingDialogs.h"
#include "TempDir.h"
#include "core/ini/IniFactory.h"
#include "core/settings/ColorPalette.h"
#include "core/settings/SettingsLists.h"

using namespace vlm;

namespace {
FileList Numbered(int count) {
    FileList list;
    for (int i = 1; i <= count; ++i) list.push_back("/books/" + std::to_string(i) + ".vlm");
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
        vlmtest::RecordingDialogs dialogs;
        dialogs.answers = {true};
        FileList list = Numbered(c.entries);
        RecentCull(list, c.cullTo, dialogs);
        EXPECT_EQ(int(list.size()), c.left) << c.entries << " to " << c.cullTo;
        if (c.left) {
            EXPECT_EQ(list.back(), Numbered(c.left).back()); // cut from the end
        }
        EXPECT_EQ(dialogs.questions.front(), "Cull this list to " + std::to_string(std::max(c.cullTo, 0)) + " entries?");
        EXPECT_EQ(dialogs.warnings.empty(), c.said == nullptr);
        if (c.said) {
            EXPECT_EQ(dialogs.warnings.front().message, c.said);
        }
    }

    vlmtest::TempDir dir;
    const std::string present = dir.File("here.vlm");
    vlmtest::WriteFile(present, "x");
    FileList list{present, dir.File("gone.vlm")};
    RecentAddFiles(list, {dir.File("HERE.vlm"), "/new.stxt", "/new.stxt"}); // case and repeats ignored
    EXPECT_EQ(list.size(), 3u);
    vlmtest::RecordingDialogs no;
    EXPECT_EQ(RecentDeleteMissing(list, no), 0); // No keeps everything
    EXPECT_EQ(no.questions, std::vector<std::string>{"Are you sure?"});
    vlmtest::RecordingDialogs yes;
    yes.answers = {true, true, true};
    EXPECT_EQ(RecentDeleteMissing(list, yes), 2);
    EXPECT_EQ(list, FileList{present});
    EXPECT_EQ(RecentDeleteSelected(list, {0}, false, yes), 0); // no current entry: not even asked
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
    const Case cases[] = {
        {[](ReaderOptions&) {}, false},
        {[](ReaderOptions& o) { o.FontSize = 0; }, true},
        {[](ReaderOptions& o) { o.FontSize = 5000; }, true},
        {[](ReaderOptions& o) { o.ScrollDist = 0; }, true},
        {[](ReaderOptions& o) { o.ASInterval = 0; }, true},
        {[](ReaderOptions& o) { o.CullCount = -1; }, true},
        {[](ReaderOptions& o) { o.FontSize = 6; o.ASInterval = 250; o.CullCount = 0; }, false},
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
    ASSERT_TRUE(SaveDialogSettings(path, options, layout, {"/b.vlm", "/a.vlm"}, {"/z.vlm", "/y.vlm"}, "/open.vlm",
                                   "/data/Other.vlmLIB"));
    auto config = OpenIniFile(path).value();
    EXPECT_EQ(config->ReadString("Options", "FontSize", ""), "20");
    EXPECT_EQ(config->ReadString("Options", "Fore", ""), "clNavy");
    EXPECT_EQ(config->ReadString("Options", "LibraryDir", ""), "/data/Library/");
    EXPECT_EQ(config->ReadString("Options", "LastFile", ""), "/open.vlm");
    EXPECT_EQ(config->ReadString("Options", "LibraryFile", ""), "/data/Other.vlmLIB");
    EXPECT_EQ(config->ReadString("Options", "LibraryHeight", ""), "300");
    EXPECT_EQ(config->ReadString("FileMRU", "1", ""), "/b.vlm"); // unsorted, as the dialog left them
    EXPECT_EQ(config->ReadString("FileFav", "1", ""), "/z.vlm");
    config.reset();

    // A file that cannot be replaced is reported and stays whole.
    const std::string before = vlmtest::ReadFile(path);
    chmod(path.c_str(), 0444);
    options.FontSize = 40;
    EXPECT_FALSE(SaveDialogSettings(path, options, layout, {}, {}, "", ""));
    EXPECT_EQ(vlmtest::ReadFile(path), before);
    chmod(path.c_str(), 0644);
}

TEST(ColorPalette, SwatchesAndSavedColoursRoundTrip) {
    vlmtest::TempDir dir;
    const std::string path = dir.File("VLMReader.cfg");
    EXPECT_EQ(LoadPalette(path).custom, CommonSwatches());
    Swatches custom = CommonSwatches();
    custom[4] = MakeColor(0x000080FF); // orange into swatch 5
    ASSERT_TRUE(SaveCustomSwatches(path, custom));
    EXPECT_EQ(OpenIniFile(path).value()->ReadString("PickerColorsCustom", "05", ""), "$000080FF");
    EXPECT_EQ(LoadPalette(path).custom, custom);

    const NamedColor sky{clSkyBlue, 166, 202, 240, 0};
    ASSERT_TRUE(SaveNamedColor(path, "Sky", sky));
    ASSERT_TRUE(SaveNamedColor(path, "apple", NamedColor{clLime, 0, 255, 0, 0}));
    const NamedColor other{clRed, 255, 0, 0, 9};
    auto names = SaveNamedColor(path, "sky", other); // one entry, its record rewritten
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (std::vector<std::string>{"apple", "Sky"}));
    EXPECT_EQ(LoadPalette(path).names, *names);
    EXPECT_EQ(LoadNamedColor(path, "Sky"), other);
    EXPECT_EQ(LoadNamedColor(path, "Missing"), NamedColor{});

    names = DeleteNamedColor(path, "SKY");
    ASSERT_TRUE(names);
    EXPECT_EQ(LoadPalette(path).names, std::vector<std::string>{"apple"});
    EXPECT_FALSE(OpenIniFile(path).value()->SectionExists("PickerColor_Sky"));

    // With no file named nothing is read or written.
    EXPECT_EQ(LoadPalette("").custom, CommonSwatches());
    EXPECT_TRUE(SaveNamedColor("", "x", sky));
    EXPECT_FALSE(LoadNamedColor("", "x"));
}
