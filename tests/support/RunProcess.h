#pragma once
// Runs a program as a user would and collects what it printed and how it ended. Output
// goes through files so that a chatty program can never block on a full pipe. The child
// inherits the test's environment (tests point HOME and the XDG folders elsewhere first).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"

extern char** environ;

namespace vlmtest {

struct ProcessResult {
    int exitCode = -1;     // -1 when the process did not exit normally (a crash)
    bool timedOut = false; // killed after the time it was given
    std::string out;
    std::string err;
};

// `timeoutSeconds` > 0 kills the process (SIGKILL) when it runs longer, so a test of
// input that used to hang the program ends either way.
inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::string& stdinText = "", int timeoutSeconds = 0) {
    TempDir scratch;
    const std::string inPath = scratch.File("in"), outPath = scratch.File("out"),
                      errPath = scratch.File("err");
    WriteFile(inPath, stdinText);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    ProcessResult result;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (timeoutSeconds > 0) {
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
            while (waitpid(pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                    result.timedOut = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        } else {
            waitpid(pid, &status, 0);
        }
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

} // namespace vlmtest
