// What highlights cost: showing a chapter that has 100 of them against the same chapter
// without any (the page built, shown, its marks drawn and painted; the processor time of
// the window's thread), and exporting 1,000 highlights as Markdown, HTML and JSON (placed
// in their chapters, then written out; wall time).

#include <QAction>
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <ctime>

#include "BenchDialogs.h"
#include "BenchSupport.h"
#include "app/shell/MainWindow.h"
#include "app/viewer/PageView.h"
#include "core/document/Container.h"
#include "core/document/FileSession.h"
#include "core/document/SectionText.h"
#include "core/highlights/HighlightExport.h"
#include "core/highlights/Highlights.h"
#include "core/ini/IniFile.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/settings/Configuration.h"

namespace {
// `count` highlights spread evenly over chapter `name` of `ini`: two or three words each.
std::vector<vlm::Highlight> Spread(const vlm::IniFile& ini, const std::string& name, int count) {
    const std::string text = vlm::SectionText(ini, name);
    std::vector<vlm::Highlight> made;
    for (int i = 0; i < count; ++i) {
        // From an even share of the way on, the first words that do not cross a line.
        std::size_t at = text.size() * std::size_t(i) / std::size_t(count), end = 0;
        for (;;) {
            at = text.find(' ', at + 1);
            if (at == std::string::npos) break;
            end = at + 1;
            for (int words = 0; words < 2 + i % 2 && end != std::string::npos; ++words)
                end = text.find(' ', end + 1);
            if (end != std::string::npos && text.find('\n', at + 1) > end) break;
        }
        if (at == std::string::npos || end == std::string::npos) break;
        ++at;
        const std::string quote = text.substr(at, end - at);
        auto h = vlm::MakeHighlight(text, name, quote, vlm::OccurrencesBefore(text, quote, at),
                                    vlm::kHighlightColours[i % 4], 1767225600 + i);
        if (!h) continue;
        h->note = i % 3 ? "" : "A note on \"" + quote + "\" <with> & such";
        made.push_back(*h);
    }
    return made;
}

// The window's thread's own processor time, in milliseconds: on a shared machine the
// time other programs take the processor away is not counted, as wall time would.
double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The time of showing the second chapter (from the first), the page painted.
double ShowChapterMs(vlmapp::MainWindow& window) {
    QAction* next = window.findChild<QAction*>("actNavForward");
    QAction* back = window.findChild<QAction*>("actNavBack");
    auto* view = window.findChild<vlmapp::PageView*>("htmPreview");
    back->trigger();
    const double start = ThreadMs();
    next->trigger();
    view->viewport()->repaint();
    return ThreadMs() - start;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    vlm::ReturnLargeBlocksToTheSystem();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string root = vlmbench::NewPrivateHome();
    if (root.empty()) return 1;
    QApplication app(argc, argv);

    const std::string plain = vlmbench::GenerateBook(20, 6000);
    vlm::IniFile ini;
    ini.LoadText(plain);
    vlm::WriteHighlights(ini, Spread(ini, "Chapter 2", 100));
    const std::string marked = root + "/Marked.vlm";
    if (!vlm::WriteFileAtomically(marked, vlm::DeflateDocument(ini.ToText()).value())) return 1;
    std::printf("chapter 2: %zu bytes of text, %zu highlights\n",
                vlm::SectionText(ini, "Chapter 2").size(), vlm::ReadHighlights(ini).size());

    vlmbench::QuietDialogs dialogs;
    // One window on the book with the highlights; shows with them and shows with the
    // list taken out of the open book's session (and put back), in turns, so the page,
    // the window and a busy machine are the same for both.
    const auto folders = vlm::LocateDataFolders(root + "/program", root + "/data");
    vlmapp::MainWindow window(dialogs, folders, {});
    window.resize(1000, 800);
    window.show();
    (void)QTest::qWaitFor([&] { return window.IsStarted(); }, 30000);
    window.LoadDocument(QString::fromStdString(marked));
    (void)QTest::qWaitFor([&] { return !window.IsOpening(); }, 30000);
    window.findChild<QAction*>("actNavForward")->trigger();
    vlm::FileSession* session = window.Book().Session();
    const std::vector<vlm::Highlight> hundred = vlm::ReadHighlights(session->Store());
    auto* view = window.findChild<vlmapp::PageView*>("htmPreview");
    std::vector<double> times[2];
    std::size_t marks = 0;
    for (int run = 0; run < 202; ++run) {
        const bool with = run % 2 == 0;
        session->Change([&](vlm::IniFile& store) {
            if (with)
                vlm::WriteHighlights(store, hundred);
            else
                store.EraseSection("Highlights");
        });
        window.FlushSaves(); // the writer's work is not timed in either
        times[with ? 1 : 0].push_back(ShowChapterMs(window));
        if (with) marks = view->Marks().size();
    }
    const double shown[2] = {Median(times[0]), Median(times[1])};
    window.close();

    // 1,000 highlights over the 20 chapters.
    std::vector<vlm::Highlight> thousand;
    for (int s = 1; s <= 20; ++s)
        for (vlm::Highlight& h : Spread(ini, "Chapter " + std::to_string(s), 50))
            thousand.push_back(std::move(h));
    vlm::WriteHighlights(ini, thousand);
    std::vector<std::string> sections;
    ini.ReadList("Sections", sections, "");
    std::size_t placedCount = 0;
    const auto exportMs = [&](vlm::ExportFormat format) {
        return vlmbench::MedianMs(5, [&] {
            const auto placed = vlm::PlaceHighlights(ini, sections);
            placedCount = placed.size();
            const std::string out = vlm::ExportHighlights(format, "Generated Book", placed);
            (void)vlm::WriteFileAtomically(root + "/export.out", out);
        });
    };
    const double md = exportMs(vlm::ExportFormat::Markdown);
    const double html = exportMs(vlm::ExportFormat::Html);
    const double json = exportMs(vlm::ExportFormat::Json);

    std::printf("%-58s %9.2f ms\n", "show chapter 2, no highlights (median, thread CPU)", shown[0]);
    std::printf("%-58s %9.2f ms\n", "show chapter 2, 100 highlights drawn (median, thread CPU)",
                shown[1]);
    std::printf("  %-56s %9.2f ms (target <= 2 ms; %zu marks on the page)\n",
                "added by the highlights", shown[1] - shown[0], marks);
    std::printf("%-58s %9.2f ms (target < 1000 ms)\n",
                ("export " + std::to_string(placedCount) + " highlights, Markdown").c_str(), md);
    std::printf("%-58s %9.2f ms\n", "  ... HTML", html);
    std::printf("%-58s %9.2f ms\n", "  ... JSON", json);
    std::filesystem::remove_all(root);
    return 0;
}
