// The About box and the help, built as the reader builds them and read as a user reads
// them: the title, the details table, the pages behind the list, the help text.

#include <gtest/gtest.h>

#include <ostream>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <zlib.h>

#include "RunProcess.h"
#include "app/shell/AboutDialog.h"
#include "app/shell/HelpDialog.h"
#include "app/viewer/ViewerController.h"
#include "core/platform/OsFacts.h"

// Failures show the text, not its code units.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The version the installed program reports, asked of the real binary so that the box
// and `vlmreader --version` cannot drift apart.
QString ReaderVersion() {
    const auto result = vlmtest::RunProcess(VLMREADER_PATH, {"--version"}, "", 30);
    const QString out = QString::fromStdString(result.out);
    const QRegularExpressionMatch match = QRegularExpression("^vlmreader (\\S+)\\n$").match(out);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(match.hasMatch()) << out.toStdString();
    return match.captured(1);
}

// The details table as (property, value) rows, top to bottom.
QList<QPair<QString, QString>> DetailRows(const vlmapp::AboutDialog& dialog) {
    auto* table = dialog.findChild<QTableWidget*>("vlApp");
    EXPECT_NE(table, nullptr);
    QList<QPair<QString, QString>> rows;
    if (!table) return rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows.append({table->item(row, 0)->text(), table->item(row, 1)->text()});
    return rows;
}

QString ShownPageTitle(const vlmapp::AboutDialog& dialog) {
    auto* stack = dialog.findChild<QStackedWidget*>("nbAbout");
    auto* title = stack->currentWidget()->findChild<QLabel*>("lblPageTitle");
    return title ? title->text() : QString();
}

} // namespace

TEST(AboutDialog, TitleAndDetailsShowTheVersionTheReaderPrints) {
    const QString version = ReaderVersion();
    ASSERT_FALSE(version.isEmpty());
    vlmapp::AboutDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "About VLM/STXT Viewer Version " + version);

    const auto rows = DetailRows(dialog);
    QStringList properties;
    for (const auto& row : rows)
        properties << row.first;
    EXPECT_EQ(properties, QStringList({"Version", "Product Version", "Description", "Comments",
                                       "Copyright", "Current Username", "Computer Name",
                                       "Build Date", "Qt Version", "zlib Version"}));
    const QMap<QString, QString> expected = {
        {"Version", version},
        {"Product Version", version},
        {"Copyright", "© 2026 Quillbox"},
        {"Current Username", QString::fromStdString(vlm::CurrentUserName())},
        {"Computer Name", QString::fromStdString(vlm::ComputerName())},
        {"Qt Version", qVersion()},
        {"zlib Version", zlibVersion()},
    };
    for (const auto& [property, value] : rows) {
        if (expected.contains(property))
            EXPECT_EQ(value, expected[property]) << property.toStdString();
        else
            EXPECT_FALSE(value.isEmpty()) << property.toStdString();
    }
}

TEST(AboutDialog, ChoosingAnEntryShowsItsPage) {
    vlmapp::AboutDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* tree = dialog.findChild<QTreeWidget*>("tvAbout");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(ShownPageTitle(dialog), "   About VLM Reader");

    // Out of order and back to the first, so a page that only follows the previous one
    // or never returns would show.
    const struct {
        int entry;
        const char* text;
        const char* title;
    } clicks[] = {
        {2, "With Thanks", "   With Thanks To..."},
        {1, "Application Details", "   Application Details"},
        {3, "Links", "   Links"},
        {0, "About", "   About VLM Reader"},
    };
    for (const auto& click : clicks) {
        QTreeWidgetItem* item = tree->topLevelItem(click.entry);
        EXPECT_EQ(item->text(0), click.text);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
        EXPECT_EQ(ShownPageTitle(dialog), click.title) << click.text;
    }
}

TEST(AboutDialog, LinksOpenOnlyWhenClickedAndLeadToTheMakersSite) {
    vlmapp::AboutDialog dialog;
    auto* site = dialog.findChild<QLabel*>("lblWebsite");
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(site->text().contains(QString("href=\"%1\"").arg(vlmapp::MakerLinks::kWebsite)))
        << site->text().toStdString();
    // Every label with a link hands it to the browser itself; none is followed before.
    int links = 0;
    for (auto* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().contains("href=")) continue;
        ++links;
        EXPECT_TRUE(label->openExternalLinks()) << label->text().toStdString();
    }
    EXPECT_GE(links, 4) << "the three credits and the site";
}

TEST(AboutDialog, CopyTakesEverySelectedDetailInShownOrder) {
    vlmapp::AboutDialog dialog;
    auto* table = dialog.findChild<QTableWidget*>("vlApp");
    ASSERT_NE(table, nullptr);
    const auto rows = DetailRows(dialog);
    QApplication::clipboard()->clear();

    // Selected bottom-up and across rows: the copy still reads top-down, a row per line.
    table->setCurrentCell(8, 1, QItemSelectionModel::ClearAndSelect);
    table->setCurrentCell(0, 0, QItemSelectionModel::Select);
    table->setCurrentCell(0, 1, QItemSelectionModel::Select);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              "Version\t" + rows[0].second + "\n" + rows[8].second);

    table->setCurrentCell(6, 1, QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), rows[6].second);
}

TEST(HelpDialog, NamesTheGivenFilesAndTheKeys) {
    // Characters that mean something in rich text must come through as typed.
    const QString config = "/home/a&b/<data>/VLMReader.cfg";
    const QString library = "/home/a&b/<data>/VLMReader.vlmlib";
    const QString work = "/run/user/1000/vlmreader/";
    vlmapp::HelpDialog dialog(config, library, work);
    EXPECT_EQ(dialog.windowTitle(), "VLMReader Help");
    auto* text = dialog.findChild<QTextBrowser*>("txtHelp");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    const QString plain = text->toPlainText();
    for (const QString& path : {config, library, work})
        EXPECT_TRUE(plain.contains(path)) << path.toStdString();
    // Whole keys: "Ctrl+F" inside "Ctrl+F3" does not count.
    for (const char* key : {"F2", "F5", "F8", "Ctrl+F", "Ctrl+R", "F1", "B", "N"}) {
        const QRegularExpression whole("(^|\\s)" + QRegularExpression::escape(key) + "(\\s|$)");
        EXPECT_TRUE(plain.contains(whole)) << key;
    }
}
