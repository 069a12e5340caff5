#pragma once
// The INI store through which every file of the program is read and written.
//
// Format: lines end at CR LF, LF or CR. "[name]" (first character '[', last ']') opens a
// section; every other non-empty line belongs to the section above it, verbatim, as
// key=value (the key is the text before the first '=', the value everything after it,
// blanks included). There is no comment syntax, quoting or trimming. Section and key
// names compare without regard to ASCII case. A later section whose name repeats an
// earlier one is dropped with its lines.
//
// Written back, the store keeps every byte it did not change: the text before the first
// header (all of a file that has no header), blank lines, each line's own line end and a
// missing end at the end of the file. A changed line keeps its line end; a new line, a
// new section and the empty line after a new section take the line end the first text
// used (CR LF when it had none). A section that had lines and lost them all is left out.
//
// An instance reads its file once, when created, and writes it back whole through an
// atomic replacement when `UpdateFile` runs (or at destruction) and something changed.
// Lookups are hashed, so reading a numbered list costs time linear in its length. The
// store keeps the text it loaded and its lines are views into it, so a large file costs
// one allocation to hold and one to release, not one per line. A small section is not
// even split into lines until it is changed: reading it scans its piece of the text, and
// a library of 50,000 items keeps no per-line bookkeeping for the items nobody touched.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ini/IniChangeLog.h"
#include "core/ini/NoCaseIndex.h"
#include "core/platform/Error.h"
#include "core/platform/FileLock.h"
#include "core/text/Color.h"
#include "core/text/NextByte.h"

namespace vlm {

class IniFile {
public:
    IniFile() = default; // no backing file: nothing is ever written
    // Loads `fileName`; a missing file reads as an empty store. A file that exists but
    // cannot be read leaves the store empty and is reported by LoadError().
    explicit IniFile(const std::string& fileName);
    // Saves when dirty. A failed save here cannot be reported; callers that must know
    // call UpdateFile() first.
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Saves the current file if dirty, drops everything and loads `fileName`. Dirty is
    // clear afterwards, even when the load dropped duplicate sections.
    Result<void> SetFileName(const std::string& fileName);
    const std::string& FileName() const { return m_fileName; }
    const std::optional<Error>& LoadError() const { return m_loadError; }
    // Keeps `lock` (the file's change lock, see IniFactory.h) until the store is saved
    // for the last time: it is released when the store is destroyed or given another file.
    void HoldLock(FileLock lock) { m_lock = std::move(lock); }
    // Every later change (WriteString and the writes built on it, DeleteKey,
    // EraseSection, WriteList) is also recorded in `log`; null stops the recording.
    void RecordChangesIn(IniChangeLog* log) { m_log = log; }
    bool Dirty() const { return m_dirty; }

    // Parses the file and appends its sections to those held (a repeated name is
    // dropped with its lines, which sets Dirty). A missing file adds nothing.
    Result<void> Reload(const std::string& fileName);
    // The same parse on text already in memory (the store keeps a copy of it).
    void LoadText(std::string_view text);
    // The same, taking over the text instead of copying it.
    void LoadText(std::string&& text);
    // A literal, which would fit both of the above equally well.
    void LoadText(const char* text) { LoadText(std::string_view(text)); }
    // Writes the whole file when dirty and a file name is set; Dirty stays set when the
    // write fails, so the content is not silently forgotten.
    Result<void> UpdateFile();
    // The content as UpdateFile writes it.
    std::string ToText() const;
    // The same content in pieces, in order: `write(std::string_view)` is called for each.
    // A section unchanged since it was loaded goes out as one piece of the loaded text.
    template <class Writer> void WriteTo(Writer&& write) const {
        // Whether the text so far ends a line: what comes next after a last line that had
        // no end (the end of a file) needs one first.
        bool lineEnded = true;
        const auto put = [&](std::string_view piece) {
            if (piece.empty()) return;
            write(piece);
            lineEnded = piece.back() == '\n' || piece.back() == '\r';
        };
        const auto endLine = [&] {
            if (!lineEnded) put(m_newline);
        };
        put(m_preamble);
        for (const Section& section : m_sections) {
            if (section.live == 0 && !section.keptEmpty) continue;
            endLine();
            put("[");
            put(section.name);
            put("]");
            put(section.loaded ? section.headerEnd : m_newline);
            if (!section.raw.empty()) {
                put(section.raw);
            } else {
                for (const Line& line : section.lines) {
                    if (line.dead) continue;
                    endLine();
                    put(line.Text());
                    put(EndingText(line.ending));
                }
            }
            if (section.loaded) {
                if (!section.tail.empty()) {
                    endLine();
                    put(section.tail);
                }
            } else {
                endLine();
                put(m_newline);
            }
        }
    }

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // An unreadable colour text gives the default rather than stopping the caller.
    Color ReadColor(std::string_view section, std::string_view key, Color defaultValue) const;
    void ReadSection(std::string_view section, std::vector<std::string>& keys) const;
    void ReadSections(std::vector<std::string>& names) const;
    void ReadSectionValues(std::string_view section, std::vector<std::string>& lines) const;
    // Calls `visit(std::string_view line)` for the lines ReadSectionValues would append,
    // in order, without copying them; false (and no call) when the section is missing.
    // The views stay valid until the store next changes.
    template <class Visitor>
    bool VisitSectionValues(std::string_view section, Visitor&& visit) const {
        const Section* found = Find(section);
        if (!found) return false;
        ForEachLive(*found, [&](std::string_view line) {
            visit(line);
            return true;
        });
        return true;
    }
    // Appends entries "1" .. "Count" (a missing one as `defaultValue`), up to the last
    // entry present: a count beyond it is damaged input and gives no empty entries. A
    // count beyond the section's number of lines plus kMaxMissingListEntries is cut there
    // first, so a stray huge entry number cannot make the list take all memory.
    void ReadList(std::string_view section, std::vector<std::string>& list,
                  std::string_view defaultValue) const;
    static constexpr std::size_t kMaxMissingListEntries = 65536;
    // The same list as views, valid until the store next changes: no copy of each entry.
    void ReadListViews(std::string_view section, std::vector<std::string_view>& list,
                       std::string_view defaultValue) const;
    void GetStrings(std::vector<std::string>& lines) const;
    bool SectionExists(std::string_view section) const;
    // No section, and nothing but blanks and line ends before where one would begin: an
    // empty file.
    bool Blank() const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void WriteColor(std::string_view section, std::string_view key, Color value);
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);
    // Writes "Count" and the entries "1" .. "Count" of `list`, removing the entries the
    // section held before; recorded as one list change (see IniChangeLog).
    void WriteList(std::string_view section, const std::vector<std::string>& list);
    // Makes `value` entry `number` of the list `section` and `number` its count: an
    // entry added at the end by a caller that knows the list's length.
    void AppendToList(std::string_view section, std::int32_t number, std::string_view value);

private:
    // One line of a section. A line read from a file is a view into the text the store
    // keeps; a line written later owns a heap copy. Either way its bytes stay where they
    // are for as long as the line lives, so the key index can hold views of them.
    class Line {
    public:
        static Line Borrowed(std::string_view text) noexcept {
            return Line(text.data(), text.size(), false);
        }
        static Line Joined(std::string_view key, std::string_view value); // "key=value", owned
        Line(Line&& other) noexcept;
        Line& operator=(Line&& other) noexcept;
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;
        ~Line() { Free(); }
        std::string_view Text() const noexcept { return {m_data, m_size}; }

    private:
        Line(const char* data, std::size_t size, bool owned) noexcept
            : m_data(data), m_size(size), m_owned(owned) {}
        void Free() noexcept;
        const char* m_data;
        std::size_t m_size;
        bool m_owned;

    public:
        // Beside m_owned, so that a line takes 24 bytes: a large library has a million.
        bool dead = false;
        bool blank = false; // an empty line (or an end-of-file mark): kept, never read
        std::uint8_t ending = kNewEnding; // how the line ended in its file
    };
    // A line's end: one of these codes, kept in its Line.
    static constexpr std::uint8_t kNewEnding = 0; // not read from a file: the store's own
    static constexpr std::uint8_t kCrLf = 1, kLf = 2, kCr = 3, kNoEnding = 4;
    static std::uint8_t EndingCode(std::string_view ending) {
        if (ending.empty()) return kNoEnding;
        if (ending.size() == 2) return kCrLf;
        return ending[0] == '\n' ? kLf : kCr;
    }
    std::string_view EndingText(std::uint8_t code) const {
        switch (code) {
        case kCrLf:
            return "\r\n";
        case kLf:
            return "\n";
        case kCr:
            return "\r";
        case kNoEnding:
            return {};
        default:
            return m_newline;
        }
    }

    struct Section {
        std::string_view name;           // into a loaded text, or into ownName
        std::unique_ptr<char[]> ownName; // a section lives in a list node, so this never moves
        // Not empty: the section's lines as loaded, not split yet (`lines` is empty then),
        // from the first to the end of the last non-empty one, blank lines and line ends
        // included.
        std::string_view raw;
        // Loaded from a text: the header's own line end, and what followed the last line
        // up to the next header (blank lines), both written back as they were.
        std::string_view headerEnd, tail;
        std::vector<Line> lines; // dead lines are skipped everywhere and compacted away
        std::size_t live = 0;
        std::size_t dead = 0;
        // Key -> position of its first live line, built on first lookup.
        mutable NoCaseIndex index;
        bool loaded = false;
        bool keptEmpty = false; // loaded with no lines: written back all the same
        mutable bool indexed = false;
        mutable bool repeatedKeys = false;
    };

    // Sections stay unsplit when loaded; one of more than this many lines is split (and
    // indexed) on its first key lookup, a smaller one is looked through.
    static constexpr std::size_t kUnsplitLines = 64;

    // Calls `visit(std::string_view line, std::string_view ending)` for every line of
    // `text`, empty ones included, with the bytes that end it (none for a last line
    // without an end).
    template <class Visitor> static void ForEachRawLine(std::string_view text, Visitor&& visit) {
        const char* const end = text.data() + text.size();
        const char* start = text.data();
        NextByte nextCr('\r'), nextLf('\n');
        while (start < end) {
            const char* const stop = std::min(nextCr.From(start, end), nextLf.From(start, end));
            const std::string_view line(start, static_cast<std::size_t>(stop - start));
            std::size_t endSize = 0;
            if (stop != end) endSize = (*stop == '\r' && stop + 1 < end && stop[1] == '\n') ? 2 : 1;
            start = stop + endSize;
            visit(line, std::string_view(stop, endSize));
        }
    }
    static bool IsBlank(std::string_view line) {
        return line.empty() || (line.size() == 1 && line[0] == '\x1A');
    }
    // Calls `visit(std::string_view line)` for each line of `text` that the store keeps:
    // lines end at CR LF, LF or CR; empty lines and a lone end-of-file mark are skipped.
    // The visitor returns false to stop.
    template <class Visitor> static void ForEachLine(std::string_view text, Visitor&& visit) {
        const char* const end = text.data() + text.size();
        const char* start = text.data();
        // A file without CRs is not searched for one line after line.
        NextByte nextCr('\r'), nextLf('\n');
        while (start < end) {
            const char* const stop = std::min(nextCr.From(start, end), nextLf.From(start, end));
            const std::string_view line(start, static_cast<std::size_t>(stop - start));
            if (stop == end)
                start = end;
            else if (*stop == '\r' && stop + 1 < end && stop[1] == '\n')
                start = stop + 2;
            else
                start = stop + 1;
            if (line.empty() || (line.size() == 1 && line[0] == '\x1A')) continue;
            if (!visit(line)) return;
        }
    }
    // The live lines of `section`, split or not, the same way.
    template <class Visitor> static void ForEachLive(const Section& section, Visitor&& visit) {
        if (!section.raw.empty()) {
            ForEachLine(section.raw, visit);
            return;
        }
        for (const Line& line : section.lines)
            if (!line.dead && !line.blank && !visit(line.Text())) return;
    }
    // Splits a section that is still in one piece, before it changes.
    static void Split(Section& section);

    void Parse(std::string_view text);
    const Section* Find(std::string_view name) const;
    Section* Find(std::string_view name);
    Section& FindOrAdd(std::string_view name);
    // A new section named `name` (a view that outlives it), or null when the store has one
    // of that name.
    Section* AddSection(std::string_view name);
    // The name of a section by its entry in m_byName, as that table asks for it.
    auto SectionNames() const {
        return [this](std::uint32_t id) { return m_byId[id]->name; };
    }
    static void EnsureIndex(const Section& section);
    static long FindKey(const Section& section, std::string_view key);
    static void AppendLine(Section& section, Line line);
    static void ReplaceLine(Section& section, std::size_t pos, Line line);
    static void KillLine(Section& section, std::size_t pos);
    std::optional<std::string_view> FindValue(std::string_view section, std::string_view key) const;

    std::string m_fileName;
    std::optional<Error> m_loadError;
    FileLock m_lock; // released after the destructor's last save
    IniChangeLog* m_log = nullptr;
    bool m_dirty = false;
    std::string_view m_preamble;         // the first text's bytes before its first header
    std::string_view m_newline = "\r\n"; // the first text's first line end
    bool m_newlineSeen = false;
    std::deque<std::string> m_texts; // loaded texts the lines and names point into
    std::list<Section> m_sections;
    // Name -> entry in m_byId. An erased section's entry is taken again by the next new
    // section.
    NoCaseIndex m_byName;
    std::vector<std::list<Section>::iterator> m_byId;
    std::vector<std::uint32_t> m_freeIds;
};

} // namespace vlm
