#pragma once
// Timing and book generation shared by the benchmarks. Figures are medians of several
// runs measured in one process, so ratios compare like with like.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace vlmbench {

inline double MedianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A book as the reader stores it: header, properties, the "Sections" list and one
// numbered list per section. Words are drawn from a fixed vocabulary with some markup.
inline std::string GenerateBook(int sections, int wordsPerSection, unsigned seed = 42) {
    static const char* kWords[] = {"the", "lamp", "keeper", "walked", "along", "harbour",
                                   "wall,", "while", "storm", "rose", "over", "grey",
                                   "water.", "She", "said:", "\"Hold", "fast!\"", "and",
                                   "light", "burned", "through", "night;", "boats", "came"};
    std::mt19937 random(seed);
    std::string text = "[Header]\r\nTitle=Generated Book\r\nGUIID={00000000-0000-4000-8000-000000000000}\r\n\r\n"
                       "[Properties]\r\nAuthor=Bench\r\n\r\n[Sections]\r\n";
    text += "Count=" + std::to_string(sections) + "\r\n";
    for (int s = 1; s <= sections; ++s)
        text += std::to_string(s) + "=Chapter " + std::to_string(s) + "\r\n";
    text += "\r\n";
    for (int s = 1; s <= sections; ++s) {
        std::vector<std::string> lines;
        lines.push_back("[H1]Chapter " + std::to_string(s) + "[/H1]");
        std::string line;
        for (int w = 0; w < wordsPerSection; ++w) {
            if (!line.empty()) line += ' ';
            line += kWords[random() % (sizeof kWords / sizeof *kWords)];
            if (line.size() > 300 && random() % 4 == 0) {
                if (random() % 10 == 0) line = "[I]" + line + "[/I]";
                lines.push_back(line);
                line.clear();
            }
        }
        if (!line.empty()) lines.push_back(line);
        text += "[Section_Chapter " + std::to_string(s) + "]\r\nCount=" +
                std::to_string(lines.size()) + "\r\n";
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += std::to_string(i + 1) + "=" + lines[i] + "\r\n";
        text += "\r\n";
    }
    return text;
}

inline void Report(const char* what, double ms, double floorMs) {
    std::printf("%-44s %9.2f ms   %5.2fx floor\n", what, ms, ms / floorMs);
}

} // namespace vlmbench
