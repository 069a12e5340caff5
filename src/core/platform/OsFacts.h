#pragma once
// Facts the operating system knows: folders, names, file sizes and times, identities.
// Everything here is POSIX today; a Windows build replaces OsFacts.cpp and keeps this
// header.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "core/platform/Paths.h" // the folders below are paths of this platform

namespace vlm {

// The system's folder for temporary files, ending in a separator; empty on failure.
std::string TempFolder();
// The login name of the current user; empty when it cannot be found or is longer than
// 20 characters.
std::string CurrentUserName();
// The host name; empty when it cannot be found or is longer than 15 characters.
std::string ComputerName();
// The per-user application-data folder, ending in a separator: $XDG_DATA_HOME, else
// $HOME/.local/share (the role of the "AppData" shell folder).
std::string UserDataFolder();
// The folder that holds the running program, ending in a separator; empty if unknown.
std::string ProgramFolder();

// Size in bytes of a regular file; -1 when there is none at the path.
std::int64_t FileSizeOf(const std::string& path);
bool FileExists(const std::string& path); // a regular file (symlinks followed)
bool DirectoryExists(const std::string& path);
// Last modification time of a file, or nothing when there is no file.
std::optional<std::time_t> FileLastWriteTime(const std::string& path);
// Size and last modification time of a file in one query (loading a large library asks
// this of every document); nothing when there is no file.
struct FileFacts {
    std::int64_t size;
    std::time_t lastWrite;
};
std::optional<FileFacts> FileFactsOf(const std::string& path);

// Hands memory the program has freed back to the system. After loading or growing a large
// library, worker threads leave tens of MB free in their allocator pools, which would
// otherwise stay counted against the reader for as long as it runs.
void ReleaseFreeMemory();
// Has every block of 256 KB or more come straight from the system and go straight back
// when freed. The allocator's default raises that bound as large blocks are freed, after
// which passing tables of several MB (an add's key sets, a sort's order) come from its
// pools and stay counted against the reader; a long-running reader calls this first.
void ReturnLargeBlocksToTheSystem();

// A new random identity in braced upper-case form:
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string NewGuidText();

// The program's one date-time format: the locale's short date, a space and the locale's
// long time; the time is left out at exactly midnight. Uses the C library's LC_TIME.
std::string FormatDateTime(std::time_t when);

} // namespace vlm
