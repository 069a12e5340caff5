/*
 * Writes a small file naming a document and a section, deletes it, and reads back one that an
 * earlier run left behind. Begin and End bracket the showing of a page. TakeLeftOver has to run
 * before the first Begin, which overwrites the mark.
 */
#include "core/document/ShowingMarker.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/platform/FileIo.h"
#include "core/platform/PrivateFolder.h"

namespace vlm {

namespace {
// Path and section, each ended by a NUL: neither can hold one.
constexpr char kEnd = '\0';
} // namespace

ShowingMarker::ShowingMarker(std::string file) : m_file(std::move(file)) {}

void ShowingMarker::Begin(std::string_view documentPath, std::string_view section) {
    if (m_file.empty()) return;
    std::string content;
    content.reserve(documentPath.size() + section.size() + 2);
    content.append(documentPath).push_back(kEnd);
    content.append(section).push_back(kEnd);
    // O_TRUNC drops an older mark, and O_NOFOLLOW makes the open fail when the name is a symbolic
    // link.
    const int fd =
        open(m_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return; // without a mark the start after a crash is as before
    std::size_t done = 0;
    // A write may take only part of the bytes. If it stops early the closing NUL is missing, and
    // TakeLeftOver turns the mark down.
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    close(fd);
}

void ShowingMarker::End() {
    if (!m_file.empty()) unlink(m_file.c_str());
}

std::optional<ShowingMarker::Chapter> ShowingMarker::TakeLeftOver() {
    if (m_file.empty()) return std::nullopt;
    auto content = ReadWholeFile(m_file);
    // Removed before it is parsed, so a damaged mark does not come back at each start.
    End();
    if (!content) return std::nullopt;
    // For "a.ini", NUL, "Two", NUL the ends are at 5 and 9, which gives lengths 5 and 9 - 5 - 1 =
    // 3.
    const std::size_t first = content->find(kEnd);
    if (first == std::string::npos) return std::nullopt;
    const std::size_t second = content->find(kEnd, first + 1);
    if (second == std::string::npos) return std::nullopt; // cut short: not ours to trust
    return Chapter{content->substr(0, first), content->substr(first + 1, second - first - 1)};
}

std::string DefaultShowingMarkerFile() {
    auto folder = PrivateRuntimeFolder();
    return folder ? *folder + "showing" : std::string();
}

} // namespace vlm
