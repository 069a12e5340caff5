/*
 * Turns a path into a key relative to the library file's folder, and a key back into a path,
 * mostly as text work. Paths are split into a drive and components, which are compared to build a
 * key or resolved and joined again to normalize a path. KeyResolver prepares the folder once in
 * its constructor and then expands any number of keys against it. The disk is consulted only in
 * Posix mode, when a backslash in a key leaves two readings open.
 */
#include "core/library/ItemKey.h"

#include <filesystem>
#include <vector>

#include "core/text/TextFunctions.h"

namespace vlm {

namespace {

// In Posix mode a backslash is an ordinary name character, so "a\b" is one component there and two
// in Windows mode.
bool IsSeparator(char c, PathMode mode) {
    return c == '/' || (mode == PathMode::Windows && c == '\\');
}

char SeparatorOf(PathMode mode) {
    return mode == PathMode::Windows ? '\\' : '/';
}

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The drive part of a path: "C:", "\\server\share" (Windows) or "/" (Posix); empty for
// a path without one.
std::string_view DriveOf(std::string_view path, PathMode mode) {
    if (mode == PathMode::Posix)
        return path.starts_with('/') ? path.substr(0, 1) : std::string_view();
    // The separator after the colon is left out, so "C:Book.vlm" and "C:\Book.vlm" have the same
    // drive; IsFullPath tells them apart.
    if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) return path.substr(0, 2);
    if (path.size() >= 2 && IsSeparator(path[0], mode) && IsSeparator(path[1], mode)) {
        std::size_t end = 2;
        while (end < path.size() && !IsSeparator(path[end], mode))
            ++end; // server
        // The separator between server and share belongs to the drive: "\\server\share\a" gives
        // "\\server\share". A path that ends after the server name is returned whole.
        if (end < path.size()) ++end;
        while (end < path.size() && !IsSeparator(path[end], mode))
            ++end; // share
        return path.substr(0, end);
    }
    return {};
}

// The non-empty components of `path` after its drive.
std::vector<std::string_view> ComponentsOf(std::string_view path, PathMode mode) {
    // The parts are views into `path`, so its text must outlive the result.
    std::vector<std::string_view> parts;
    std::size_t pos = DriveOf(path, mode).size();
    while (pos < path.size()) {
        std::size_t end = pos;
        while (end < path.size() && !IsSeparator(path[end], mode))
            ++end;
        // Doubled and trailing separators produce no component: "C:\a\\b\" gives "a" and "b".
        if (end > pos) parts.push_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

std::size_t LastSeparator(std::string_view path, PathMode mode) {
    // `i` is one past the character tested, so the unsigned counter can stop at 0 without
    // wrapping.
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1], mode)) return i - 1;
    return std::string_view::npos;
}

// "." and ".." resolved; ".." above the root stays at the root.
std::vector<std::string_view> Resolve(const std::vector<std::string_view>& parts) {
    std::vector<std::string_view> out;
    out.reserve(parts.size());
    for (std::string_view part : parts) {
        if (part == ".") continue;
        if (part == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(part);
    }
    return out;
}

std::string Join(std::string_view drive, const std::vector<std::string_view>& parts,
                 PathMode mode) {
    const char sep = SeparatorOf(mode);
    std::string out;
    std::size_t size = drive.size() + 1;
    for (std::string_view part : parts)
        size += part.size() + 1;
    out.reserve(size);
    // The Posix drive is the separator itself, which the push below writes; copying it here would
    // double it.
    if (mode == PathMode::Windows) {
        for (char c : drive)
            out.push_back(c == '/' ? '\\' : c);
    }
    // Written even without parts, so a root stays "C:\" or "/". With parts, the result has no
    // trailing separator.
    out.push_back(sep);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out.push_back(sep);
        out.append(parts[i]);
    }
    return out;
}

} // namespace

PathMode NativePathMode() {
#ifdef _WIN32
    return PathMode::Windows;
#else
    return PathMode::Posix;
#endif
}

std::string LibraryFolder(std::string_view libraryFile, PathMode mode) {
    const std::size_t sep = LastSeparator(libraryFile, mode);
    if (sep == std::string_view::npos) return {};
    std::string folder(libraryFile.substr(0, sep));
    folder.push_back(SeparatorOf(mode));
    return folder;
}

// Steps up from the library's folder to the common ancestor, then down to the target:
// "C:\Books\a.pdf" seen from "C:\Lib\main.vlm" gives "..\Books\a.pdf". "." and ".." are compared
// as plain names, so both paths should be normalized beforehand.
std::string ItemKey(std::string_view path, std::string_view libraryFile, PathMode mode) {
    // No relative path leads from one drive to another, so the path itself becomes the key.
    if (!SameText(DriveOf(path, mode), DriveOf(libraryFile, mode))) return std::string(path);
    std::vector<std::string_view> base = ComponentsOf(libraryFile, mode);
    if (!base.empty()) base.pop_back(); // the library file's own name
    std::vector<std::string_view> target = ComponentsOf(path, mode);
    std::string_view fileName;
    // The file name stays out of the folder comparison: "C:\Lib" beside "C:\Lib\main.vlm" becomes
    // "..\Lib", not an empty key. A path ending in a separator is all folders, and its key keeps
    // that separator.
    if (!path.empty() && !IsSeparator(path.back(), mode) && !target.empty()) {
        fileName = target.back();
        target.pop_back();
    }
    std::size_t common = 0;
    while (common < base.size() && common < target.size() && SameText(base[common], target[common]))
        ++common;
    const char sep = SeparatorOf(mode);
    std::string key;
    for (std::size_t i = common; i < base.size(); ++i) {
        key += "..";
        key.push_back(sep);
    }
    for (std::size_t i = common; i < target.size(); ++i) {
        key.append(target[i]);
        key.push_back(sep);
    }
    key.append(fileName);
    return key;
}

bool IsFullPath(std::string_view path, PathMode mode) {
    if (mode == PathMode::Posix) return path.starts_with('/');
    const std::string_view drive = DriveOf(path, mode);
    if (drive.empty()) return false;
    if (drive.size() == 2 && drive[1] == ':') return path.size() > 2 && IsSeparator(path[2], mode);
    return true; // a server share is always absolute
}

// A path that is not full comes back untouched, dots included. "C:/a/./b/../c" becomes "C:\a\c".
std::string NormalizeFullPath(std::string_view path, PathMode mode) {
    if (!IsFullPath(path, mode)) return std::string(path);
    return Join(DriveOf(path, mode), Resolve(ComponentsOf(path, mode)), mode);
}

PathMode WrittenPathMode(std::string_view path) {
    const PathMode native = NativePathMode();
    // A path that is full in both modes, such as "//server/share", stays native.
    if (native != PathMode::Windows && IsFullPath(path, PathMode::Windows) &&
        !IsFullPath(path, native))
        return PathMode::Windows;
    return native;
}

std::string IncludeTrailingSeparator(std::string_view path, PathMode mode) {
    std::string out(path);
    // An empty path stays empty, since a lone separator would name a root.
    if (!out.empty() && !IsSeparator(out.back(), mode)) out.push_back(SeparatorOf(mode));
    return out;
}

KeyResolver::KeyResolver(std::string_view libraryFile, PathMode mode)
    : m_libraryFile(libraryFile), m_mode(mode) {
    const std::string folder = LibraryFolder(libraryFile, mode);
    m_folderIsFull = IsFullPath(folder, mode);
    m_folder = m_folderIsFull ? NormalizeFullPath(folder, mode) : folder;
    // Normalizing drops the trailing separator except at a root; it is restored because
    // ExpandAsWritten appends keys directly to the folder.
    if (m_folderIsFull && !IsSeparator(m_folder.back(), mode))
        m_folder.push_back(SeparatorOf(mode));
}

namespace {
// A relative key that is already canonical: no drive or root, no empty, "." or ".."
// component, and in Windows mode no '/' (it would have to become '\').
bool IsPlainRelativeKey(std::string_view key, PathMode mode) {
    if (key.empty() || !DriveOf(key, mode).empty()) return false;
    std::size_t start = 0;
    while (true) {
        std::size_t end = start;
        while (end < key.size() && !IsSeparator(key[end], mode))
            ++end;
        const std::string_view part = key.substr(start, end - start);
        // An empty part reveals a leading, doubled or trailing separator.
        if (part.empty() || part == "." || part == "..") return false;
        if (end == key.size()) return true;
        if (key[end] == '/' && mode == PathMode::Windows) return false;
        start = end + 1;
    }
}
} // namespace

bool KeyResolver::MayBeWindowsKey(std::string_view key) const {
    return m_mode == PathMode::Posix && key.find('\\') != std::string_view::npos &&
           !IsFullPath(key, m_mode);
}

bool KeyResolver::NamesSomething(const std::string& fullPath) const {
    if (!m_folderIsFull) return false; // nothing to look at without the current directory
    std::error_code error;
    // The link itself is examined, not its target, so a dangling link still counts as something.
    return std::filesystem::exists(std::filesystem::symlink_status(fullPath, error));
}

std::string KeyResolver::Expand(std::string_view key) const {
    if (!MayBeWindowsKey(key)) return ExpandAsWritten(key);
    std::string asWritten = ExpandAsWritten(key);
    // The literal name wins if it exists; otherwise the Windows reading is returned, whether or
    // not anything is there.
    if (NamesSomething(asWritten)) return asWritten;
    return ExpandWindowsKey(key);
}

bool KeyResolver::StandsFor(std::string_view key, std::string_view fullPath) const {
    if (!MayBeWindowsKey(key)) return SameText(ExpandAsWritten(key), fullPath);
    // The disk is asked only about a reading that matches: a lookup among many keys
    // looks at one or two files, not at one per key.
    const std::string asWritten = ExpandAsWritten(key);
    // The literal reading counts only while something exists under it, the Windows reading only
    // while nothing does. `fullPath` is compared as text, so it must be normalized.
    if (SameText(asWritten, fullPath)) return NamesSomething(asWritten);
    return SameText(ExpandWindowsKey(key), fullPath) && !NamesSomething(asWritten);
}

std::string KeyResolver::ExpandWindowsKey(std::string_view key) const {
    std::string text(key);
    for (char& c : text)
        if (c == '\\') c = '/';
    // A leading backslash has become "/", so such a key expands from the root and not from the
    // library folder.
    return ExpandAsWritten(text);
}

std::string KeyResolver::ExpandAsWritten(std::string_view key) const {
    const std::string text(key);
    if (IsFullPath(text, m_mode)) return NormalizeFullPath(text, m_mode);
    if (m_mode == PathMode::Windows) {
        const std::string_view drive = DriveOf(text, m_mode);
        if (!drive.empty()) {
            // "C:Book.vlm": relative to the drive; the library folder is the only
            // current folder we know of, so use it when it is on that drive.
            if (SameText(DriveOf(m_folder, m_mode), drive))
                return NormalizeFullPath(m_folder + text.substr(drive.size()), m_mode);
            // On another drive the key is taken from the root: "D:Book.vlm" gives "D:\Book.vlm".
            return NormalizeFullPath(std::string(drive) + "\\" + text.substr(drive.size()), m_mode);
        }
        if (!text.empty() && IsSeparator(text[0], m_mode)) // "\Book.vlm": the library's drive
            return NormalizeFullPath(std::string(DriveOf(m_libraryFile, m_mode)) + text, m_mode);
    }
    // Both halves are already canonical, so appending gives the normalized result without
    // splitting and joining.
    if (m_folderIsFull && IsPlainRelativeKey(text, m_mode)) return m_folder + text;
    // With a folder that is not full, normalizing changes nothing and the plain concatenation is
    // returned.
    return NormalizeFullPath(m_folder + text, m_mode);
}

std::string ExpandItemKey(std::string_view key, std::string_view libraryFile, PathMode mode) {
    // Prepares the folder anew on each call; for many keys, keep one KeyResolver.
    return KeyResolver(libraryFile, mode).Expand(key);
}

} // namespace vlm
