/*
 * Keeps an INI file in memory as sections of raw lines in file order and writes it back whole when
 * m_dirty says something changed. SetFileName saves the old file, then loads the new one through
 * Reload and LoadText. Reads and writes find a section through m_byName, keyed by upper-cased
 * name, and a line through the section's own key index, built at the first lookup. Deleted lines
 * are only marked dead until KillLine compacts them, so code that walks the lines must skip the
 * dead ones.
 */
#include "ini/BigIniFile.h"

#include "platform/FileIo.h"
#include "text/TextFunctions.h"

namespace vlm {

namespace {
// A line without '=' has an empty key, so comments and stray text under a header stay in the store
// and are written back as they were. Nothing is trimmed: "a = b" has the key "a " and the value "
// b".
std::string_view KeyOf(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
}

std::string_view ValueOf(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}
} // namespace

TBigIniFile::TBigIniFile(const std::string& fileName) { (void)SetFileName(fileName); }

TBigIniFile::~TBigIniFile() { (void)UpdateFile(); }

Result<void> TBigIniFile::SetFileName(const std::string& fileName) {
    Result<void> saved = UpdateFile();
    // m_byName holds iterators into m_sections, so the two must be emptied together.
    m_sections.clear();
    m_byName.clear();
    m_loadError.reset();
    m_fileName = fileName;
    if (!fileName.empty()) {
        if (auto loaded = Reload(fileName); !loaded) m_loadError = loaded.error();
    }
    m_dirty = false;
    if (!saved) return saved;
    if (m_loadError) return std::unexpected(*m_loadError);
    return {};
}

Result<void> TBigIniFile::Reload(const std::string& fileName) {
    auto content = ReadWholeFile(fileName);
    if (!content) {
        // A file that does not exist yet counts as an empty store; other read errors end up in
        // m_loadError, which outlives the constructor's discarded result.
        if (content.error().code == ErrorCode::NotFound) return {};
        return std::unexpected(content.error());
    }
    LoadText(*content);
    return {};
}

void TBigIniFile::LoadText(std::string_view text) {
    Section* current = nullptr; // null before the first header and inside a repeat
    const std::size_t n = text.size();
    std::size_t start = 0;
    while (start < n) {
        std::size_t end = start;
        while (end < n && text[end] != '\n' && text[end] != '\r') ++end;
        const std::string_view line = text.substr(start, end - start);
        // Takes "\r\n", "\n" and a lone "\r" as line ends. In "a\r\nb" the first line ends at 1
        // and start moves to 3; the second ends at n, so start becomes n and the loop stops.
        if (end == n)
            start = n;
        else if (text[end] == '\r' && end + 1 < n && text[end + 1] == '\n')
            start = end + 2;
        else
            start = end + 1;
        // A lone 0x1A is the old DOS end-of-file mark and is not kept. Blank lines go too, as
        // ToText puts its own after each section.
        if (line.empty() || (line.size() == 1 && line[0] == '\x1A')) continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string_view name = line.substr(1, line.size() - 2);
            // The first section of a name wins. Under a repeated header current is null, so its
            // lines are dropped until a header with a new name comes.
            if (Find(name)) {
                current = nullptr;
                m_dirty = true;
            } else {
                current = &FindOrAdd(name);
            }
            continue;
        }
        if (current) AppendLine(*current, std::string(line));
    }
}

std::string TBigIniFile::ToText() const {
    std::size_t size = 0;
    for (const Section& section : m_sections) {
        if (section.live == 0) continue;
        // Six bytes for the two brackets, the header's line break and the blank line's. Section A
        // with the line "k=1" takes 1 + 6 + 3 + 2 = 12 bytes, just what the second pass writes.
        size += section.name.size() + 6;
        for (const Line& line : section.lines)
            if (!line.dead) size += line.text.size() + 2;
    }
    std::string out;
    out.reserve(size);
    for (const Section& section : m_sections) {
        if (section.live == 0) continue;
        out += '[';
        out += section.name;
        out += "]\r\n";
        for (const Line& line : section.lines) {
            if (line.dead) continue;
            out += line.text;
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

Result<void> TBigIniFile::UpdateFile() {
    if (!m_dirty || m_fileName.empty()) {
        m_dirty = false;
        return {};
    }
    auto written = WriteFileAtomically(m_fileName, ToText());
    // m_dirty stays set after a failed write, so a later call tries again.
    if (!written) return written;
    m_dirty = false;
    return {};
}

const TBigIniFile::Section* TBigIniFile::Find(std::string_view name) const {
    const auto it = m_byName.find(UpperCase(name));
    return it == m_byName.end() ? nullptr : &*it->second;
}

TBigIniFile::Section* TBigIniFile::Find(std::string_view name) {
    const auto it = m_byName.find(UpperCase(name));
    return it == m_byName.end() ? nullptr : &*it->second;
}

// The spelling used first stays the section's name; other spellings reach it through the
// upper-cased key. A new section does not set m_dirty by itself, because ToText leaves out a
// section without live lines.
TBigIniFile::Section& TBigIniFile::FindOrAdd(std::string_view name) {
    if (Section* found = Find(name)) return *found;
    m_sections.push_back(Section{});
    m_sections.back().name = std::string(name);
    // The stored iterator has to stay valid while other sections are added and erased, so
    // m_sections needs a container with stable nodes.
    m_byName.emplace(UpperCase(name), std::prev(m_sections.end()));
    return m_sections.back();
}

// Maps each upper-cased key to its first live line; a later line with the same key only sets
// repeatedKeys. Const reads come here too, so even they can write to the section's index. The
// positions stay right because lines are appended at the end or marked dead in place, until
// KillLine compacts them and has the index built anew.
void TBigIniFile::EnsureIndex(const Section& section) {
    if (section.indexed) return;
    section.index.clear();
    section.index.reserve(section.live);
    section.repeatedKeys = false;
    for (std::size_t i = 0; i < section.lines.size(); ++i) {
        const Line& line = section.lines[i];
        if (line.dead) continue;
        if (!section.index.emplace(UpperCase(KeyOf(line.text)), static_cast<std::uint32_t>(i))
                 .second)
            section.repeatedKeys = true;
    }
    section.indexed = true;
}

long TBigIniFile::FindKey(const Section& section, std::string_view key) {
    EnsureIndex(section);
    const auto it = section.index.find(UpperCase(key));
    return it == section.index.end() ? -1 : static_cast<long>(it->second);
}

void TBigIniFile::AppendLine(Section& section, std::string text) {
    section.lines.push_back(Line{std::move(text), false});
    ++section.live;
    // During a load there is no index yet, so a line costs just the push. Once built, the index
    // must follow each append; emplace leaves an earlier line of the same key in place, since that
    // is the one reads find.
    if (section.indexed) {
        const auto pos = static_cast<std::uint32_t>(section.lines.size() - 1);
        if (!section.index.emplace(UpperCase(KeyOf(section.lines.back().text)), pos).second)
            section.repeatedKeys = true;
    }
}

// `pos` must be the first live line of its key, as FindKey gives it, because only the lines after
// it are searched for a successor. With "a=1" and "a=2", killing the first makes the index point
// at the second, so a=2 shows up; killing that one too removes the key. Positions held from before
// the call may be stale after it.
void TBigIniFile::KillLine(Section& section, std::size_t pos) {
    Line& victim = section.lines[pos];
    victim.dead = true;
    --section.live;
    ++section.dead;
    if (section.indexed) {
        const std::string upper = UpperCase(KeyOf(victim.text));
        bool moved = false;
        if (section.repeatedKeys) {
            // The next line with the same key becomes the first one.
            for (std::size_t i = pos + 1; i < section.lines.size(); ++i) {
                const Line& line = section.lines[i];
                if (!line.dead && SameText(KeyOf(line.text), upper)) {
                    section.index[upper] = static_cast<std::uint32_t>(i);
                    moved = true;
                    break;
                }
            }
        }
        if (!moved) section.index.erase(upper);
    }
    // Compacting moves the lines, so the index is dropped and built again at the next lookup.
    // Waiting until the dead outnumber the living keeps the cost per deletion low: of 200 lines,
    // the 101st deletion compacts, leaving 99.
    if (section.dead > 64 && section.dead > section.live) {
        std::erase_if(section.lines, [](const Line& line) { return line.dead; });
        section.dead = 0;
        section.indexed = false;
        section.index.clear();
    }
}

std::vector<std::string> TBigIniFile::LiveLines(const Section& section) {
    std::vector<std::string> lines;
    lines.reserve(section.live);
    for (const Line& line : section.lines)
        if (!line.dead) lines.push_back(line.text);
    return lines;
}

std::string TBigIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    const Section* found = Find(section);
    if (!found) return std::string(defaultValue);
    const long pos = FindKey(*found, key);
    if (pos < 0) return std::string(defaultValue);
    return std::string(ValueOf(found->lines[static_cast<std::size_t>(pos)].text));
}

std::int32_t TBigIniFile::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t defaultValue) const {
    // Text that ParseInt32 refuses gives the default, just like a missing key.
    const auto number = ParseInt32(ReadString(section, key, ""));
    return number ? *number : defaultValue;
}

bool TBigIniFile::ReadBool(std::string_view section, std::string_view key,
                           bool defaultValue) const {
    // Any number but 0 is true, so "2" and "-1" are as well.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

TColor TBigIniFile::ReadColor(std::string_view section, std::string_view key,
                              TColor defaultValue) const {
    const auto color = StringToColor(ReadString(section, key, ColorToString(defaultValue)));
    return color ? *color : defaultValue;
}

// Adds to `keys` without emptying it, unlike ReadSections. A repeated key is given once per live
// line, and a line without '=' as an empty key.
void TBigIniFile::ReadSection(std::string_view section, std::vector<std::string>& keys) const {
    const Section* found = Find(section);
    if (!found) return;
    for (const Line& line : found->lines)
        if (!line.dead) keys.emplace_back(KeyOf(line.text));
}

void TBigIniFile::ReadSections(std::vector<std::string>& names) const {
    names.clear();
    // Sections without live lines are listed too, although ToText and GetStrings leave them out.
    for (const Section& section : m_sections) names.push_back(section.name);
}

void TBigIniFile::ReadSectionValues(std::string_view section,
                                    std::vector<std::string>& lines) const {
    const Section* found = Find(section);
    if (!found) return;
    for (const Line& line : found->lines)
        if (!line.dead) lines.push_back(line.text);
}

// Adds to `list` exactly Count entries, numbered from 1, filling gaps with the default: Count=3,
// 1=a and 3=c give a, the default, c. Numbered keys beyond Count are ignored.
void TBigIniFile::ReadList(std::string_view section, std::vector<std::string>& list,
                           std::string_view defaultValue) const {
    const std::int32_t count = ReadInteger(section, "Count", 0);
    if (count <= 0) return;
    const Section* found = Find(section);
    list.reserve(list.size() + static_cast<std::size_t>(count));
    for (std::int32_t i = 1; i <= count; ++i) {
        const long pos = found ? FindKey(*found, std::to_string(i)) : -1;
        if (pos < 0)
            list.emplace_back(defaultValue);
        else
            list.emplace_back(ValueOf(found->lines[static_cast<std::size_t>(pos)].text));
    }
}

void TBigIniFile::GetStrings(std::vector<std::string>& lines) const {
    for (const Section& section : m_sections) {
        if (section.live == 0) continue;
        lines.push_back("[" + section.name + "]");
        for (const Line& line : section.lines)
            if (!line.dead) lines.push_back(line.text);
        lines.emplace_back();
    }
}

bool TBigIniFile::SectionExists(std::string_view section) const {
    return Find(section) != nullptr;
}

void TBigIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    if (key.empty()) {
        // Kept from the store's original contract: an empty key erases the section, and
        // an empty key with an empty section name and value flushes the file.
        if (!section.empty() || !value.empty())
            EraseSection(section);
        else
            (void)UpdateFile();
        return;
    }
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    // The value may hold '=', as the key ends at the first one: key "a" with value "b=c" is stored
    // as "a=b=c" and reads back as "b=c". The key itself must hold none.
    line.append(key).append("=").append(value);
    Section& target = FindOrAdd(section);
    const long pos = FindKey(target, key);
    if (pos >= 0) {
        Line& existing = target.lines[static_cast<std::size_t>(pos)];
        // The whole line is compared, so a new spelling of the key counts as a change. Editing in
        // place keeps the line's position, and the index stays right because the upper-cased key
        // is the same.
        if (existing.text != line) {
            existing.text = std::move(line);
            m_dirty = true;
        }
        return;
    }
    AppendLine(target, std::move(line));
    m_dirty = true;
}

void TBigIniFile::WriteInteger(std::string_view section, std::string_view key,
                               std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void TBigIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TBigIniFile::WriteColor(std::string_view section, std::string_view key, TColor value) {
    WriteString(section, key, ColorToString(value));
}

void TBigIniFile::EraseSection(std::string_view section) {
    const auto it = m_byName.find(UpperCase(section));
    if (it == m_byName.end()) return;
    // The section goes first, since the iterator to it lives in the map entry.
    m_sections.erase(it->second);
    m_byName.erase(it);
    m_dirty = true;
}

void TBigIniFile::DeleteKey(std::string_view section, std::string_view key) {
    Section& target = FindOrAdd(section);
    const long pos = FindKey(target, key);
    if (pos < 0) return;
    KillLine(target, static_cast<std::size_t>(pos));
    m_dirty = true;
}

// Replaces the numbered keys by deleting 1 to the old Count and appending the new entries, so a
// shorter list leaves no tail: going from 5 entries to 2 removes 3, 4 and 5. The section's other
// keys stay.
void TBigIniFile::WriteList(std::string_view section, const std::vector<std::string>& list) {
    const Section* before = Find(section);
    const std::vector<std::string> snapshot = before ? LiveLines(*before) : std::vector<std::string>{};
    const std::int32_t old = ReadInteger(section, "Count", 0);
    WriteInteger(section, "Count", static_cast<std::int32_t>(list.size()));
    // Taken after Count is written, so a changed Count keeps the store dirty. If it was clean up
    // to here, the deletions and appends set the flag even for an equal list; comparing with the
    // snapshot clears it again when the lines and their order came out the same.
    const bool wasDirty = m_dirty;
    for (std::int32_t i = 1; i <= old; ++i) DeleteKey(section, std::to_string(i));
    for (std::size_t i = 0; i < list.size(); ++i)
        WriteString(section, std::to_string(i + 1), list[i]);
    if (!wasDirty) {
        const Section* after = Find(section);
        m_dirty = !after || LiveLines(*after) != snapshot;
    }
}

} // namespace vlm
