#pragma once
// Books for the text index's benchmarks: words drawn from a vocabulary of 40,000 made of
// syllables, as often as words are in a natural language (Zipf), so that the index holds
// as many distinct words, and as long lists of the common ones, as a real library's.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace vlmbench {

class WordSource {
public:
    explicit WordSource(unsigned seed) : m_random(seed) {
        const char* syllables[] = {"ka",  "lo",  "mi",  "ne",  "ru",  "sa",  "ti",  "vo",
                                   "an",  "er",  "is",  "on",  "ul",  "che", "dra", "fen",
                                   "gor", "hal", "jin", "ber", "wyn", "th",  "ess", "ord"};
        std::mt19937 build(7);
        double sum = 0;
        for (int i = 0; i < 40000; ++i) {
            std::string word;
            const int parts = 1 + static_cast<int>(build() % 3) + (i > 2000 ? 1 : 0);
            for (int p = 0; p < parts; ++p)
                word += syllables[build() % std::size(syllables)];
            m_words.push_back(word);
            sum += 1.0 / std::pow(i + 1, 1.07);
            m_cumulative.push_back(sum);
        }
        for (double& c : m_cumulative)
            c /= sum;
    }
    const std::string& Next() {
        const double u = std::uniform_real_distribution<double>(0, 1)(m_random);
        const auto at = std::lower_bound(m_cumulative.begin(), m_cumulative.end(), u);
        return m_words[std::min<std::size_t>(at - m_cumulative.begin(), m_words.size() - 1)];
    }
    unsigned Number(unsigned below) { return m_random() % below; }

private:
    std::mt19937 m_random;
    std::vector<std::string> m_words;
    std::vector<double> m_cumulative;
};

// A book of about `bytes` of text in chapters of about 10 KB, with markup, a planted
// name in one chapter of every tenth book and a planted phrase in every fiftieth.
inline std::string MakeBook(WordSource& words, int number, std::size_t bytes,
                            std::size_t& textBytes) {
    const int chapters = std::max<int>(1, static_cast<int>(bytes / 10500));
    std::string text = "[Header]\r\nGUIID={bench-" + std::to_string(number) +
                       "}\r\n\r\n[Properties]\r\nTitle=Book " + std::to_string(number) +
                       "\r\n\r\n[Sections]\r\nCount=" + std::to_string(chapters) + "\r\n";
    for (int c = 1; c <= chapters; ++c)
        text += std::to_string(c) + "=Chapter " + std::to_string(c) + "\r\n";
    for (int c = 1; c <= chapters; ++c) {
        std::vector<std::string> lines{"[H1]Chapter " + std::to_string(c) + "[/H1]"};
        std::size_t size = 0;
        std::string line;
        while (size < bytes / chapters) {
            if (!line.empty()) line += ' ';
            line += words.Next();
            if (words.Number(12) == 0) line += words.Number(3) ? "," : ".";
            if (line.size() > 400 && words.Number(5) == 0) {
                size += line.size() + 1;
                lines.push_back(std::move(line));
                line.clear();
            }
        }
        if (c == 3 && number % 10 == 0) lines.push_back("There stood Quenthelmar at the gate.");
        if (c == 5 && number % 50 == 0)
            lines.push_back("The lantern of the drowned harbour burned.");
        if (!line.empty()) lines.push_back(line);
        text += "\r\n[Section_Chapter " + std::to_string(c) +
                "]\r\nCount=" + std::to_string(lines.size()) + "\r\n";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text += std::to_string(i + 1) + "=" + lines[i] + "\r\n";
            textBytes += lines[i].size() + 1;
        }
    }
    return text;
}

} // namespace vlmbench
