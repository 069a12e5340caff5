// The reader window with a large library (50,000 items by default), driven as a user
// drives it: start-up, page turns on a book of about 4.6 MB, the search box, a click on a
// column header and on the index tree, a find in the book, adding 1,000 small documents,
// and the peak memory.
//
//   bench_library_window [ITEMS]
//
// "Blocks" is the longest time the window's event loop did not come round while the
// command ran: what the user feels as a frozen window.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchDialogs.h"
#include "BenchSupport.h"
#include "app/shell/MainWindow.h"
#include "core/document/Container.h"
#include "core/document/DocumentFiles.h"
#include "core/library/LibraryAdd.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/platform/PrivateFolder.h"
#include "core/settings/Configuration.h"

namespace {
// The process's peak resident memory so far, in MB (VmHWM).
double PeakMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

using Clock = std::chrono::steady_clock;
const Clock::time_point g_processStart = Clock::now();

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Watches the event loop: the longest gap between two turns of it while armed.
class Stalls : public QObject {
public:
    Stalls() {
        m_tick.setInterval(1);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            const double gap = m_since.nsecsElapsed() / 1e6;
            if (gap > m_longest) m_longest = gap;
            m_since.restart();
        });
    }
    void Arm() {
        m_longest = 0;
        m_since.start();
        m_tick.start();
    }
    double Disarm() {
        m_tick.stop();
        return m_longest;
    }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    double m_longest = 0;
};

// Runs `command` and lets the loop turn until `done`; returns the longest stall and the
// whole time.
std::pair<double, double> Measure(Stalls& stalls, const std::function<void()>& command,
                                  const std::function<bool()>& done) {
    stalls.Arm();
    const auto start = Clock::now();
    // The command runs from the event loop, as a click would, so its stall is seen.
    QTimer::singleShot(0, command);
    QTest::qWait(1);
    while (!done()) {
        QTest::qWait(1);
        if (MsSince(start) > 120000) {
            std::fprintf(stderr, "gave up waiting after two minutes\n");
            break;
        }
    }
    const double whole = MsSince(start);
    QTest::qWait(20);
    return {stalls.Disarm(), whole};
}
} // namespace

int main(int argc, char** argv) {
    // The data is made first, by this program; then it runs itself again on it, so the
    // start-up and the peak memory are the reader's alone.
    if (argc < 3 || std::string(argv[1]) != "--run") {
        const int items = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50000;
        char home[] = "/tmp/vlmbench-XXXXXX";
        if (!mkdtemp(home)) return 1;
        const std::string root = home;
        std::printf("generating %d items, a 4.6 MB book and 1,000 small documents in %s ...\n",
                    items, root.c_str());
        const auto folders = vlm::LocateDataFolders(root + "/program", root + "/data");
        std::filesystem::create_directories(folders.dataFolder);
        const std::string generated = vlmbench::GenerateLibrary(root + "/lib", items);
        std::filesystem::rename(generated, folders.libraryFile);
        const std::string plain = vlmbench::GenerateBook(1189, 650);
        if (!vlm::WriteFileAtomically(root + "/Book.vlm", vlm::DeflateDocument(plain).value()))
            return 1;
        std::filesystem::create_directories(root + "/new");
        for (int i = 0; i < 1000; ++i) {
            const std::string path = root + "/new/small" + std::to_string(i) + ".vlm";
            if (!vlm::WriteFileAtomically(
                    path,
                    vlm::DeflateDocument(vlmbench::GenerateBook(5, 300, unsigned(i))).value()))
                return 1;
        }
        std::printf("library file: %.1f MB\n\n",
                    double(std::filesystem::file_size(folders.libraryFile)) / 1e6);
        std::fflush(stdout);
        char run[] = "--run";
        char* again[] = {argv[0], run, home, nullptr};
        execv("/proc/self/exe", again);
        std::perror("execv");
        return 1;
    }
    const std::string root = argv[2];
    vlm::ReturnLargeBlocksToTheSystem(); // as the reader's main does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vlmbench::UsePrivateHome(root);
    const auto folders = vlm::LocateDataFolders(root + "/program", root + "/data");
    const std::string book = root + "/Book.vlm";
    QStringList toAdd;
    std::vector<std::string> toAddPaths;
    for (int i = 0; i < 1000; ++i) {
        const std::string path = root + "/new/small" + std::to_string(i) + ".vlm";
        toAdd << QString::fromStdString(path);
        toAddPaths.push_back(path);
    }

    QApplication app(argc, argv);
    vlmbench::QuietDialogs dialogs;
    // No reload of a last file and no copies into the library folder (the documents are
    // added where they are); yes to everything else the library asks.
    dialogs.answer = [](const std::string& question) {
        return question.find("reload") == std::string::npos &&
               question.find("Copy these") == std::string::npos;
    };
    Stalls stalls;
    const auto start = Clock::now();
    vlmapp::MainWindow window(dialogs, folders, {QString::fromStdString(book)});
    window.resize(1200, 900);
    window.show();
    double answers = -1;
    QTimer::singleShot(0, [&] { answers = MsSince(start); });
    while (answers < 0)
        QTest::qWait(1);
    while (!window.IsStarted() || window.Book().State().CurrentSection < 0)
        QTest::qWait(1);
    const double firstPage = MsSince(start);
    window.FlushSaves();
    const double peakStarted = PeakMb();

    // Page turns: the whole handler of Next.
    QAction* next = window.findChild<QAction*>("actNavForward");
    std::vector<double> turns;
    for (int i = 0; i < 15; ++i) {
        const auto t = Clock::now();
        next->trigger();
        turns.push_back(MsSince(t));
        QTest::qWait(5);
    }
    std::vector<double> sorted = turns;
    std::sort(sorted.begin(), sorted.end());
    // Reading on for three seconds, a turn every half second: the library is saved behind
    // the window meanwhile, and nothing of that may freeze it.
    int turnsLeft = 6;
    const auto [readingStall, readingWhole] = Measure(
        stalls, [&] {},
        [&] {
            static auto last = Clock::now();
            if (turnsLeft > 0 && MsSince(last) >= 500) {
                next->trigger();
                last = Clock::now();
                --turnsLeft;
            }
            return turnsLeft <= 0 && MsSince(last) > 1500;
        });
    (void)readingWhole;
    window.FlushSaves();
    const double peakRead = PeakMb();

    // The search box.
    auto* box = window.findChild<QLineEdit*>("txtSearch");
    const double search = vlmbench::MedianMs(5, [&] {
        box->setText("dragon");
        emit box->returnPressed();
    });
    // A click on a column header, alternating between two columns.
    auto* header = window.findChild<QTreeView*>("lvLibrary")->header();
    int column = 0;
    const double sort =
        vlmbench::MedianMs(6, [&] { emit header->sectionClicked(column++ % 2 == 0 ? 2 : 1); });
    // A click on a value of the index tree.
    auto* tree = window.findChild<QTreeWidget*>("tvQuick");
    QTreeWidgetItem* category = tree->topLevelItem(0)->child(0);
    const double index = vlmbench::MedianMs(5, [&] { emit tree->itemClicked(category, 0); });

    // Finding in the book: its text is built for the first search.
    window.findChild<QAction*>("actFind")->trigger();
    window.findChild<QLineEdit*>("findText")->setText("storm rose");
    auto* findCount = window.findChild<QLabel*>("findCount");
    if (!QTest::qWaitFor(
            [&] { return !findCount->text().isEmpty() && !findCount->text().contains("so far"); },
            20000))
        std::fprintf(stderr, "the find did not end within 20 s\n");
    const QString found = findCount->text();

    const double peakLooked = PeakMb();
    // Adding 1,000 small documents, against reading and counting them once.
    vlm::SilentDialogs silent;
    vlm::DocumentFiles files(*vlm::PrivateRuntimeFolder(), silent);
    const double floor = vlmbench::MedianMs(1, [&] {
        for (const auto& path : toAddPaths)
            if (!vlm::ReadDocumentRecord(path, vlm::RecordPurpose::Add, files)) std::abort();
    });
    dialogs.chosen = toAdd;
    auto* add = window.findChild<QAction*>("actLibraryAdd");
    const std::size_t before = window.Library().rows.size();
    const auto [addStall, addWhole] = Measure(
        stalls, [&] { add->trigger(); },
        [&] {
            std::fprintf(stderr, "\r%zu rows added, command %s   ",
                         window.Library().rows.size() - before,
                         add->isEnabled() ? "enabled" : "disabled");
            return window.Library().rows.size() >= before + 1000 && add->isEnabled();
        });
    window.FlushSaves();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-52s %9.1f ms\n", "start: window answers input", answers);
    std::printf("%-52s %9.1f ms\n", "start: library loaded and first page shown", firstPage);
    std::printf("%-52s %9.1f ms  (max %.1f ms)\n", "Next, whole handler (median of 15)", sorted[7],
                sorted.back());
    std::printf("%-52s %9.1f ms\n", "reading 3 s with saves: window blocked at most", readingStall);
    std::printf("%-52s %9.1f ms\n", "search box \"dragon\", any field (median)", search);
    std::printf("%-52s %9.1f ms\n", "header click re-sorts (median)", sort);
    std::printf("%-52s %9.1f ms\n", "index tree click shows results (median)", index);
    std::printf("%-52s %s\n", "find \"storm rose\" in the book", qPrintable(found));
    std::printf("%-52s %9.1f ms\n", "floor: read and count 1,000 small documents", floor);
    std::printf("%-52s %9.1f ms  %5.2fx floor, window blocked at most %.1f ms\n",
                "add 1,000 small documents", addWhole, addWhole / floor, addStall);
    std::printf("%-52s %9.1f MB\n", "peak memory (max RSS)", double(usage.ru_maxrss) / 1024.0);
    std::printf("  %-50s %9.1f MB\n", "by the end of the start (loaded, shown, saved)",
                peakStarted);
    std::printf("  %-50s %9.1f MB\n", "by the end of the page turns and reading", peakRead);
    std::printf("  %-50s %9.1f MB\n", "by the end of search, sort, index, book find", peakLooked);
    std::printf("(process start to window constructed: %.1f ms; the start figures above count from "
                "there)\n",
                std::chrono::duration<double, std::milli>(start - g_processStart).count());
    window.close();
    std::filesystem::remove_all(root);
    return 0;
}
