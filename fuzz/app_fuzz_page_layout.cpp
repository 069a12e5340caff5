// The page builder's output laid out by the real page view (QTextBrowser, offscreen):
// whatever a chapter holds, its page must lay out in far less than a second, so a new
// kind of markup that the page bounds let through too costly is found by the machine.
//
// The input is a chapter: its first byte says how often the rest is repeated (2^(n%16)
// times, up to 4 MB in all) and whether as lines of their own (high bit clear) or joined
// into one line (high bit set), so that a few bytes can stand for a deep or long page.

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextBrowser>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/document/PageBuilder.h"
#include "core/text/TextFunctions.h"

namespace {
// What counts as a page that freezes the window. The bounds aim at 100 ms; the default
// only catches what no loaded machine or sanitizer build explains, so that the run in CI
// is not a timed test. A developer hunting slow pages sets a tighter limit, e.g.
// VLM_LAYOUT_LIMIT_MS=3000.
qint64 LimitMs() {
    static const qint64 limit = [] {
        bool ok = false;
        const qint64 given = qEnvironmentVariableIntValue("VLM_LAYOUT_LIMIT_MS", &ok);
        return ok && given > 0 ? given : qint64(30000);
    }();
    return limit;
}
constexpr std::size_t kMostBytes = std::size_t(4) << 20;

QTextBrowser& View() {
    static int argc = 1;
    static char name[] = "fuzz_page_layout";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The parser's complaints about odd markup are expected here by the thousand.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return new QApplication(argc, argv);
    }();
    (void)app;
    static QTextBrowser* view = [] {
        auto* browser = new QTextBrowser;
        browser->resize(900, 700);
        browser->show();
        return browser;
    }();
    return *view;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string unit(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool oneLine = (data[0] & 0x80) != 0;
    std::size_t times = std::size_t(1) << (data[0] % 16);
    if (!unit.empty()) times = std::min(times, kMostBytes / unit.size());
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += oneLine ? unit : unit + "\n";
    std::vector<std::string> lines = vlm::SplitLines(text);

    vlm::DocumentState state;
    state.DocumentPath = "/books/fuzz.vlm";
    state.SectionList = {"Before", "Fuzzed", "After"};
    state.CurrentSection = 1;
    const vlm::ReaderOptions options;
    std::vector<std::string> page;
    vlm::BuildSectionPage(lines, page, vlm::PageContext{state, options, {}, {}});
    const QString html = QString::fromStdString(vlm::JoinPage(page));

    QTextBrowser& view = View();
    QElapsedTimer timer;
    timer.start();
    view.setHtml(html);
    (void)view.document()->documentLayout()->documentSize();
    const qint64 spent = timer.elapsed();
    if (spent > LimitMs()) {
        std::fprintf(stderr,
                     "page laid out in %lld ms (limit %lld), %lld bytes of HTML, from %zu "
                     "times%s: %.200s\n",
                     static_cast<long long>(spent), static_cast<long long>(LimitMs()),
                     static_cast<long long>(html.size()), times, oneLine ? " in one line" : "",
                     unit.c_str());
        // The input whole, to be run again: fuzz_page_layout 0 slow-page-input
        if (FILE* out = std::fopen("slow-page-input", "wb")) {
            std::fwrite(data, 1, size, out);
            std::fclose(out);
        }
        std::abort();
    }
    return 0;
}
