// Whether the window keeps answering while it opens a book of about 4.6 MB plain text
// (1,189 chapters, words counted): a 1 ms timer stands for the window's events, and the
// longest gap between two of its ticks from the open's start to the first chapter on
// screen is how long a click or a repaint would have waited. Reports the median over
// several opens, with the open's whole time for comparison.

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchDialogs.h"
#include "BenchSupport.h"
#include "app/shell/MainWindow.h"
#include "core/document/Container.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/settings/Configuration.h"

int main(int argc, char** argv) {
    vlm::ReturnLargeBlocksToTheSystem(); // as the reader's main does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string root = vlmbench::NewPrivateHome();
    if (root.empty()) return 1;
    QApplication app(argc, argv);

    const std::string small = root + "/Small.stxt";
    if (!vlm::WriteFileAtomically(small, vlmbench::GenerateBook(3, 50))) return 1;
    const std::string plain = vlmbench::GenerateBook(1189, 640);
    const std::string book = root + "/Book.vlm";
    if (!vlm::WriteFileAtomically(book, vlm::DeflateDocument(plain).value())) return 1;
    std::printf("book: %zu bytes plain, %lld compressed, 1189 sections\n", plain.size(),
                static_cast<long long>(vlm::FileSizeOf(book)));

    vlmbench::QuietDialogs dialogs;
    const auto folders = vlm::LocateDataFolders(root + "/program", root + "/data");
    vlmapp::MainWindow window(dialogs, folders, {QString::fromStdString(small)});
    window.resize(1000, 800);
    window.show();
    if (!QTest::qWaitFor([&] { return window.IsStarted(); }, 30000)) return 1;

    QElapsedTimer clock;
    qint64 lastTick = 0, longestGap = 0;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });

    std::vector<double> gaps, totals;
    const int runs = 7;
    for (int run = 0; run < runs; ++run) {
        // Every other open is the small book, so each open of the big one is a real one.
        window.LoadDocument(QString::fromStdString(small));
        (void)QTest::qWaitFor([&] { return !window.IsOpening(); }, 30000);
        QTest::qWait(50);
        clock.restart();
        lastTick = 0;
        longestGap = 0;
        probe.start();
        window.LoadDocument(QString::fromStdString(book));
        (void)QTest::qWaitFor([&] { return !window.IsOpening(); }, 60000);
        const qint64 total = clock.nsecsElapsed();
        probe.stop();
        if (window.Book().State().DocumentPath != book) {
            std::fprintf(stderr, "the book did not open\n");
            return 1;
        }
        longestGap = std::max(longestGap, total - lastTick);
        gaps.push_back(double(longestGap) / 1e6);
        totals.push_back(double(total) / 1e6);
    }
    std::sort(gaps.begin(), gaps.end());
    std::sort(totals.begin(), totals.end());
    std::printf("%-52s %8.1f ms (min %.1f, max %.1f)\n",
                "longest gap between window events (median)", gaps[runs / 2], gaps.front(),
                gaps.back());
    std::printf("%-52s %8.1f ms\n", "open to first chapter shown (median)", totals[runs / 2]);
    window.close();
    std::filesystem::remove_all(root);
    return 0;
}
