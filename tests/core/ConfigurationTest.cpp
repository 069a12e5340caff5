/*
 * Checks where the reader keeps its files, and that its settings survive being written, read back
 * and repaired. Most tests locate the folders under a temporary home, create them, save through a
 * FileSession as a closing window would, and then read the file afresh, either raw or through
 * LoadConfiguration. Values that cannot be used are expected to be replaced on reading, so the
 * next save writes usable ones. The last test compares whole files byte for byte with stored
 * samples.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "GoldenFile.h"
#include "TempDir.h"
#include "core/document/FileSession.h"
#include "core/ini/IniFactory.h"
#include "core/ini/IniFile.h"
#include "core/platform/OsFacts.h"
#include "core/settings/Configuration.h"
#include "core/settings/SettingsLists.h"

using namespace vlm;

namespace {
// Gives each test its own temporary home, so no real settings are read or overwritten.
class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before a test calls UserDataFolder, whose result depends on the home folder.
        dir.BecomeHome();
        // The program folder starts without a configuration file, which makes the per-user folder
        // the default choice in these tests.
        std::filesystem::create_directories(dir.File("prog"));
    }
    vlmtest::TempDir dir;
};

// Writes the configuration as the window's close does: into the session that holds the
// file (which saves only when a line changed), then waits for the save.
Result<void> SaveAsTheWindowCloses(const std::string& configFile, const ReaderOptions& options,
                                   const WindowLayout& layout, std::vector<std::string>& favorites,
                                   const std::string& documentPath, const std::string& libraryFile,
                                   bool libraryMaximized) {
    // Declared before the session so that it is destroyed after it; the session hands its saves to
    // this writer.
    BackgroundWriter writer;
    auto opened = FileSession::Open(configFile, FileSession::Form::Plain, writer);
    // On a first start there is no file to open, so the session begins empty and the save creates
    // the file.
    auto session = opened ? std::move(*opened)
                          : FileSession::StartEmpty(configFile, FileSession::Form::Plain, writer);
    // WriteConfiguration takes the favourites by reference and sorts them, so the caller's list is
    // in a new order afterwards.
    session->ChangeIfDifferent([&](IniFile& config) {
        WriteConfiguration(config, options, layout, favorites, documentPath, libraryFile,
                           libraryMaximized);
    });
    // Returns the outcome of the save itself. Callers read the file straight after this, so the
    // write must be over by then.
    return session->Flush();
}

// Keys that a close has to write even when their value is empty or the default. The text width and
// the window's place are not listed; they have tests of their own further down.
const char* kOptionKeys[] = {
    "FontFace",    "TypeFace",       "FontSize",    "ScrollDist",    "BG",
    "Fore",        "Link",           "ALink",       "VLink",         "UnderLineLinks",
    "HeaderLeft",  "HeaderCenter",   "HeaderRight", "FooterLeft",    "FooterCenter",
    "FooterRight", "AutoScroll",     "ASInterval",  "ShowHeader",    "ShowFooter",
    "AutoCull",    "CullCount",      "LastFile",    "CurrentDir",    "LibraryFile",
    "LibraryDir",  "LibraryAutoAdd", "AskToMove",   "LibraryHeight", "TOCWidth",
    "ShowToolbar", "ShowTOC",        "ShowLibrary", "QuickWidth",
};
} // namespace

TEST_F(ConfigurationTest, DataFolderIsPortableOnlyWithAConfigBesideTheProgram) {
    // No configuration file lies beside the program yet, so the second argument decides the
    // folder.
    const DataFolders user = LocateDataFolders(dir.File("prog"), UserDataFolder());
    const std::string quillbox = dir.Path() + "/home/.local/share/Quillbox/";
    EXPECT_EQ(user.dataFolder, quillbox);
    EXPECT_EQ(user.configFile, quillbox + "VLMReader.cfg");
    EXPECT_EQ(user.libraryFile, quillbox + "Library.vlmLIB");
    EXPECT_EQ(user.libraryFolder, quillbox + "Library/");
    CreateDataFolders(user);
    EXPECT_TRUE(DirectoryExists(quillbox + "Library"));

    // An empty file is enough: its presence switches to portable use, whatever it contains.
    vlmtest::WriteFile(dir.File("prog/VLMReader.cfg"), "");
    const DataFolders portable = LocateDataFolders(dir.File("prog"), dir.File("elsewhere"));
    EXPECT_EQ(portable.dataFolder, dir.File("prog/"));
    EXPECT_EQ(portable.libraryFile, dir.File("prog/Library.vlmLIB"));
    CreateDataFolders(portable);
    EXPECT_TRUE(DirectoryExists(dir.File("prog/Library")));
    // In portable use the per-user folder is passed in but must be left uncreated.
    EXPECT_FALSE(DirectoryExists(dir.File("elsewhere")));

    // Without a per-user folder the program's folder holds the files.
    EXPECT_EQ(LocateDataFolders(dir.File("none"), "").dataFolder, dir.File("none/"));
}

TEST_F(ConfigurationTest, FirstStartUsesDefaultsAndCloseWritesEveryKey) {
    const DataFolders folders = LocateDataFolders(dir.File("prog"), UserDataFolder());
    CreateDataFolders(folders);
    // The file does not exist at this point. Loading still succeeds and fills in defaults, with
    // the library paths taken from the folders passed in.
    auto config = LoadConfiguration(folders.configFile, folders);
    ASSERT_TRUE(config);
    const ReaderOptions& o = config->options;
    EXPECT_EQ(o.FontFace, "Times New Roman");
    EXPECT_EQ(o.FontSize, 32);
    EXPECT_EQ(o.BG, clWhite);
    EXPECT_EQ(o.Fore, clBlack);
    EXPECT_EQ((std::vector<std::int32_t>{o.HeaderLeft, o.HeaderCenter, o.HeaderRight, o.FooterLeft,
                                         o.FooterCenter, o.FooterRight}),
              (std::vector<std::int32_t>{3, 0, 6, 5, 2, 1}));
    EXPECT_EQ(config->libraryFile, folders.libraryFile);
    EXPECT_EQ(o.LibraryDir, folders.libraryFolder);
    EXPECT_EQ(o.CurrentDir, "");
    EXPECT_EQ(config->layout.TOCWidth, 240);
    EXPECT_EQ(config->layout.QuickWidth, 230);
    EXPECT_EQ(config->layout.LibraryHeight, 275);
    EXPECT_TRUE(config->fileFavList.empty());

    ASSERT_TRUE(SaveAsTheWindowCloses(folders.configFile, o, config->layout, config->fileFavList,
                                      "", config->libraryFile, false));
    // Read from disk by a fresh object, so the checks see what was saved and not what was held in
    // memory.
    IniFile written(folders.configFile);
    for (const char* key : kOptionKeys)
        EXPECT_NE(written.ReadString("Options", key, "<none>"), "<none>") << key;
    // An empty list still gets its Count, so the section exists after the first close.
    EXPECT_EQ(written.ReadString("FileFav", "Count", ""), "0");
    EXPECT_EQ(written.ReadString("Options", "BG", ""), "clWhite");
    EXPECT_EQ(written.ReadString("Options", "VLink", ""), "clMaroon");
}

TEST_F(ConfigurationTest, ValuesSurviveAClose) {
    const DataFolders folders = LocateDataFolders(dir.File("prog"), UserDataFolder());
    CreateDataFolders(folders);
    ReaderOptions o;
    o.Fore = RGBColor(255, 128, 0);
    o.BG = clMaroon;
    o.ShowFooter = false;
    o.FontSize = 20;
    o.LibraryDir = "/data/books";
    o.CurrentDir = "/data/in/";
    // The three values are the library height, the contents width and the quick width, in that
    // order, as the checks after loading show.
    WindowLayout layout{400, 300, 200};
    std::vector<std::string> favorites = {"/b/zeta.vlm", "/b/Alpha.vlm", "/b/beta.stxt"};
    ASSERT_TRUE(SaveAsTheWindowCloses(folders.configFile, o, layout, favorites, "/b/open.vlm",
                                      "/b/Books.vlmLIB", false));
    EXPECT_EQ(favorites, (std::vector<std::string>{"/b/Alpha.vlm", "/b/beta.stxt", "/b/zeta.vlm"}));

    IniFile raw(folders.configFile);
    // Colours without a name are stored as hex with blue first and red last: 255, 128, 0 becomes
    // 00, 80, FF. Named ones such as clMaroon keep their name.
    EXPECT_EQ(raw.ReadString("Options", "Fore", ""), "$000080FF");
    EXPECT_EQ(raw.ReadString("Options", "BG", ""), "clMaroon");
    // The folder was set without a closing slash; writing adds it.
    EXPECT_EQ(raw.ReadString("Options", "LibraryDir", ""), "/data/books/");
    EXPECT_EQ(raw.ReadString("FileFav", "1", ""), "/b/Alpha.vlm");

    auto back = LoadConfiguration(folders.configFile, folders);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->options.Fore, o.Fore);
    EXPECT_EQ(back->options.BG, clMaroon);
    EXPECT_FALSE(back->options.ShowFooter);
    EXPECT_EQ(back->options.FontSize, 20);
    // This comes from the document path given to the save. The options never had LastFile set.
    EXPECT_EQ(back->options.LastFile, "/b/open.vlm");
    EXPECT_EQ(back->libraryFile, "/b/Books.vlmLIB");
    // A stored CurrentDir wins over the folder of LastFile, which would have been "/b/".
    EXPECT_EQ(back->options.CurrentDir, "/data/in/");
    EXPECT_EQ(back->layout.LibraryHeight, 400);
    EXPECT_EQ(back->layout.TOCWidth, 300);
    EXPECT_EQ(back->layout.QuickWidth, 200);
    EXPECT_EQ(back->fileFavList, favorites);

    // A close while the library panel is maximised keeps the stored height.
    layout.LibraryHeight = 900;
    // The flag is what protects the height: the layout now says 900, but the file must still hold
    // the 400 of the first save.
    ASSERT_TRUE(SaveAsTheWindowCloses(folders.configFile, o, layout, favorites, "", "", true));
    EXPECT_EQ(LoadConfiguration(folders.configFile, folders)->options.LibraryHeight, 400);
}

TEST_F(ConfigurationTest, ReadingIsForgiving) {
    const DataFolders folders = LocateDataFolders(dir.File("prog"), UserDataFolder());
    // One fragment of the [Options] section and the values expected from it. Keys a fragment
    // leaves out must come back as their defaults.
    struct Case {
        const char* options;
        const char* lastFile;
        // Without a CurrentDir key the folder is derived from LastFile. A path with a forward
        // slash is cut at the last one, so "/books/back\slash.stxt" gives "/books/" and the
        // backslash stays part of the name. Only a path with no forward slash is cut at its last
        // backslash.
        const char* currentDir;
        bool underline;
        // Key and colour names match in any case, so FORE=clred gives clRed. A value that is no
        // colour leaves the default black, and $00FF0000 is blue because blue is the high byte.
        Color fore;
        // A leading $ means hex, so $10 is 16. Text that is no number gives the default 32, as do
        // zero, negative and huge sizes.
        std::int32_t fontSize;
    } cases[] = {
        {"LastFile=/books/sea/a.vlm\n", "/books/sea/a.vlm", "/books/sea/", false, clBlack, 32},
        {"LastFile=C:\\Books\\a.vlm\n", "C:\\Books\\a.vlm", "C:\\Books\\", false, clBlack, 32},
        {"LastFile=/books/back\\slash.stxt\n", "/books/back\\slash.stxt", "/books/", false, clBlack,
         32},
        {"underlinelinks=1\nFORE=clred\n", "", "", true, clRed, 32},
        {"Fore=purple-ish\nFontSize=big\n", "", "", false, clBlack, 32},
        {"Fore=$00FF0000\nFontSize=$10\n", "", "", false, clBlue, 16},
        // Sizes the page cannot be built with take the default.
        {"FontSize=0\n", "", "", false, clBlack, 32},
        {"FontSize=-12\n", "", "", false, clBlack, 32},
        {"FontSize=2147483647\n", "", "", false, clBlack, 32},
    };
    for (const auto& c : cases) {
        // Parsed from memory with no file behind it; ReadConfiguration needs only the parsed
        // settings and the folders.
        IniFile config;
        config.LoadText(std::string("[Options]\n") + c.options);
        const ReaderOptions o = ReadConfiguration(config, folders).options;
        EXPECT_EQ(o.LastFile, c.lastFile) << c.options;
        EXPECT_EQ(o.CurrentDir, c.currentDir) << c.options;
        EXPECT_EQ(o.UnderLineLinks, c.underline) << c.options;
        EXPECT_EQ(o.Fore, c.fore) << c.options;
        EXPECT_EQ(o.FontSize, c.fontSize) << c.options;
    }
}

TEST_F(ConfigurationTest, OutOfRangeNumbersAreReplacedAndWrittenBackSane) {
    const DataFolders folders = LocateDataFolders(dir.File("prog"), UserDataFolder());
    CreateDataFolders(folders);
    // Every number here is out of range, some too low and some too high, so each key has to be
    // checked on its own when read.
    vlmtest::WriteFile(folders.configFile,
                       "[Options]\nFontSize=2147483647\nASInterval=0\nScrollDist=-5\n"
                       "CullCount=-1\nTOCWidth=99999999\nQuickWidth=-3\nLibraryHeight=-1\n");
    auto loaded = LoadConfiguration(folders.configFile, folders);
    ASSERT_TRUE(loaded);
    const ReaderOptions& o = loaded->options;
    EXPECT_EQ(o.FontSize, 32);
    // The interval differs from its neighbours: 0 is moved to the nearest allowed value, 250,
    // while the others go back to their defaults.
    EXPECT_EQ(o.ASInterval, 250) << "the interval is clamped to its range";
    EXPECT_EQ(o.ScrollDist, 150);
    EXPECT_EQ(o.CullCount, 30);
    EXPECT_EQ(o.LibraryHeight, 275);
    const WindowLayout defaults;
    EXPECT_EQ(loaded->layout.TOCWidth, defaults.TOCWidth);
    EXPECT_EQ(loaded->layout.QuickWidth, defaults.QuickWidth);
    // A copy, because the save takes a list it can change and the loaded configuration is const
    // only through the reference above.
    auto favorites = loaded->fileFavList;
    ASSERT_TRUE(SaveAsTheWindowCloses(folders.configFile, o, loaded->layout, favorites, "",
                                      loaded->libraryFile, false));
    // The replaced values must reach the file, so that the bad numbers are gone after one close.
    IniFile written(folders.configFile);
    EXPECT_EQ(written.ReadInteger("Options", "FontSize", 0), 32);
    EXPECT_EQ(written.ReadInteger("Options", "ASInterval", 0), 250);
}

TEST_F(ConfigurationTest, LibraryLayoutKeys) {
    const std::string library = dir.File("Library.vlmLIB");
    std::vector<std::int32_t> widths(17);
    // Each width is different, so a column stored under the wrong key would show up.
    for (int i = 0; i < 17; ++i)
        widths[static_cast<std::size_t>(i)] = 50 + i;
    ASSERT_TRUE(SaveLibraryLayout(library, widths, 4));
    IniFile raw(library);
    // Column keys are two digits counted from 00, so the seventeenth is "16" and holds 50 + 16 =
    // 66.
    EXPECT_EQ(raw.ReadInteger("Columns", "00", 0), 50);
    EXPECT_EQ(raw.ReadInteger("Columns", "16", 0), 66);
    EXPECT_EQ(raw.ReadInteger("Options", "SortColumn", -1), 4);
    EXPECT_TRUE(SaveLibraryLayout("", widths, 4)) << "no library file: nothing to do";
}

TEST_F(ConfigurationTest, TextWidthAndWindowPlaceSurviveAClose) {
    const DataFolders folders = LocateDataFolders(dir.File("prog"), UserDataFolder());
    CreateDataFolders(folders);
    auto first = LoadConfiguration(folders.configFile, folders);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->options.MaxTextWidth, 1000) << "on by default";
    // A width of 0 stands for "no place stored", so it must never be taken for a real window size.
    EXPECT_EQ(first->layout.WindowWidth, 0) << "no place stored: the window opens maximised";
    EXPECT_TRUE(first->layout.WindowMaximized);

    ReaderOptions options = first->options;
    // Zero is a setting in its own right and must not be mistaken for a missing or unusable value,
    // which would bring back 1000.
    options.MaxTextWidth = 0;
    WindowLayout layout;
    layout.WindowLeft = -40; // a window partly off the left edge is the user's choice
    layout.WindowTop = 30;
    layout.WindowWidth = 900;
    layout.WindowHeight = 700;
    layout.WindowMaximized = false;
    std::vector<std::string> favorites;
    ASSERT_TRUE(
        SaveAsTheWindowCloses(folders.configFile, options, layout, favorites, "", "", false));
    auto again = LoadConfiguration(folders.configFile, folders);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->options.MaxTextWidth, 0) << "0 turns the limit off";
    // The place is kept as four numbers that belong together, and the negative left edge has to
    // come back unchanged.
    EXPECT_EQ((std::vector<std::int32_t>{again->layout.WindowLeft, again->layout.WindowTop,
                                         again->layout.WindowWidth, again->layout.WindowHeight}),
              (std::vector<std::int32_t>{-40, 30, 900, 700}));
    EXPECT_FALSE(again->layout.WindowMaximized);
}

TEST_F(ConfigurationTest, UnusableTextWidthAndWindowSizesFallBack) {
    const DataFolders folders = LocateDataFolders(dir.File("prog"), UserDataFolder());
    CreateDataFolders(folders);
    // The height of 600 would be fine by itself. It is still expected to be dropped, since a place
    // with an unusable width is given up as a whole.
    vlmtest::WriteFile(folders.configFile,
                       "[Options]\nMaxTextWidth=12\nWindowWidth=50\nWindowHeight=600\n"
                       "WindowLeft=99999999\nWindowMaximized=0\n");
    auto loaded = LoadConfiguration(folders.configFile, folders);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->options.MaxTextWidth, 1000) << "a 12-pixel column is not readable";
    EXPECT_EQ(loaded->layout.WindowWidth, 0) << "a window too small to use is not restored";
    EXPECT_EQ(loaded->layout.WindowHeight, 0);
    EXPECT_EQ(loaded->layout.WindowLeft, 0);
}

// The order in which keys first reach the file is part of its bytes: a first start that
// saves from the settings dialog before any close gets the dialog's order, and the close
// appends what the dialog does not write.
TEST_F(ConfigurationTest, WrittenFilesKeepTheirBytes) {
    ReaderOptions o;
    o.FontSize = 20;
    o.Fore = RGBColor(255, 128, 0);
    o.BG = clMaroon;
    o.ShowFooter = false;
    o.HeaderLeft = kItemPercentRead;
    o.ASInterval = 2500;
    o.LibraryDir = "/data/books";
    o.CurrentDir = "/data/in/";
    o.MaxTextWidth = 0;
    // All fields are set, with the window not maximised, so the samples contain a full window
    // place and not just defaults.
    WindowLayout placed{400, 300, 200, -40, 30, 900, 700, false};
    // Deliberately out of order: a close writes them sorted, and this list must stay as it is for
    // the next case.
    const std::vector<std::string> favorites = {"/b/zeta.vlm", "/b/Alpha.vlm"};
    const std::vector<std::string> recent = {"/b/open.vlm", "/a.stxt"};
    const std::string open = "/b/open.vlm", library = "/b/Books.vlmLIB";
    // Each write is a change of the file on disk, as the window's session makes it.
    auto change = [](const std::string& path, const std::function<void(IniFile&)>& write) {
        auto config = OpenIniFile(path);
        ASSERT_TRUE(config);
        write(**config);
        // Saved before returning, so that a second write to the same path starts from the file and
        // its existing key order.
        ASSERT_TRUE((*config)->UpdateFile());
    };
    auto close = [&](const std::string& path, const WindowLayout& layout, bool maximized) {
        // WriteConfiguration sorts the list it is given, so each close works on its own copy.
        std::vector<std::string> sorted = favorites;
        change(path, [&](IniFile& config) {
            WriteConfiguration(config, o, layout, sorted, open, library, maximized);
        });
    };
    // The dialog's save also takes the recent files, which a close does not, and leaves the
    // favourites untouched.
    auto ok = [&](const std::string& path) {
        change(path, [&](IniFile& config) {
            WriteDialogSettings(config, o, placed, recent, favorites, open, library);
        });
    };
    struct Case {
        const char* golden;
        std::function<void(const std::string&)> write;
    } cases[] = {
        {"close.cfg", [&](const std::string& path) { close(path, placed, false); }},
        {"close-library-maximised.cfg",
         [&](const std::string& path) { close(path, WindowLayout{}, true); }},
        {"dialog.cfg", ok},
        {"dialog-then-close.cfg",
         [&](const std::string& path) {
             // The order matters: the dialog's keys are placed first, and the close then updates
             // those in position and adds its own after them. Swapping the two calls would give a
             // different file.
             ok(path);
             close(path, placed, false);
         }},
    };
    for (const auto& c : cases) {
        // Each case writes to its own new file, named after its sample, so no keys carry over from
        // one case to the next.
        const std::string path = dir.File(c.golden);
        c.write(path);
        // Compares the raw bytes, so key order and line ends count as well as the values.
        vlmtest::ExpectGolden(std::string(VLM_TEST_DATA) + "/config/" + c.golden,
                              vlmtest::ReadFile(path));
    }
}
