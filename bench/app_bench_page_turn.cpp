// How long a page turn blocks the reader on a book of about 4 MB plain text: the Next
// action from trigger to the page on screen, and the parts it is made of (inflating,
// reading the store, building the page, showing it, compressing the document back and
// the library writes). Then the longest chapter of the King James Bible (Psalms 119, from
// Debian's bible-kjv) built and shown as built, and justified with soft hyphens.

#include <QAction>
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "BenchDialogs.h"
#include "BenchSupport.h"
#include "app/shell/MainWindow.h"
#include "app/viewer/PagePanel.h"
#include "app/viewer/PageView.h"
#include "core/document/Container.h"
#include "core/document/PageBuilder.h"
#include "core/document/Typesetting.h"
#include "core/ini/IniFactory.h"
#include "core/ini/IniFile.h"
#include "core/library/LibraryAdd.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/settings/Configuration.h"

namespace {
// Psalms 119 as an imported KJV holds it: a verse a line, its number in bold.
std::vector<std::string> Psalm119() {
    std::vector<std::string> verses;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("bible -f Ps119:1-Ps119:176 2>/dev/null", "r"),
                                               pclose);
    std::string text;
    char buffer[65536];
    for (std::size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        text.append(buffer, n);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = line.find(':'), space = line.find(' ');
        if (colon == std::string::npos || space == std::string::npos || space < colon) continue;
        verses.push_back("[B]" + line.substr(colon + 1, space - colon - 1) + "[/B] " +
                         line.substr(space + 1));
    }
    return verses;
}

// Built and shown, laid out whole and painted: as the page is built today, and justified
// with soft hyphens from the English patterns (loaded once, as the reader keeps them).
void PsalmPage(vlmapp::MainWindow& window, vlmapp::PagePanel& panel, int runs) {
    const std::vector<std::string> verses = Psalm119();
    if (verses.size() != 176) {
        std::printf("Psalms 119: bible-kjv is not installed\n");
        return;
    }
    auto* view = window.findChild<vlmapp::PageView*>("htmPreview");
    vlm::DocumentState state;
    state.DocumentPath = "/kjv.vlm";
    state.SectionList = {"Psalms 119"};
    state.CurrentSection = 0;
    const vlm::ReaderOptions options;
    const auto english = vlm::Hyphenator::ForLanguage("en");
    auto buildAndShow = [&](bool typeset) {
        std::vector<std::string> lines = verses, page;
        vlm::BuildSectionPage(lines, page, vlm::PageContext{state, options, {}, {}});
        std::string html = vlm::JoinPage(page);
        if (typeset) html = vlm::TypesetPage(std::move(html), {true, english.get()});
        panel.ShowPage(QString::fromStdString(html));
        (void)view->document()->size(); // laid out whole
        view->viewport()->repaint();
    };
    // Once each first (fonts, the layout's caches), then in turns, so that a machine
    // busy with something else weighs on both alike.
    buildAndShow(false);
    buildAndShow(true);
    std::vector<double> plainTimes, setTimes;
    for (int i = 0; i < runs; ++i) {
        plainTimes.push_back(vlmbench::MedianMs(1, [&] { buildAndShow(false); }));
        setTimes.push_back(vlmbench::MedianMs(1, [&] { buildAndShow(true); }));
    }
    std::sort(plainTimes.begin(), plainTimes.end());
    std::sort(setTimes.begin(), setTimes.end());
    const double plain = plainTimes[plainTimes.size() / 2];
    const double set = setTimes[setTimes.size() / 2];
    std::vector<std::string> lines = verses, page;
    vlm::BuildSectionPage(lines, page, vlm::PageContext{state, options, {}, {}});
    const std::string built = vlm::JoinPage(page);
    const double typesetOnly = vlmbench::MedianMs(runs, [&] {
        (void)vlm::TypesetPage(built, {true, english.get()});
    });
    std::printf("%-48s %9.1f ms\n", "Psalms 119: built and shown as built", plain);
    std::printf("%-48s %9.1f ms\n", "Psalms 119: justified, hyphenated (en)", set);
    std::printf("  %-46s %9.1f ms\n", "difference", set - plain);
    std::printf("  %-46s %9.1f ms\n", "of which justify + hyphenate the HTML", typesetOnly);
}
} // namespace

int main(int argc, char** argv) {
    vlm::ReturnLargeBlocksToTheSystem(); // as the reader's main does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string root = vlmbench::NewPrivateHome();
    if (root.empty()) return 1;
    QApplication app(argc, argv);

    const std::string plain = vlmbench::GenerateBook(1000, 650);
    const std::string book = root + "/Book.vlm";
    if (!vlm::WriteFileAtomically(book, vlm::DeflateDocument(plain).value())) return 1;
    std::printf("book: %zu bytes plain, %lld compressed, 1000 sections\n", plain.size(),
                static_cast<long long>(vlm::FileSizeOf(book)));

    vlmbench::QuietDialogs dialogs;
    const auto folders = vlm::LocateDataFolders(root + "/program", root + "/data");
    vlmapp::MainWindow window(dialogs, folders, {QString::fromStdString(book)});
    window.resize(1000, 800);
    window.show();
    (void)QTest::qWaitFor([&] { return window.Book().State().CurrentSection == 0; }, 30000);
    if (window.Book().State().CurrentSection != 0) return 1;
    QAction* next = window.findChild<QAction*>("actNavForward");
    auto* pagePanel = window.findChild<vlmapp::PagePanel*>("pnlReader");

    const int runs = 15;
    const double turn = vlmbench::MedianMs(runs, [&] { next->trigger(); });

    // The parts, on the same book and section size.
    std::string compressed = vlm::ReadWholeFile(book).value();
    std::string text;
    const double inflate = vlmbench::MedianMs(runs, [&] {
        compressed = vlm::ReadWholeFile(book).value();
        text = vlm::InflateDocument(compressed).value();
    });
    std::vector<std::string> lines;
    vlm::IniFile ini;
    const double read = vlmbench::MedianMs(runs, [&] {
        vlm::IniFile store;
        store.LoadText(text);
        lines.clear();
        store.ReadList("Section_Chapter 500", lines, "");
    });
    ini.LoadText(text);
    std::vector<std::string> page;
    const double build = vlmbench::MedianMs(runs, [&] {
        std::vector<std::string> copy = lines;
        page.clear();
        const vlm::PageContext context{
            window.Book().State(), window.Settings().Options(), vlm::CurrentPlaceholderFacts(), {}};
        vlm::BuildSectionPage(copy, page, context);
    });
    const QString html = QString::fromStdString(vlm::JoinPage(page));
    const double show = vlmbench::MedianMs(runs, [&] { pagePanel->ShowPage(html); });
    const std::string scratch = root + "/Scratch.vlm";
    const double deflate = vlmbench::MedianMs(5, [&] {
        const std::string packed = vlm::DeflateDocument(ini.ToText()).value();
        (void)vlm::InflateDocument(packed).value(); // the verification before replacing
        (void)vlm::WriteFileAtomically(scratch, packed);
    });
    // One item write made in one go: the library file parsed, changed and rewritten (synced).
    const auto writeItem = [&](std::string_view key, std::string_view value) -> vlm::Result<void> {
        auto store = vlm::OpenIniFile(window.Library().libraryFile);
        if (!store) return std::unexpected(store.error());
        if (auto set = vlm::SetLibraryItemValue(**store, window.Book().Path(), key, value,
                                                window.Library().libraryFile);
            !set)
            return set;
        return (*store)->UpdateFile();
    };
    if (auto probe = writeItem("LastPos", "0"); !probe)
        std::fprintf(stderr, "library write failed: %s\n", probe.error().message.c_str());
    std::printf("library file: %lld bytes\n",
                static_cast<long long>(vlm::FileSizeOf(window.Library().libraryFile)));
    const double library = vlmbench::MedianMs(5, [&] {
        (void)writeItem("LastRead", vlm::NowText());
        (void)writeItem("LastChapter", "Chapter 3");
        (void)writeItem("LastPos", "0");
    });

    std::printf("%-48s %9.1f ms\n", "Next: trigger to page shown (median)", turn);
    std::printf("  %-46s %9.1f ms\n", "read + inflate the document", inflate);
    std::printf("  %-46s %9.1f ms\n", "parse the store + read the section list", read);
    std::printf("  %-46s %9.1f ms\n", "build the page", build);
    std::printf("  %-46s %9.1f ms\n", "show the page in the viewer", show);
    std::printf("  %-46s %9.1f ms\n", "deflate level 9 + verify + write (synced)", deflate);
    std::printf("  %-46s %9.1f ms\n", "library: three item writes (synced)", library);
    PsalmPage(window, *pagePanel, runs);
    window.close();
    std::filesystem::remove_all(root);
    return 0;
}
