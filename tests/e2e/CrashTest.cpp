// Killed at any moment, a reader leaves every file whole: a child that keeps changing a
// book and a library through sessions is killed with SIGKILL again and again; after each
// kill the book inflates with every section and word, the library lists every item, and
// once the next run wrote them no temporary file is left beside them.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "RunProcess.h"
#include "TempDir.h"
#include "core/document/Container.h"
#include "core/ini/IniFile.h"
#include "core/platform/FileIo.h"

extern char** environ;

namespace {
std::string BookText(int sections) {
    std::string text =
        "[Header]\r\nTitle=Crash Test\r\n\r\n[Sections]\r\nCount=" + std::to_string(sections) +
        "\r\n";
    for (int i = 1; i <= sections; ++i)
        text += std::to_string(i) + "=Chapter " + std::to_string(i) + "\r\n";
    text += "\r\n";
    for (int i = 1; i <= sections; ++i) {
        text += "[Section_Chapter " + std::to_string(i) + "]\r\nCount=40\r\n";
        for (int line = 1; line <= 40; ++line)
            text += std::to_string(line) + "=The road went on past the mill and the river, line " +
                    std::to_string(line) + ".\r\n";
        text += "\r\n";
    }
    return text;
}

std::string LibraryText(int items) {
    std::string text = "[Contents]\r\nCount=" + std::to_string(items) + "\r\n";
    for (int i = 1; i <= items; ++i)
        text += std::to_string(i) + "=shelf/book" + std::to_string(i) + ".stxt\r\n";
    text += "\r\n";
    for (int i = 1; i <= items; ++i)
        text += "[Item_shelf/book" + std::to_string(i) + ".stxt]\r\nTitle=Book " +
                std::to_string(i) + "\r\n\r\n";
    return text;
}

// Everything but the keys the child changes, so that a damaged or half-written file shows.
std::string Skeleton(const std::string& text) {
    vlm::IniFile ini;
    ini.LoadText(text);
    ini.EraseSection("Options");
    std::vector<std::string> sections;
    ini.ReadSections(sections);
    for (const auto& name : sections)
        if (name.rfind("Item_", 0) == 0 && name.find("book") == std::string::npos)
            ini.EraseSection(name);
    return ini.ToText();
}
} // namespace

TEST(Crash, KilledAtAnyMomentTheBookAndTheLibraryStayWhole) {
    vlmtest::TempDir dir;
    dir.BecomeHome();
    const std::string book = dir.File("Crash.vlm"), library = dir.File("Library.vlmLIB");
    const std::string plain = BookText(50);
    ASSERT_TRUE(vlm::WriteFileAtomically(book, vlm::DeflateDocument(plain).value()));
    ASSERT_TRUE(vlm::WriteFileAtomically(library, LibraryText(300)));
    const std::string bookSkeleton = Skeleton(plain);
    const std::string librarySkeleton = Skeleton(LibraryText(300));

    std::mt19937 random(20261215);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    int kills = 0;
    while (std::chrono::steady_clock::now() < end) {
        const std::string child = SESSION_CHURN_PATH;
        char* argv[] = {const_cast<char*>(child.c_str()), const_cast<char*>(book.c_str()),
                        const_cast<char*>(library.c_str()), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, child.c_str(), nullptr, nullptr, argv, environ), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 200));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ++kills;
        auto inflated = vlm::InflateDocument(vlmtest::ReadFile(book));
        ASSERT_TRUE(inflated) << "after kill " << kills << ": " << inflated.error().message;
        ASSERT_EQ(Skeleton(*inflated), bookSkeleton) << "after kill " << kills;
        ASSERT_EQ(Skeleton(vlmtest::ReadFile(library)), librarySkeleton) << "after kill " << kills;
    }
    EXPECT_GT(kills, 10);
    // A writer that ends normally writes both files once more: whatever the kills left
    // beside them goes. (Another churn run would be killed too, and a kill between naming
    // its new file and renaming it over the old one leaves that name for the next writer.)
    for (const std::string& file : {book, library})
        EXPECT_EQ(vlmtest::RunProcess(VLMTOOL_PATH, {"ini", "set", file, "Options", "Checked", "1"},
                                      "", 60)
                      .exitCode,
                  0)
            << file;
    EXPECT_TRUE(vlmtest::Leftovers(dir.Path()).empty());
    EXPECT_TRUE(vlmtest::Leftovers(dir.File("runtime/vlmreader")).empty());
}
