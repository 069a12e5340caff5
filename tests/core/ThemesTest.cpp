#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TempDir.h"
#include "core/document/FileSession.h"
#include "core/ini/IniFactory.h"
#include "core/settings/ColorPalette.h"
#include "core/settings/Themes.h"

using namespace vlm;
using vlmtest::ReadFile;
using vlmtest::WriteFile;

namespace {
// The theme tools work on the configuration's store; each test changes one store and
// saves it to the file now and then, to read back what the file holds.
class ThemesTest : public ::testing::Test {
protected:
    // The file as written so far, read afresh.
    std::unique_ptr<IniFile> Config() {
        EXPECT_TRUE(store->UpdateFile());
        return std::move(OpenIniFile(path).value());
    }
    vlmtest::TempDir dir;
    std::string path = dir.File("VLMReader.cfg");
    std::unique_ptr<IniFile> store = std::make_unique<IniFile>(path);
};

Theme Custom(std::int32_t size, std::int32_t scroll) {
    Theme theme;
    theme.FontFace = "DejaVu Serif";
    theme.FontSize = size;
    theme.ScrollDist = scroll;
    theme.Fore = clNavy;
    theme.BG = MakeColor(0x00E0F0FF);
    theme.UnderLineLinks = true;
    return theme;
}
} // namespace

TEST_F(ThemesTest, ShippedThemesAreOfferedUntilAListIsStored) {
    EXPECT_EQ(ThemeNames(IniFile()), (std::vector<std::string>{"Night", "Sepia"}));
    const Theme night = ReadTheme(IniFile(), "Night");
    // Light text on a near-black page.
    EXPECT_GT(RedOf(night.Fore) + GreenOf(night.Fore) + BlueOf(night.Fore), 3 * 200);
    EXPECT_LT(RedOf(night.BG) + GreenOf(night.BG) + BlueOf(night.BG), 3 * 32);
    const Theme sepia = ReadTheme(IniFile(), "Sepia");
    EXPECT_GT(RedOf(sepia.BG), BlueOf(sepia.BG)); // warm paper
    EXPECT_NE(sepia, Theme());

    // The first theme saved stores the offered ones too, with their settings.
    std::vector<std::string> names = ThemeNames(*Config());
    ASSERT_TRUE(SaveThemeAs(*store, names, "Mine", Custom(20, 90)));
    EXPECT_EQ(names, (std::vector<std::string>{"Night", "Sepia", "Mine"}));
    auto config = Config();
    EXPECT_EQ(ThemeNames(*config), names);
    EXPECT_EQ(ReadTheme(*config, "Night"), night);
    EXPECT_EQ(config->ReadString("Theme_Night", "Fore", ""), ColorToString(night.Fore));

    // Once the user deleted every theme, none comes back.
    config.reset();
    for (int i = 0; i < 3; ++i)
        DeleteTheme(*store, names, 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(ThemeNames(*Config()).empty());
    EXPECT_EQ(Config()->ReadString("Themes", "Count", ""), "0");
}

TEST_F(ThemesTest, SavedOverwrittenAndDeletedInTheFile) {
    WriteFile(path, "[Themes]\r\nCount=0\r\n");
    store = std::make_unique<IniFile>(path);
    std::vector<std::string> names;
    for (const char* name : {"b", "A", "c"})
        ASSERT_TRUE(SaveThemeAs(*store, names, name, Custom(20, 90)));
    EXPECT_EQ(names, (std::vector<std::string>{"b", "A", "c"}));
    EXPECT_EQ(SortedThemeNames(*Config()), (std::vector<std::string>{"A", "b", "c"}));

    // The same name in other letters rewrites the listed theme.
    auto position = SaveThemeAs(*store, names, "a", Custom(40, 150));
    ASSERT_TRUE(position);
    EXPECT_EQ(*position, 1u);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(ReadTheme(*Config(), "A").FontSize, 40);
    EXPECT_EQ(Config()->ReadString("Themes", "2", ""), "A");

    // Overwrite leaves the list alone; every key is written in order.
    OverwriteTheme(*store, "c", Custom(18, 60));
    EXPECT_EQ(names, (std::vector<std::string>{"b", "A", "c"}));
    std::vector<std::string> keys;
    Config()->ReadSection("Theme_c", keys);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"Font", "Type", "FontSize", "Fore", "BG", "ScrollDist",
                                        "Link", "ALink", "VLink", "UnderlineLinks"}));
    EXPECT_EQ(ReadTheme(*Config(), "c"), Custom(18, 60));

    // Delete: the rest renumbered from 1, the record gone.
    EXPECT_EQ(DeleteThemeQuestion("b"), "Are you sure you with to delete the theme \"b\"?");
    DeleteTheme(*store, names, 0);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "c"}));
    auto config = Config();
    EXPECT_EQ(config->ReadString("Themes", "1", ""), "A");
    EXPECT_EQ(config->ReadString("Themes", "Count", ""), "2");
    EXPECT_FALSE(config->SectionExists("Theme_b"));
}

TEST_F(ThemesTest, NamesWithSpacesAndEqualSigns) {
    std::vector<std::string> names;
    ASSERT_TRUE(SaveThemeAs(*store, names, "Late night = dim", Custom(24, 100)));
    auto config = Config();
    EXPECT_TRUE(config->SectionExists("Theme_Late night = dim"));
    EXPECT_EQ(ThemeNames(*config).back(), "Late night = dim");
    EXPECT_EQ(ReadTheme(*config, "Late night = dim"), Custom(24, 100));
    config.reset();
    const std::string before = store->ToText();
    EXPECT_FALSE(SaveThemeAs(*store, names, "two\nlines", Custom(24, 100)));
    EXPECT_FALSE(SaveThemeAs(*store, names, "", Custom(24, 100)));
    EXPECT_EQ(store->ToText(), before) << "a refused name writes nothing";
    EXPECT_EQ(names, std::vector<std::string>{"Late night = dim"});
}

TEST_F(ThemesTest, DamagedRecordsGiveTheDefaultsOfTheirKeys) {
    struct Case {
        const char* lines;
        Theme expected;
    };
    const Theme d;
    Theme big = d;
    big.FontFace = "Arial";
    const Case cases[] = {
        {"FontSize=0\r\nScrollDist=0\r\n", d},
        {"FontSize=5000\r\nScrollDist=-4\r\n", d},
        {"FontSize=abc\r\nFore=not a colour\r\nBG=$zz\r\n", d},
        {"Font=Arial\r\n", big}, // missing keys
        {"", d},                 // an empty record
    };
    for (const Case& c : cases) {
        IniFile config;
        config.LoadText(std::string("[Themes]\r\nCount=1\r\n1=T\r\n\r\n[Theme_T]\r\n") + c.lines);
        EXPECT_EQ(ReadTheme(config, "T"), c.expected) << c.lines;
    }
    IniFile listed;
    listed.LoadText("[Themes]\r\nCount=1\r\n1=Night\r\n");
    EXPECT_EQ(ReadTheme(listed, "Night"), d); // listed, but its record is missing
    EXPECT_EQ(ReadTheme(listed, "Unknown"), d);
    EXPECT_TRUE(ViewerValuesProblem(0, 150));
    EXPECT_TRUE(ViewerValuesProblem(5000, 150));
    EXPECT_TRUE(ViewerValuesProblem(32, 0));
    EXPECT_FALSE(ViewerValuesProblem(32, 150));
}

// The window changes its configuration in memory and saves it behind its back: a file
// that cannot be written is reported by the save and stays as it was.
TEST_F(ThemesTest, AFileThatCannotBeWrittenIsReportedAndKept) {
    WriteFile(path, "[Themes]\r\nCount=1\r\n1=Old\r\n");
    chmod(path.c_str(), 0444);
    BackgroundWriter writer;
    auto session = FileSession::Open(path, FileSession::Form::Plain, writer).value();
    std::vector<std::string> names{"Old"};
    session->Change(
        [&](IniFile& config) { ASSERT_TRUE(SaveThemeAs(config, names, "New", Custom(20, 90))); });
    session->Change([&](IniFile& config) { DeleteTheme(config, names, 0); });
    EXPECT_FALSE(session->Flush());
    EXPECT_EQ(names, std::vector<std::string>{"New"}) << "the reader goes on with what it changed";
    EXPECT_EQ(ReadFile(path), "[Themes]\r\nCount=1\r\n1=Old\r\n");
    chmod(path.c_str(), 0644);
}

TEST(Themes, ApplyingChangesTheViewerFieldsOnly) {
    ReaderOptions options;
    options.ShowHeader = false;
    options.CullCount = 7;
    const Theme night = ShippedThemes().front().second;
    ApplyTheme(night, options);
    EXPECT_EQ(ThemeFromOptions(options), night);
    EXPECT_FALSE(options.ShowHeader);
    EXPECT_EQ(options.CullCount, 7);
}
