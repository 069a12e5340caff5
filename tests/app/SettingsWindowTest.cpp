// The settings dialog, the themes and the colour picker, driven through the real window.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ReaderFixture.h"
#include "app/settings/ColorPickerDialog.h"
#include "app/settings/SettingsDialog.h"
#include "app/viewer/PagePanel.h"
#include "core/document/HeaderFooter.h"
#include "core/platform/FileLock.h"

using namespace vlmtest;

namespace {
// Runs `work` on the modal dialog that opens next, from the dialog's own loop.
template <class Dialog> void WithNextModal(std::function<void(Dialog&)> work) {
    QTimer::singleShot(0, [work] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        work(*dialog);
    });
}

template <class T> T* In(QWidget& dialog, const char* name) {
    T* found = dialog.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}
void RunTool(QWidget& dialog, const char* action) {
    In<QAction>(dialog, action)->trigger();
}

// A book whose sections are long enough to scroll.
std::string LongBook() {
    std::string words;
    for (int i = 0; i < 600; ++i)
        words += "lorem ipsum dolor sit amet ";
    return BookText("Saga", 3, words);
}

QStringList Captions(QMenu* menu) {
    QStringList captions;
    for (QAction* item : menu->actions())
        captions << item->text();
    return captions;
}

std::string Said(const RecordingDialogs& record) {
    std::string said;
    for (const auto& warning : record.warnings)
        said += warning.title + ": " + warning.message + "\n";
    return said;
}
} // namespace

TEST_F(ReaderFixture, SettingsOkWritesTheFileAndAppliesEverythingAtOnce) {
    const std::string saga = Book("Saga.vlm", LongBook());
    const std::string notes = Book("Notes.stxt", BookText("Notes", 2));
    auto& w = StartWindow({QString::fromStdString(saga)});
    auto* view = Find<vlmapp::PageView>("htmPreview");
    view->SetScrollPosition(400);
    ASSERT_EQ(ScrollPosition(), 400);
    EXPECT_TRUE(Find<QAction>("actFileSettings")->isEnabled());
    const std::string otherLibrary = dir.File("Other.vlmLIB");
    dialogs.chosenFiles = {QString::fromStdString(notes)};
    dialogs.record.answers = {true}; // clearing the recent files
    w.Settings().ChangeOptions(
        [](vlm::ReaderOptions& o) { o.FooterCenter = vlm::kItemPercentRead; });

    WithNextModal<vlmapp::SettingsDialog>([&](vlmapp::SettingsDialog& d) {
        // General.
        In<QCheckBox>(d, "chkSHOWTOC")->setChecked(false);
        // Viewer: font size, the background through the picker, the header's left text.
        d.ShowPage(1);
        In<QSpinBox>(d, "seFontSize")->setValue(20);
        In<QCheckBox>(d, "chkAutoScroll")->setChecked(true);
        In<QSpinBox>(d, "seAutoScrollInt")->setValue(100); // below the least interval: held at 250
        In<QComboBox>(d, "cboHeaderLeft")->setCurrentIndex(vlm::kItemAuthor);
        // Every item the bars can show is offered, and the stored one is shown.
        EXPECT_EQ(In<QComboBox>(d, "cboFooterCenter")->currentText(), "Percentage Read");
        ASSERT_EQ(In<QComboBox>(d, "cboFooterRight")->count(), vlm::kHeaderItemCount);
        In<QComboBox>(d, "cboFooterRight")->setCurrentIndex(vlm::kItemTimeLeft);
        WithNextModal<vlmapp::ColorPickerDialog>([](vlmapp::ColorPickerDialog& picker) {
            In<QSlider>(picker, "tbRED")->setValue(0);
            In<QSlider>(picker, "tbGreen")->setValue(0);
            In<QSlider>(picker, "tbBlue")->setValue(128);
            picker.accept();
        });
        In<vlmapp::ColorButton>(d, "pnlBG")->click();
        EXPECT_EQ(In<vlmapp::ColorButton>(d, "pnlBG")->Color(), vlm::clNavy);
        In<QSpinBox>(d, "seFontSize")->setValue(20);
        // Files and Directories, the recent files, the favourites.
        In<QLineEdit>(d, "feLibrary")->setText(QString::fromStdString(otherLibrary));
        RunTool(d, "ToolButton9");
        RunTool(d, "ToolButton15");
        d.accept();
    });
    Trigger("actFileSettings");

    // The configuration file.
    EXPECT_EQ(ConfigValue("Options", "FontSize"), "20");
    EXPECT_EQ(ConfigValue("Options", "BG"), "clNavy");
    EXPECT_EQ(ConfigValue("Options", "ShowTOC"), "0");
    EXPECT_EQ(ConfigValue("Options", "HeaderLeft"), "1");
    EXPECT_EQ(ConfigValue("Options", "FooterCenter"), "12");
    EXPECT_EQ(ConfigValue("Options", "FooterRight"), "13");
    EXPECT_EQ(ConfigValue("Options", "ASInterval"), "250");
    EXPECT_EQ(ConfigValue("Options", "AutoScroll"), "1");
    EXPECT_EQ(ConfigValue("Options", "LibraryFile"), otherLibrary);
    EXPECT_EQ(ConfigValue("Options", "LastFile"), saga);
    EXPECT_EQ(ConfigValue("FileMRU", "Count"), "0");
    EXPECT_EQ(ConfigValue("FileFav", "1"), notes);

    // The window: the page again with the new font and colours, still at its place (a
    // smaller font makes the page shorter, so the place is nearer its top in pixels; the
    // wider page without the contents panel moves it a little more).
    EXPECT_EQ(view->document()->defaultFont().pixelSize(), 20);
    EXPECT_EQ(view->palette().color(QPalette::Base), QColor(0, 0, 128));
    EXPECT_GT(ScrollPosition(), 0);
    EXPECT_LT(ScrollPosition(), 400);
    EXPECT_EQ(Text("stHeaderLeft"), "Tess Oakes");
    EXPECT_FALSE(Find<QWidget>("pnlTOC")->isVisible());
    EXPECT_FALSE(Find<QAction>("actnavTOC")->isChecked());
    EXPECT_TRUE(w.IsAutoScrolling());
    EXPECT_EQ(w.Settings().FavoriteFiles(), std::vector<std::string>{notes});
    QTRY_COMPARE(QString::fromStdString(w.Library().libraryFile),
                 QString::fromStdString(otherLibrary));
}

TEST_F(ReaderFixture, SettingsCancelAndRefusedValuesChangeNothing) {
    const std::string saga = Book("Saga.vlm", LongBook());
    auto& w = StartWindow({QString::fromStdString(saga)});
    w.close();
    window.reset();
    auto& again = StartWindow({QString::fromStdString(saga)});
    // Cancel resumes automatic scrolling.
    again.Settings().ChangeOptions([](vlm::ReaderOptions& o) { o.AutoScroll = true; });
    again.FlushSaves(); // the configuration file as the window keeps it
    const std::string before = ReadFile(folders.configFile);
    const vlm::ReaderOptions options = again.Settings().Options();
    dialogs.record.warnings.clear(); // what the start said

    // Values the reader cannot use are refused with a reason; the dialog stays open.
    WithNextModal<vlmapp::SettingsDialog>([&](vlmapp::SettingsDialog& d) {
        In<QSpinBox>(d, "seFontSize")->setValue(0);
        d.accept();
        EXPECT_TRUE(d.isVisible());
        In<QSpinBox>(d, "seFontSize")->setValue(5000);
        d.accept();
        EXPECT_TRUE(d.isVisible());
        In<QCheckBox>(d, "chkShowLibrary")->setChecked(false);
        In<QSpinBox>(d, "seScrollDist")->setValue(0);
        d.reject();
    });
    Trigger("actFileSettings");
    ASSERT_EQ(dialogs.record.warnings.size(), 2u) << Said(dialogs.record);
    EXPECT_NE(dialogs.record.warnings[0].message.find("font size"), std::string::npos);
    again.FlushSaves();
    EXPECT_EQ(ReadFile(folders.configFile), before);
    EXPECT_EQ(again.Settings().Options().FontSize, options.FontSize);
    EXPECT_EQ(again.Settings().Options().ShowLibrary, options.ShowLibrary);
    EXPECT_TRUE(again.IsAutoScrolling());

    // A configuration file that cannot be written is reported and stays whole.
    chmod(folders.configFile.c_str(), 0444);
    WithNextModal<vlmapp::SettingsDialog>([&](vlmapp::SettingsDialog& d) {
        In<QSpinBox>(d, "seFontSize")->setValue(24);
        d.accept();
    });
    Trigger("actFileSettings");
    again.FlushSaves(); // the save behind the window fails, and says so
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.Warned("could not be saved"); }, 10000));
    EXPECT_EQ(ReadFile(folders.configFile), before);
    EXPECT_EQ(Find<vlmapp::PageView>("htmPreview")->document()->defaultFont().pixelSize(),
              24); // still applied
    chmod(folders.configFile.c_str(), 0644);
}

TEST_F(ReaderFixture, ThemesCreatedAppliedOverwrittenAndDeleted) {
    const std::string saga = Book("Saga.vlm", LongBook());
    auto& w = StartWindow({QString::fromStdString(saga)});
    auto* view = Find<vlmapp::PageView>("htmPreview");
    auto* menu = Find<QMenu>("popTheme");
    EXPECT_TRUE(Find<QToolButton>("btnThemeSelector")->isEnabled());

    // Nothing stored: the shipped themes are offered and applied like any other.
    emit menu->aboutToShow();
    ASSERT_EQ(Captions(menu), (QStringList{"Night", "Sepia"}));
    view->SetScrollPosition(300);
    menu->actions().first()->trigger();
    const QColor night = view->palette().color(QPalette::Base);
    EXPECT_LT(night.lightness(), 40);
    EXPECT_GT(view->palette().color(QPalette::Text).lightness(), 200);
    EXPECT_NEAR(ScrollPosition(), 300, 40); // the same fonts: the same line at the top
    const double place = view->ScrollFraction();

    // Saved from the dialog; Cancel keeps it.
    dialogs.inputs = {"Dusk"};
    WithNextModal<vlmapp::SettingsDialog>([&](vlmapp::SettingsDialog& d) {
        In<QSpinBox>(d, "seFontSize")->setValue(22);
        In<QSpinBox>(d, "seScrollDist")->setValue(90);
        RunTool(d, "ToolButton10");
        EXPECT_EQ(In<QComboBox>(d, "cboSelector")->count(), 3);
        d.reject();
    });
    Trigger("actFileSettings");
    EXPECT_EQ(ConfigValue("Theme_Dusk", "FontSize"), "22");
    EXPECT_EQ(w.Settings().Options().FontSize, 32); // Cancel: the live options are untouched

    // Applied from the reader's menu: the page at once, at the same place.
    emit Find<vlmapp::PagePanel>("pnlReader")->ContextMenuRequested(QPoint(0, 0));
    auto* readerThemes = Find<QMenu>("mnuThemes");
    Find<QMenu>("popReader")->hide();
    ASSERT_EQ(Captions(readerThemes), (QStringList{"Dusk", "Night", "Sepia"}));
    EXPECT_TRUE(readerThemes->isEnabled());
    readerThemes->actions().first()->trigger();
    EXPECT_EQ(view->document()->defaultFont().pixelSize(), 22);
    EXPECT_EQ(view->ScrollStep(), 90);
    EXPECT_EQ(view->palette().color(QPalette::Base), night); // the colours came with the dialog
    EXPECT_NEAR(view->ScrollFraction(), place, 0.005);

    // Overwritten, then deleted after the question.
    dialogs.record.answers = {true};
    WithNextModal<vlmapp::SettingsDialog>([&](vlmapp::SettingsDialog& d) {
        auto* selector = In<QComboBox>(d, "cboSelector");
        selector->setCurrentIndex(selector->findText("Dusk"));
        d.LoadSelectedTheme();
        EXPECT_EQ(In<QSpinBox>(d, "seScrollDist")->value(), 90);
        In<QSpinBox>(d, "seFontSize")->setValue(26);
        RunTool(d, "ToolButton11");
        EXPECT_EQ(ConfigValue("Theme_Dusk", "FontSize"), "26");
        selector->setCurrentIndex(selector->findText("Night"));
        RunTool(d, "ToolButton13");
        d.reject();
    });
    Trigger("actFileSettings");
    EXPECT_EQ(dialogs.record.questions.back(),
              "Are you sure you with to delete the theme \"Night\"?");
    emit menu->aboutToShow();
    EXPECT_EQ(Captions(menu), (QStringList{"Dusk", "Sepia"}));
    w.FlushSaves();
    EXPECT_FALSE(vlm::OpenIniFile(folders.configFile).value()->SectionExists("Theme_Night"));

    // A damaged theme gives the defaults of its keys, never an unusable page.
    w.Configuration().Change([](vlm::IniFile& config) {
        config.WriteString("Theme_Dusk", "FontSize", "0");
        config.WriteString("Theme_Dusk", "BG", "not a colour");
    });
    emit menu->aboutToShow();
    menu->actions().first()->trigger();
    EXPECT_EQ(view->document()->defaultFont().pixelSize(), 32);
    EXPECT_EQ(view->palette().color(QPalette::Base), QColor(Qt::white));

    // With every theme deleted the reader's submenu says so by being disabled.
    w.Configuration().Change([](vlm::IniFile& config) { config.WriteList("Themes", {}); });
    emit Find<vlmapp::PagePanel>("pnlReader")->ContextMenuRequested(QPoint(0, 0));
    Find<QMenu>("popReader")->hide();
    EXPECT_TRUE(readerThemes->actions().isEmpty());
    EXPECT_FALSE(readerThemes->isEnabled());
}

TEST_F(ReaderFixture, ColourPickerSlidersTextsAndSavedColoursRoundTrip) {
    auto& w = StartWindow();
    const std::string cfg = folders.configFile;
    vlm::Color picked = vlm::clBlack;
    dialogs.inputs = {"Sky"};
    WithNextModal<vlmapp::ColorPickerDialog>([&](vlmapp::ColorPickerDialog& p) {
        EXPECT_EQ(In<QLineEdit>(p, "txtColor")->text(), "clNavy");
        EXPECT_EQ(In<QLineEdit>(p, "txtHTML")->text(), "#000080");
        In<QSlider>(p, "tbBlue")->setValue(0);
        In<QSlider>(p, "tbGreen")->setValue(128);
        EXPECT_EQ(In<QLineEdit>(p, "txtColor")->text(), "clGreen");
        EXPECT_EQ(In<QLineEdit>(p, "txtHTML")->text(), "#008000");
        // Orange from the common row into custom swatch 5 (right click).
        QTest::mouseClick(In<vlmapp::Swatch>(p, "shpCommon5"), Qt::LeftButton);
        QTest::mouseClick(In<vlmapp::Swatch>(p, "shpCust05"), Qt::RightButton);
        EXPECT_EQ(In<QLineEdit>(p, "txtColor")->text(), "$000080FF");
        p.SaveAs();
        // A transparent corner of the picture picks black.
        p.PickFromPicture(QPoint(0, 0));
        EXPECT_EQ(p.CurrentColor(), vlm::clBlack);
        p.reject();
    });
    picked = vlmapp::PickColor(vlm::clNavy, "Select Link Color", &w.Configuration(), dialogs,
                               window.get());
    EXPECT_EQ(picked, vlm::clNavy); // Cancel gives back the colour passed in
    EXPECT_EQ(ConfigValue("PickerColorsCustom", "05"), "$000080FF");
    EXPECT_EQ(ConfigValue("PickerColorsList", "1"), "Sky");
    EXPECT_EQ(ConfigValue("PickerColor_Sky", "Red"), "255");

    // The next picker shows the palette; the saved colour comes back exactly; OK takes it.
    WithNextModal<vlmapp::ColorPickerDialog>([&](vlmapp::ColorPickerDialog& p) {
        EXPECT_EQ(In<vlmapp::Swatch>(p, "shpCust05")->Color(), vlm::MakeColor(0x000080FF));
        auto* saved = In<QComboBox>(p, "cboSavedColors");
        ASSERT_EQ(saved->count(), 1);
        saved->setCurrentIndex(0);
        p.LoadSelected();
        EXPECT_EQ(In<QSlider>(p, "tbRED")->value(), 255);
        EXPECT_EQ(In<QSlider>(p, "tbGreen")->value(), 128);
        EXPECT_EQ(In<QSlider>(p, "tbBlue")->value(), 0);
        p.accept();
    });
    picked = vlmapp::PickColor(vlm::clWhite, "Select Link Color", &w.Configuration(), dialogs,
                               window.get());
    EXPECT_EQ(picked, vlm::MakeColor(0x000080FF));

    // With no configuration the picker works and keeps nothing.
    w.FlushSaves();
    const std::string before = ReadFile(cfg);
    WithNextModal<vlmapp::ColorPickerDialog>([&](vlmapp::ColorPickerDialog& p) {
        EXPECT_EQ(In<vlmapp::Swatch>(p, "shpCust05")->Color(), vlm::clBlue);
        QTest::mouseClick(In<vlmapp::Swatch>(p, "shpCust01"), Qt::RightButton);
        p.accept();
    });
    EXPECT_EQ(vlmapp::PickColor(vlm::clRed, "x", nullptr, dialogs, window.get()), vlm::clRed);
    w.FlushSaves();
    EXPECT_EQ(ReadFile(cfg), before);
}

TEST_F(ReaderFixture, OutOfRangeSettingsGiveDefaultsAndAUsableWindow) {
    vlm::CreateDataFolders(folders);
    WriteFile(folders.configFile,
              "[Options]\r\nFontSize=-5\r\nScrollDist=99999999\r\nASInterval=0\r\nBG="
              "zzz\r\nCullCount=-3\r\n\r\n"
              "[Themes]\r\nCount=2\r\n1=Ghost\r\n2=Half\r\n\r\n[Theme_Half]\r\nFontSize=5000\r\n");
    const std::string saga = Book("Saga.vlm", LongBook());
    auto& w = StartWindow({QString::fromStdString(saga)});
    const auto& o = w.Settings().Options();
    EXPECT_EQ(o.FontSize, 32);
    EXPECT_EQ(o.ScrollDist, 150);
    EXPECT_EQ(o.ASInterval, 250);
    EXPECT_EQ(o.BG, vlm::clWhite);
    EXPECT_EQ(o.CullCount, 30);
    auto* menu = Find<QMenu>("popTheme");
    emit menu->aboutToShow();
    ASSERT_EQ(Captions(menu), (QStringList{"Ghost", "Half"}));
    for (QAction* item : menu->actions()) {
        item->trigger();
        EXPECT_EQ(Find<vlmapp::PageView>("htmPreview")->document()->defaultFont().pixelSize(), 32);
    }
    // The dialog opens on these values and OK keeps them usable.
    dialogs.record.warnings.clear(); // what the start said
    WithNextModal<vlmapp::SettingsDialog>([](vlmapp::SettingsDialog& d) { d.accept(); });
    Trigger("actFileSettings");
    EXPECT_TRUE(dialogs.record.warnings.empty()) << Said(dialogs.record);
    EXPECT_EQ(ConfigValue("Options", "ASInterval"), "250");
}

// The configuration is held in memory from start to close: what the window changes in it
// shows at once in the menus and the settings dialog, and nothing that only reads it waits
// while another program holds the file for a change (a child process here: a read that
// waited for its lock would give up after ten seconds and show nothing).
TEST_F(ReaderFixture, TheConfigurationIsReadFromMemoryWhileAnotherProgramChangesIt) {
    const std::string saga = Book("Saga.vlm", BookText("Saga"));
    const std::string notes = Book("Notes.stxt", BookText("Notes", 2));
    auto& w = StartWindow({QString::fromStdString(saga)});
    w.FlushSaves();
    dialogs.record.warnings.clear(); // what the start said

    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        close(done[1]);
        auto lock = vlm::LockFileForChange(folders.configFile);
        if (lock) (void)!write(ready[1], "x", 1);
        char byte = 0;
        (void)!read(done[0], &byte, 1); // held until the test says it is done
        _exit(lock ? 0 : 3);
    }
    close(done[0]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);

    OpenBook(notes); // recorded among the recent files, in memory
    auto* recent = Find<QMenu>("popMRU");
    emit recent->aboutToShow();
    EXPECT_EQ(Captions(recent), (QStringList{"Notes.stxt", "Saga.vlm"}));
    auto* themes = Find<QMenu>("popTheme");
    emit themes->aboutToShow();
    EXPECT_EQ(Captions(themes), (QStringList{"Night", "Sepia"}));
    QStringList listed;
    WithNextModal<vlmapp::SettingsDialog>([&](vlmapp::SettingsDialog& d) {
        auto* list = In<QListWidget>(d, "lbMRU");
        for (int row = 0; row < list->count(); ++row)
            listed << list->item(row)->text();
        d.reject();
    });
    Trigger("actFileSettings");
    EXPECT_EQ(listed, (QStringList{QString::fromStdString(notes), QString::fromStdString(saga)}));
    EXPECT_TRUE(dialogs.record.warnings.empty()) << Said(dialogs.record);

    close(done[1]); // the other program is done; the window's save goes through
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(ConfigValue("FileMRU", "1"), notes);
    EXPECT_TRUE(dialogs.record.warnings.empty()) << Said(dialogs.record);
}

TEST_F(ReaderFixture, EverySettingChangeReachesTheFileWithoutAClose) {
    const std::string saga = Book("Saga.vlm", LongBook());
    auto& w = StartWindow({QString::fromStdString(saga)});
    const auto stored = [&](const char* section, const char* key) {
        auto config = vlm::ReadIniFile(folders.configFile);
        return config ? (*config)->ReadString(section, key, "") : std::string("unreadable");
    };
    const int size = w.Settings().Options().FontSize;
    Trigger("actTextBigger");
    Trigger("actnavTOC"); // the contents panel hidden
    Trigger("actFFavAdd");
    w.move(w.pos() + QPoint(7, 5));
    // Nothing closes the window: a crash now keeps all of it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return stored("Options", "FontSize") == std::to_string(size + 2); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored("Options", "ShowTOC") == "0"; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored("FileFav", "1") == saga; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return stored("Options", "WindowLeft") == std::to_string(w.geometry().left()); },
        10000));
}

TEST_F(ReaderFixture, NightAndSepiaColourTheWholeWindowAndWhiteBringsItsColoursBack) {
    const std::string saga = Book("Saga.vlm", LongBook());
    StartWindow({QString::fromStdString(saga)});
    const QPalette normal = QApplication::palette();
    auto* menu = Find<QMenu>("popTheme");
    emit menu->aboutToShow();
    // What the reader sees around the page: the contents list, the library's lists, the
    // menus and the bars.
    auto around = [&] {
        return std::vector<QWidget*>{Find("lvTOC"), Find("pnlLibrary"), Find<QMenu>("popTheme"),
                                     window->menuBar(), Find("pnlFooter")};
    };
    for (const auto& [theme, darkPanels] : {std::pair{"Night", true}, {"Sepia", false}}) {
        SCOPED_TRACE(theme);
        for (QAction* action : menu->actions())
            if (action->text() == theme) action->trigger();
        const QColor page = Find("htmPreview")->palette().color(QPalette::Base);
        ASSERT_NE(page, QColor(Qt::white));
        // The widgets take the application's palette from the event loop.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Find("lvTOC")->palette().color(QPalette::Base) == page; }));
        for (QWidget* widget : around()) {
            const QColor panel = widget->palette().color(QPalette::Window);
            EXPECT_LT(std::abs(panel.lightness() - page.lightness()), 30)
                << widget->objectName().toStdString();
            EXPECT_EQ(darkPanels, panel.lightness() < 100) << widget->objectName().toStdString();
        }
    }
    // White again (the settings dialog): the window's own colours come back.
    WithNextModal<vlmapp::SettingsDialog>([](vlmapp::SettingsDialog& d) {
        d.ShowPage(1);
        In<vlmapp::ColorButton>(d, "pnlBG")->SetColor(vlm::clWhite);
        In<vlmapp::ColorButton>(d, "pnlFore")->SetColor(vlm::clBlack);
        d.accept();
    });
    Trigger("actFileSettings");
    EXPECT_EQ(QApplication::palette(), normal);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return Find("lvTOC")->palette().color(QPalette::Base) == normal.color(QPalette::Base);
    }));
}
