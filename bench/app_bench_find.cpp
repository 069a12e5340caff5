// Find in the book as the reader meets it, in the real window, on a generated book of
// 4.6 MB and 1,189 chapters: how soon the first hits show after a keystroke, and the
// longest the window's event loop waits while the book is indexed and searched (measured
// by a probe timer that should run every event loop turn).

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "BenchDialogs.h"
#include "BenchSupport.h"
#include "app/shell/MainWindow.h"
#include "core/document/Container.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/settings/Configuration.h"

namespace {
// The longest gap between two turns of the event loop while it runs.
class StallProbe {
public:
    StallProbe() {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0) m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void Start() {
        m_longest = 0;
        m_last = -1;
        m_clock.start();
        m_timer.start();
    }
    double LongestMs() const { return double(m_longest) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1, m_longest = 0;
};
} // namespace

int main(int argc, char** argv) {
    vlm::ReturnLargeBlocksToTheSystem(); // as the reader's main does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string root = vlmbench::NewPrivateHome();
    if (root.empty()) return 1;
    QApplication app(argc, argv);

    const std::string plain = vlmbench::GenerateBook(1189, 630);
    const std::string book = root + "/Book.vlm";
    if (!vlm::WriteFileAtomically(book, vlm::DeflateDocument(plain).value())) return 1;
    std::printf("book: %.2f MB plain, 1189 chapters\n", double(plain.size()) / 1e6);

    vlmbench::QuietDialogs dialogs;
    const auto folders = vlm::LocateDataFolders(root + "/program", root + "/data");
    vlmapp::MainWindow window(dialogs, folders, {QString::fromStdString(book)});
    window.resize(1000, 800);
    StallProbe probe;
    window.show();
    if (!QTest::qWaitFor([&] { return window.Book().State().CurrentSection == 0; }, 60000))
        return 1;

    // Typed at once, while the book is still being indexed.
    window.findChild<QAction*>("actFind")->trigger();
    auto* query = window.findChild<QLineEdit*>("findText");
    auto* hits = window.findChild<QListWidget*>("findResults");
    auto* count = window.findChild<QLabel*>("findCount");
    auto type = [&](const char* text, double& firstMs, double& stallMs, double& allMs) {
        query->clear();
        QApplication::processEvents();
        probe.Start();
        QApplication::processEvents(); // the probe's first tick, so the keystroke's own work counts
        QElapsedTimer clock;
        clock.start();
        query->setText(text);
        while (hits->count() == 0 && !count->text().startsWith("Not") && clock.elapsed() < 20000)
            QApplication::processEvents();
        firstMs = double(clock.nsecsElapsed()) / 1e6;
        while (count->text().contains("so far") && clock.elapsed() < 20000)
            QApplication::processEvents();
        allMs = double(clock.nsecsElapsed()) / 1e6;
        QApplication::processEvents();
        stallMs = probe.LongestMs();
    };
    double first = 0, stall = 0, all = 0;
    const bool indexedBefore = window.Book().Index() && window.Book().Index()->IsComplete();
    type("storm rose", first, stall, all);
    std::printf("%-50s first hits %6.2f ms, all %7.2f ms, longest stall %5.2f ms%s\n",
                "\"storm rose\" typed right after the open", first, all, stall,
                indexedBefore ? " (index was already complete)" : "");

    struct Query {
        const char* label;
        const char* text;
    } queries[] = {
        {"\"harbour\" (very common, 2,000 hits shown)", "harbour"},
        {"\"storm rose\" (a phrase)", "storm rose"},
        {"\"keeper walked along\"", "keeper walked along"},
        {"\"zebra\" (in no chapter)", "zebra"},
    };
    for (const auto& q : queries) {
        std::vector<double> firsts, stalls, alls;
        for (int i = 0; i < 5; ++i) {
            type(q.text, first, stall, all);
            firsts.push_back(first);
            stalls.push_back(stall);
            alls.push_back(all);
        }
        std::sort(firsts.begin(), firsts.end());
        std::sort(alls.begin(), alls.end());
        std::printf("%-50s first hits %6.2f ms, all %7.2f ms, longest stall %5.2f ms (medians; "
                    "worst stall)\n",
                    q.label, firsts[2], alls[2], *std::max_element(stalls.begin(), stalls.end()));
    }

    // Going to a hit in another chapter: the chapter shown, the words marked.
    type("keeper walked along", first, stall, all);
    const int last = hits->count() - 1;
    const double go = vlmbench::MedianMs(9,
                                         [&] {
                                             hits->setCurrentRow(last);
                                             emit hits->itemActivated(hits->item(last));
                                             hits->setCurrentRow(0);
                                             emit hits->itemActivated(hits->item(0));
                                         }) /
                      2;
    std::printf("%-50s %6.2f ms\n", "go to a hit (chapter shown, hit marked)", go);
    window.close();
    std::filesystem::remove_all(root);
    return 0;
}
