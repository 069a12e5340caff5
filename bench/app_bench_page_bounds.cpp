// How long the page view takes to lay out the costliest pages the page bounds let
// through: the first part of each chapter that once froze the window, and of chapters
// built to sit just under each limit. Every figure should stay under 100 ms; a bound is
// measured here, never in a test.

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBrowser>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/document/PageBuilder.h"

namespace {
std::string Repeat(const std::string& text, int times) {
    std::string out;
    out.reserve(text.size() * std::size_t(times));
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextBrowser view;
    view.resize(1000, 800);
    view.show();

    std::string sixty;
    for (int i = 0; i < 60; ++i)
        sixty += "lamp keeper ";
    std::string words;
    for (int i = 0; i < 100000; ++i)
        words += "word" + std::to_string(i % 97) + " ";
    const struct {
        const char* what;
        std::vector<std::string> lines;
    } cases[] = {
        {"100,000 short paragraphs", std::vector<std::string>(100000, "x y")},
        {"10,000 paragraphs of 60 words", std::vector<std::string>(10000, sixty)},
        {"200,000 [SCENE] breaks", std::vector<std::string>(200000, "[SCENE]***[/SCENE]")},
        {"50,000 nested <div>", {Repeat("<div>", 50000) + "deep" + Repeat("</div>", 50000)}},
        {"20,000 nested [SCENE]", {Repeat("[SCENE]", 20000) + "deep" + Repeat("[/SCENE]", 20000)}},
        {"5,000 nested tables", {Repeat("<table><tr><td>", 5000) + "deep"}},
        {"tables 4 deep, repeated",
         std::vector<std::string>(5000, Repeat("<table><tr><td>", 4) + "cell" +
                                            Repeat("</td></tr></table>", 4))},
        {"divs 47 deep, repeated",
         std::vector<std::string>(5000, Repeat("<div>", 47) + "w" + Repeat("</div>", 47))},
        {"inline spans", {Repeat("[B]b[/B][I]i[/I] ", 50000)}},
        {"paragraphs in tables 4 deep",
         {Repeat("<table><tr><td>", 4) + Repeat("It was [B]dark[/B] and [I]cold[/I].\n", 5000)}},
        {"one line of 1 MB", {words}},
        {"line breaks", {Repeat("word[BR]", 100000)}},
        {"5,000,000 short lines", std::vector<std::string>(5000000, "a")},
    };
    vlm::DocumentState state;
    state.DocumentPath = "/bench.vlm";
    state.SectionList = {"A", "B", "C"};
    state.CurrentSection = 1;
    const vlm::ReaderOptions options;
    // The first layout pays for fonts and caches: not counted.
    view.setHtml("<p>warm up</p>");
    (void)view.document()->documentLayout()->documentSize();
    std::printf("%-32s %8s %6s %10s\n", "chapter", "layout", "parts", "bytes");
    for (const auto& c : cases) {
        std::vector<std::string> lines = c.lines, page;
        vlm::PagePart shown;
        vlm::BuildSectionPage(lines, page, vlm::PageContext{state, options, {}, {}}, &shown);
        const QString html = QString::fromStdString(vlm::JoinPage(page));
        const double ms = vlmbench::MedianMs(3, [&] {
            view.setHtml(html);
            (void)view.document()->documentLayout()->documentSize();
            view.repaint();
            QApplication::processEvents();
        });
        std::printf("%-32s %6.1f ms %6zu %10lld\n", c.what, ms, shown.count,
                    static_cast<long long>(html.size()));
    }
    return 0;
}
