#pragma once
// How the library names a document: by its path relative to the library file's folder,
// or by its full path when the two are on different drives. This is also the one reader
// of paths that a Windows copy of the program may have written (library keys, paths in
// a configuration file brought over): the platform's own paths go through
// platform/Paths.h, where '\' is an ordinary file-name character on Linux.
//
// Two path conventions are supported, chosen by PathMode:
//   Windows: a drive is "C:" or a server share "\\server\share" (drives compare without
//            regard to case); '\' and '/' both separate; keys use '\' and "..\" steps.
//   Posix:   one root; '/' separates; keys use '/' and "../" steps.
// In Posix mode a '\' in a key is part of a file name when the key was written here
// ("odd\name.vlm") but a separator when a Windows copy wrote it ("Novels\Book.vlm"), and
// the text alone cannot tell the two apart. The disk can: expanding takes such a key as
// written whenever that names something in the library folder, and reads it the
// Windows way otherwise. So a key written here is never reread while its document is
// there, and a library written on Windows still opens.
//
// That look at the disk (only for a key holding a '\', in Posix mode) is the one thing
// here that touches the file system; nothing uses the process's current directory:
// keys are resolved against the library folder explicitly.

#include <string>
#include <string_view>

namespace vlm {

enum class PathMode { Windows, Posix };

// The convention of the platform the program runs on.
PathMode NativePathMode();

// The folder of the library file, ending in a separator ("C:\Data\" or "/data/").
std::string LibraryFolder(std::string_view libraryFile, PathMode mode = NativePathMode());

// The key of `path` (a document's full path) in the library `libraryFile`. Folder
// components shared from the start (compared without regard to case) are dropped, one
// ".." step stands for each remaining component of the library folder, then follow the
// document's remaining folders and its file name. A path on another drive (Windows) or
// a relative path (Posix, where the library file is absolute) is returned unchanged.
//   Windows, library C:\Data\Library.vlmLIB: C:\Data\Novels\Book.vlm -> Novels\Book.vlm,
//   C:\Texts\Book.vlm -> ..\Texts\Book.vlm, D:\Book.vlm -> D:\Book.vlm.
std::string ItemKey(std::string_view path, std::string_view libraryFile,
                    PathMode mode = NativePathMode());

// The full path a key stands for: an absolute key as it is, a relative one appended to
// the library folder; "." and ".." steps are resolved and repeated separators collapsed.
// A key holding a '\' in Posix mode: see above. Safe on any thread.
std::string ExpandItemKey(std::string_view key, std::string_view libraryFile,
                          PathMode mode = NativePathMode());

// ExpandItemKey for many keys of one library, with the library folder worked out once.
class KeyResolver {
public:
    KeyResolver(std::string_view libraryFile, PathMode mode);
    std::string Expand(std::string_view key) const;
    // Whether Expand(key) is `fullPath` (a canonical full path), compared without regard
    // to case; looks at the disk only when one reading of a key with a '\' matches.
    bool StandsFor(std::string_view key, std::string_view fullPath) const;

private:
    bool MayBeWindowsKey(std::string_view key) const;
    bool NamesSomething(const std::string& fullPath) const;
    std::string ExpandAsWritten(std::string_view key) const;
    std::string ExpandWindowsKey(std::string_view key) const;

    std::string m_libraryFile;
    PathMode m_mode;
    std::string m_folder; // the library folder in canonical form, ending in a separator
    bool m_folderIsFull;  // only then can a plain key simply be appended to it
};

// True for a path that names its drive and root ("C:\x", "\\srv\share\x"; "/x").
bool IsFullPath(std::string_view path, PathMode mode = NativePathMode());

// A full path in canonical form: "." and ".." steps resolved, repeated separators
// collapsed, and (Windows) every separator written as '\'. A relative path comes back
// unchanged.
std::string NormalizeFullPath(std::string_view path, PathMode mode = NativePathMode());

// The convention a stored path was written in: Windows for a full Windows path that is
// not a full path of this platform ("C:\Books\a.vlm" or "\\server\share\a.vlm" read on
// Linux), this platform's for anything else, so a path written here is never reread
// the Windows way.
PathMode WrittenPathMode(std::string_view path);

// `path` ending in a separator of `mode` ('\' for Windows); empty stays empty.
std::string IncludeTrailingSeparator(std::string_view path, PathMode mode);

} // namespace vlm
