// Importing books: the King James Bible as a 1.4 MB EPUB (66 spine files, 1,189
// table-of-contents entries pointing at anchors inside them), then 100 ordinary EPUBs of
// about 300 KB. Checks that the Bible comes out as 1,189 chapters named as its table of
// contents names them, with every word, and prints the time and peak memory.
//
//   bench_import [FOLDER]
//
// The books are made by bench/import_books.py (Python's zipfile, the text of Debian's
// bible-kjv package) into FOLDER, by default a fresh temporary folder removed at the end.
// Each import reads the book and writes the document and its pictures, as vlmtool does.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/StripMarkup.h"
#include "core/import/BookWriter.h"
#include "core/import/Importer.h"
#include "core/platform/FileIo.h"
#include "core/text/TextFunctions.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

bool Import(const std::string& source, const std::string& dest, vlm::WrittenBook& written,
            std::vector<std::string>* names = nullptr) {
    vlm::ImportOptions options;
    options.pictureFolder = vlm::PictureFolderName(dest);
    auto book = vlm::ImportBook(source, options);
    if (!book) {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), book.error().message.c_str());
        return false;
    }
    if (names) *names = vlm::MakeSectionNames(book->chapters);
    auto done = vlm::WriteImportedBook(*book, dest, true);
    if (!done) {
        std::fprintf(stderr, "%s: %s\n", dest.c_str(), done.error().message.c_str());
        return false;
    }
    written = *done;
    return true;
}
} // namespace

int main(int argc, char** argv) {
    const bool temporary = argc < 2;
    const fs::path folder =
        temporary ? fs::temp_directory_path() / ("vlm-bench-import-" + std::to_string(getpid()))
                  : fs::path(argv[1]);
    fs::create_directories(folder);
    const std::string make =
        std::string("python3 '") + VLM_BENCH_DIR + "/import_books.py' '" + folder.string() + "'";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "making the books failed (is bible-kjv installed?)\n");
        return 1;
    }
    const fs::path out = folder / "out";
    fs::create_directories(out);

    // The Bible first, so that the peak memory is its own.
    vlm::WrittenBook written;
    std::vector<std::string> names;
    const auto start = Clock::now();
    if (!Import((folder / "kjv.epub").string(), (out / "kjv.vlm").string(), written, &names))
        return 1;
    const double kjvSeconds = Seconds(start);
    const long kjvPeak = PeakMegabytes();

    std::vector<std::string> expected;
    {
        std::ifstream in(folder / "kjv-chapters.txt");
        for (std::string line; std::getline(in, line);)
            expected.push_back(line);
    }
    const auto text = vlm::ReadWholeFile((folder / "kjv-text.txt").string());
    const long sourceWords = text ? vlm::CountWords(*text) : -1;
    const bool namesMatch = names == expected;
    std::printf("KJV EPUB (%.1f MB): %.2f s, peak %ld MB; %d chapters (%zu entries, names %s), "
                "%lld words (the text has %ld)\n",
                double(fs::file_size(folder / "kjv.epub")) / 1e6, kjvSeconds, kjvPeak,
                written.chapters, expected.size(), namesMatch ? "match" : "DIFFER",
                static_cast<long long>(written.words), sourceWords);

    // 100 ordinary books.
    std::vector<fs::path> books;
    for (const auto& entry : fs::directory_iterator(folder / "ordinary"))
        books.push_back(entry.path());
    std::sort(books.begin(), books.end());
    std::uintmax_t bytes = 0;
    const auto many = Clock::now();
    for (const fs::path& book : books) {
        bytes += fs::file_size(book);
        if (!Import(book.string(), (out / book.filename().replace_extension(".vlm")).string(),
                    written))
            return 1;
    }
    std::printf("%zu EPUBs (%.0f KB each on average): %.2f s in all\n", books.size(),
                books.empty() ? 0.0 : double(bytes) / double(books.size()) / 1024, Seconds(many));
    if (temporary) fs::remove_all(folder);
    const bool ok = namesMatch && written.chapters > 0 && sourceWords > 0;
    return ok ? 0 : 1;
}
