// vlmtool info, sections and render run as a user runs them, on real files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TempDir.h"

extern char** environ;

namespace {

const std::string kFixtures = std::string(VLM_E2E_DATA) + "/";

// exitCode stays -1 when the tool could not be started or was ended by a signal, which no test
// here expects.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs vlmtool with `args`; stdout and stderr are captured through files in `dir`.
RunResult RunTool(const vlmtest::TempDir& dir, std::vector<std::string> args) {
    // posix_spawn needs a null-terminated array of writable strings. The pointers collected below
    // lead into the strings of `args`, so it is taken by value and must not change once they are
    // collected.
    args.insert(args.begin(), VLMTOOL_PATH);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Each run uses the same two files; O_TRUNC drops what the run before left in them.
    const std::string outPath = dir.File("stdout"), errPath = dir.File("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    RunResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // Waiting comes before the files are read below, so the output is complete by then.
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = vlmtest::ReadFile(outPath);
    result.err = vlmtest::ReadFile(errPath);
    return result;
}

// Compares with the checked-in output; VLM_UPDATE_GOLDEN=1 rewrites it instead.
void ExpectGolden(const std::string& fileName, const std::string& actual) {
    const std::string path = kFixtures + fileName;
    // A run that rewrites the files returns before the comparison, so it checks nothing about the
    // output; only a later run without the variable does.
    if (const char* update = std::getenv("VLM_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    EXPECT_EQ(vlmtest::ReadFile(path), actual) << "output differs from " << path;
}

class DocumentCommands : public ::testing::Test {
protected:
    // Each test gets a folder of its own, with the same document as plain text and as packed by
    // the tool itself. BecomeHome comes first, before the tool is run at all. If packing fails,
    // the ASSERT keeps the test body from running.
    void SetUp() override {
        dir.BecomeHome();
        plain = dir.File("saga.stxt");
        std::filesystem::copy_file(kFixtures + "saga.stxt", plain);
        packed = dir.File("saga.vlm");
        ASSERT_EQ(RunTool(dir, {"pack", plain, packed}).exitCode, 0);
    }
    vlmtest::TempDir dir;
    std::string plain, packed;
};

} // namespace

TEST_F(DocumentCommands, InfoAndSectionsOfBothForms) {
    const std::string before = vlmtest::ReadFile(packed);
    for (const std::string& path : {plain, packed}) {
        const RunResult info = RunTool(dir, {"info", path});
        EXPECT_EQ(info.exitCode, 0) << info.err;
        // Both forms are compared with one golden file, so the output may not depend on the form
        // or name the document's path.
        ExpectGolden("saga.info.txt", info.out);
        const RunResult sections = RunTool(dir, {"sections", path});
        EXPECT_EQ(sections.exitCode, 0) << sections.err;
        EXPECT_EQ(sections.out, "Prologue\nHarbour\nOpen Water\n");
    }
    EXPECT_EQ(vlmtest::ReadFile(packed), before) << "reading never rewrites the document";
    // is_empty throws when the folder does not exist, so this line also needs the folder to have
    // been made.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("runtime/vlmreader")))
        << "no working copy is left behind";
}

TEST_F(DocumentCommands, RenderUsesTheGivenOrTheReadersConfiguration) {
    // No section is named here, and the expected page is the Prologue, the first section.
    RunResult page = RunTool(dir, {"render", packed, "--config", kFixtures + "small-navy.cfg"});
    EXPECT_EQ(page.exitCode, 0) << page.err;
    ExpectGolden("saga.prologue.small-navy.html", page.out);

    // Without --config: the reader's own file, defaults while there is none.
    page = RunTool(dir, {"render", packed, "open water"});
    EXPECT_EQ(page.exitCode, 0) << page.err;
    // "open water" has to find the section "Open Water", so letter case does not count.
    ExpectGolden("saga.open-water.defaults.html", page.out);

    // With a configuration in the data folder, a run without --config must give the same page as
    // the first run did with it. This time the plain form is rendered, against the same golden
    // file.
    const std::string dataFolder = dir.File("home/.local/share/Quillbox");
    std::filesystem::create_directories(dataFolder);
    std::filesystem::copy_file(kFixtures + "small-navy.cfg", dataFolder + "/VLMReader.cfg");
    page = RunTool(dir, {"render", plain, "Prologue"});
    ExpectGolden("saga.prologue.small-navy.html", page.out);
}

TEST_F(DocumentCommands, ErrorsAndExitCodes) {
    // One file holds a section line but has an ending the tool does not support; the other has a
    // supported ending but contents that cannot be unpacked.
    vlmtest::WriteFile(dir.File("notes.txt"), "[Sections]\r\n");
    vlmtest::WriteFile(dir.File("broken.vlm"), "not compressed at all");
    // Exit code 1 stands for a command that was understood but failed on its file or section, 2
    // for a wrong command line. Messages that end in ": " leave the reason after the path open.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message; // the start of stderr
    } cases[] = {
        {{"render", packed, "Epilogue"}, 1, "vlmtool: " + packed + ": no section named 'Epilogue'"},
        {{"info", dir.File("notes.txt")},
         1,
         "vlmtool: " + dir.File("notes.txt") + ": Unsupported file!"},
        {{"info", dir.File("none.vlm")},
         1,
         "vlmtool: " + dir.File("none.vlm") + ": the file does not exist"},
        {{"sections", dir.File("broken.vlm")}, 1, "vlmtool: " + dir.File("broken.vlm") + ": "},
        {{"render", packed, "--config", dir.File("runtime")},
         1,
         "vlmtool: " + dir.File("runtime") + ": "},
        {{"info"}, 2, "vlmtool: info takes one DOCUMENT"},
        {{"render", packed, "--config"}, 2, "vlmtool: --config needs a FILE"},
        {{"render", packed, "A", "B"}, 2, "vlmtool: render takes"},
    };
    for (const auto& c : cases) {
        const RunResult result = RunTool(dir, c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        // Searching backwards from position 0 can match only at the start, so 0 means that stderr
        // begins with the message; anything else gives npos.
        EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
        // A failed command prints nothing to stdout, so its output cannot be taken for a result.
        EXPECT_TRUE(result.out.empty()) << c.message;
    }
}
