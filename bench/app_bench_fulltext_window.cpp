// The reader window while it indexes the text of a whole library behind it: how long its
// event loop takes to answer, the frame time a user feels.
//
//   bench_fulltext_window [BOOKS] [--kb N]      (1,000 books of about 420 KB by default)
//
// A thread of the benchmark asks the window's loop a question every 5 ms (a call posted to
// it, stamped with the time it was posted) and the loop's answer time is the time until the
// call runs. The figures cover the indexing from the moment the window has started until
// the text index is up to date.

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchDialogs.h"
#include "BenchSupport.h"
#include "FullTextBooks.h"
#include "app/fulltext/FullTextController.h"
#include "app/shell/MainWindow.h"
#include "core/document/Container.h"
#include "core/platform/FileIo.h"
#include "core/settings/Configuration.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

} // namespace

int main(int argc, char** argv) {
    int books = 1000;
    int kb = 420;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--kb" && i + 1 < argc)
            kb = std::max(1, std::atoi(argv[++i]));
        else
            books = std::max(1, std::atoi(argv[i]));
    }
    const std::string root = vlmbench::NewPrivateHome();
    if (root.empty()) return 1;
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1); // the index, private too
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto folders = vlm::LocateDataFolders(root + "/program", root + "/data");
    const std::string libraryFolder = std::filesystem::path(folders.libraryFile).parent_path();
    std::filesystem::create_directories(libraryFolder + "/books");

    std::printf("generating %d books of ~%d KB in %s ...\n", books, kb, root.c_str());
    std::fflush(stdout);
    vlmbench::WordSource words(42);
    std::size_t textBytes = 0;
    std::string library = "[Contents]\r\nCount=" + std::to_string(books) + "\r\n";
    std::string items;
    for (int b = 0; b < books; ++b) {
        const std::string key = "books/book" + std::to_string(b) + ".vlm";
        library += std::to_string(b + 1) + "=" + key + "\r\n";
        items += "\r\n[Item_" + key + "]\r\nTitle=Book " + std::to_string(b) + "\r\n";
        const std::string text =
            vlmbench::MakeBook(words, b, static_cast<std::size_t>(kb) * 1024, textBytes);
        if (!vlm::WriteFileAtomically(libraryFolder + "/" + key,
                                      vlm::DeflateDocument(text, vlm::kFastCompression).value()))
            return 1;
    }
    if (!vlm::WriteFileAtomically(folders.libraryFile, library + items)) return 1;
    std::printf("text: %.1f MB\n", double(textBytes) / 1e6);

    QApplication app(argc, argv);
    vlmbench::QuietDialogs dialogs;
    const auto start = Clock::now();
    vlmapp::MainWindow window(dialogs, folders, {});
    window.resize(1200, 900);
    window.show();
    auto* fullText = window.findChild<vlmapp::FullTextController*>("fullTextSearch");
    if (!fullText) return 1;
    bool indexed = false;
    QString lastStatus;
    QObject::connect(fullText, &vlmapp::FullTextController::IndexUpdated, [&] { indexed = true; });
    QObject::connect(fullText, &vlmapp::FullTextController::StatusChanged,
                     [&](const QString& status) { lastStatus = status; });

    while (!window.IsStarted())
        QTest::qWait(1);
    const double started = Ms(Clock::now() - start);

    // The prober: a call posted every 5 ms, its answer time taken when it runs.
    std::mutex mutex;
    std::vector<double> answers;
    std::atomic<bool> probing = true;
    std::thread prober([&] {
        auto next = Clock::now();
        while (probing) {
            next += std::chrono::milliseconds(5);
            std::this_thread::sleep_until(next);
            const auto posted = Clock::now();
            QMetaObject::invokeMethod(
                &window,
                [&, posted] {
                    std::lock_guard lock(mutex);
                    answers.push_back(Ms(Clock::now() - posted));
                },
                Qt::QueuedConnection);
        }
    });
    while (!indexed && Ms(Clock::now() - start) < 30 * 60 * 1000.0)
        QTest::qWait(1);
    const double whole = Ms(Clock::now() - start);
    probing = false;
    prober.join();
    QCoreApplication::processEvents();

    std::lock_guard lock(mutex);
    std::printf("%-44s %9.0f ms\n", "window started", started);
    std::printf("%-44s %9.0f ms   (target 60000 ms for 1,000 books)\n",
                "window start until the index is up to date", whole);
    std::printf("%-44s %9.2f ms median, %.2f ms p90, %.2f ms p99, %.2f ms worst"
                "   (%zu probes; target 16 ms median)\n",
                "window's loop answers in", Percentile(answers, 0.5), Percentile(answers, 0.9),
                Percentile(answers, 0.99), Percentile(answers, 1.0), answers.size());
    std::printf("%-44s %s\n", "last status line", lastStatus.toStdString().c_str());
    std::filesystem::remove_all(root);
    return 0;
}
