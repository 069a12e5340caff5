// The library folder watched by the reader window: a folder of 5,000 documents (by
// default) in 10 subfolders, taken into an empty library at start; the same folder at the
// next start, when every document is listed already; and 100 documents saved into it while
// the reader runs.
//
//   bench_library_folder [DOCUMENTS]
//
// "Blocked" is the longest time the window's event loop did not come round meanwhile:
// what the user feels as a frozen window.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchDialogs.h"
#include "BenchSupport.h"
#include "app/shell/MainWindow.h"
#include "core/document/Container.h"
#include "core/platform/FileIo.h"
#include "core/settings/Configuration.h"

namespace {
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The longest gap between two turns of the event loop while `done` is not yet true.
std::pair<double, double> WaitWatching(const std::function<bool()>& done) {
    QElapsedTimer since;
    double longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, since.nsecsElapsed() / 1e6);
        since.restart();
    });
    const auto start = Clock::now();
    since.start();
    tick.start();
    while (!done() && MsSince(start) < 300000)
        QTest::qWait(1);
    return {longest, MsSince(start)};
}

void WriteDocuments(const std::string& folder, int first, int count) {
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (int i = first; i < first + count; ++i) {
        const std::string sub = folder + "/shelf" + std::to_string(i / 500);
        std::filesystem::create_directories(sub);
        const std::string path = sub + "/book" + std::to_string(i) + ".vlm";
        if (!vlm::WriteFileAtomically(
                path, vlm::DeflateDocument(vlmbench::GenerateBook(3, 200, unsigned(i))).value()))
            std::abort();
        std::filesystem::last_write_time(path, old);
    }
}
} // namespace

int main(int argc, char** argv) {
    const int documents = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const std::string root = vlmbench::NewPrivateHome();
    if (root.empty()) return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto folders = vlm::LocateDataFolders(root + "/program", root + "/data");
    const std::string lib = folders.libraryFolder;
    std::printf("writing %d documents into %s ...\n", documents, lib.c_str());
    std::fflush(stdout);
    WriteDocuments(lib, 0, documents);

    QApplication app(argc, argv);
    vlmbench::QuietDialogs dialogs;
    const auto runWindow = [&](const char* what, int expected, int addWhileRunning) {
        vlmapp::MainWindow window(dialogs, folders, {});
        window.resize(1200, 900);
        window.show();
        const auto [blocked, whole] = WaitWatching([&] {
            return window.IsStarted() && int(window.Library().rows.size()) >= expected &&
                   !window.IsLibraryWorking();
        });
        std::printf("%-58s %9.1f ms  window blocked at most %.1f ms\n", what, whole, blocked);
        // The scan of the folder goes on behind a listed library: three seconds more.
        const auto settled = Clock::now();
        const auto [afterBlocked, after] = WaitWatching([&] { return MsSince(settled) > 3000; });
        (void)after;
        std::printf("%-58s %9s     window blocked at most %.1f ms\n", "  the 3 s after that", "",
                    afterBlocked);
        if (addWhileRunning > 0) {
            const auto start = Clock::now();
            WriteDocuments(lib + "/later", documents, addWhileRunning);
            const double written = MsSince(start);
            const auto [laterBlocked, laterWhole] = WaitWatching([&] {
                return int(window.Library().rows.size()) >= expected + addWhileRunning &&
                       !window.IsLibraryWorking();
            });
            std::printf("%-58s %9.1f ms  window blocked at most %.1f ms\n",
                        "100 documents saved while it runs: listed after", laterWhole + written,
                        laterBlocked);
        }
        window.close();
    };
    runWindow("first start, empty library: every document listed after", documents, 100);
    runWindow("next start, all listed: start and scan done after", documents + 100, 0);
    std::filesystem::remove_all(root);
    return 0;
}
