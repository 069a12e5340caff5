#include "core/ini/IniFile.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "core/platform/FileIo.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
std::string_view KeyOf(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
}

std::string_view ValueOf(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

// A list entry's key: the decimal text of a number 1 .. limit, exactly as the writer
// spells it (no sign, no leading zero); 0 for any other key.
std::size_t ListNumberOf(std::string_view key, std::size_t limit) {
    if (key.empty() || key.size() > 19 || key[0] < '1' || key[0] > '9') return 0;
    std::size_t number = 0;
    for (const char c : key) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    return number <= limit ? number : 0;
}
} // namespace

IniFile::Line IniFile::Line::Joined(std::string_view key, std::string_view value) {
    const std::size_t size = key.size() + 1 + value.size();
    char* data = new char[size];
    std::copy(key.begin(), key.end(), data);
    data[key.size()] = '=';
    std::copy(value.begin(), value.end(), data + key.size() + 1);
    return Line(data, size, true);
}

IniFile::Line::Line(Line&& other) noexcept
    : m_data(other.m_data), m_size(other.m_size), m_owned(other.m_owned), dead(other.dead),
      blank(other.blank), ending(other.ending) {
    other.m_owned = false;
}

IniFile::Line& IniFile::Line::operator=(Line&& other) noexcept {
    if (this != &other) {
        Free();
        dead = other.dead;
        blank = other.blank;
        ending = other.ending;
        m_data = other.m_data;
        m_size = other.m_size;
        m_owned = other.m_owned;
        other.m_owned = false;
    }
    return *this;
}

void IniFile::Line::Free() noexcept {
    if (m_owned) delete[] m_data;
    m_owned = false;
}

// A new store has nothing to save, and a failed load is kept for LoadError().
IniFile::IniFile(const std::string& fileName) {
    (void)SetFileName(fileName);
}

// Nobody is left to hear of a failed save here; callers that must know save first.
IniFile::~IniFile() {
    (void)UpdateFile();
}

Result<void> IniFile::SetFileName(const std::string& fileName) {
    Result<void> saved = UpdateFile();
    m_lock.Release();
    m_byName.Clear();
    m_byId.clear();
    m_freeIds.clear();
    m_sections.clear();
    m_texts.clear();
    m_preamble = {};
    m_newline = "\r\n";
    m_newlineSeen = false;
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

Result<void> IniFile::Reload(const std::string& fileName) {
    auto content = ReadWholeFile(fileName);
    if (!content) {
        if (content.error().code == ErrorCode::NotFound) return {};
        return std::unexpected(content.error());
    }
    LoadText(std::move(*content));
    return {};
}

void IniFile::LoadText(std::string_view text) {
    LoadText(std::string(text));
}

void IniFile::LoadText(std::string&& text) {
    if (text.empty()) return;
    // A deque never moves its elements, so views into this text (even one short enough
    // to sit inside the string object) stay valid while the store holds it.
    m_texts.push_back(std::move(text));
    const std::size_t sectionsBefore = m_sections.size();
    const bool hadPreamble = !m_preamble.empty();
    Parse(m_texts.back());
    // Only sections opened by this text and its kept first lines hold views into it.
    if (m_sections.size() == sectionsBefore && hadPreamble == !m_preamble.empty())
        m_texts.pop_back();
}

void IniFile::Parse(std::string_view text) {
    // Only the first text's lines before its first header are kept: a later text adds
    // sections to a store that has its own beginning.
    const bool first = m_sections.empty() && m_preamble.empty();
    bool sawHeader = false;
    Section* current = nullptr; // null before the first header and inside a repeat
    // The current section's body: where it begins, where its last non-empty line ends
    // (its line end included), and how many non-empty lines it has.
    const char* bodyStart = nullptr;
    const char* contentEnd = nullptr;
    std::size_t count = 0;
    const auto flush = [&](const char* next) {
        if (!current) return;
        current->loaded = true;
        current->live = count;
        current->keptEmpty = count == 0;
        current->raw =
            std::string_view(bodyStart, static_cast<std::size_t>(contentEnd - bodyStart));
        current->tail = std::string_view(contentEnd, static_cast<std::size_t>(next - contentEnd));
    };
    ForEachRawLine(text, [&](std::string_view line, std::string_view ending) {
        if (!m_newlineSeen && !ending.empty()) {
            m_newline = ending.size() == 2 ? "\r\n" : (ending[0] == '\n' ? "\n" : "\r");
            m_newlineSeen = true;
        }
        const char* const after = line.data() + line.size() + ending.size();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            flush(line.data());
            if (!sawHeader && first)
                m_preamble = std::string_view(text.data(),
                                              static_cast<std::size_t>(line.data() - text.data()));
            sawHeader = true;
            bodyStart = contentEnd = after;
            count = 0;
            // The name lies in the kept text, so the table and the section can view it.
            const std::string_view name = line.substr(1, line.size() - 2);
            current = AddSection(name);
            if (current)
                current->headerEnd = ending;
            else
                m_dirty = true;
            return;
        }
        if (!current || IsBlank(line)) return;
        contentEnd = after;
        ++count;
    });
    flush(text.data() + text.size());
    // A text without any header is kept whole, so that writing the store back loses none of it.
    if (!sawHeader && first) m_preamble = text;
}

void IniFile::Split(Section& section) {
    if (section.raw.empty()) return;
    section.lines.reserve(section.live);
    ForEachRawLine(section.raw, [&](std::string_view text, std::string_view ending) {
        Line line = Line::Borrowed(text);
        line.blank = IsBlank(text);
        line.ending = EndingCode(ending);
        section.lines.push_back(std::move(line));
    });
    section.raw = {};
}

std::string IniFile::ToText() const {
    std::size_t size = 0;
    WriteTo([&](std::string_view piece) { size += piece.size(); });
    std::string out;
    out.reserve(size);
    WriteTo([&](std::string_view piece) { out += piece; });
    return out;
}

Result<void> IniFile::UpdateFile() {
    if (!m_dirty || m_fileName.empty()) {
        m_dirty = false;
        return {};
    }
    auto written = WriteFileAtomically(m_fileName, ToText());
    if (!written) return written;
    m_dirty = false;
    return {};
}

const IniFile::Section* IniFile::Find(std::string_view name) const {
    const auto* slot = m_byName.Find(name, SectionNames());
    return slot ? &*m_byId[slot->entry] : nullptr;
}

IniFile::Section* IniFile::Find(std::string_view name) {
    return const_cast<Section*>(std::as_const(*this).Find(name));
}

IniFile::Section* IniFile::AddSection(std::string_view name) {
    const std::uint32_t id =
        m_freeIds.empty() ? static_cast<std::uint32_t>(m_byId.size()) : m_freeIds.back();
    if (!m_byName.Insert(name, id, SectionNames()).second) return nullptr;
    Section& section = m_sections.emplace_back();
    section.name = name;
    if (m_freeIds.empty())
        m_byId.push_back(std::prev(m_sections.end()));
    else {
        m_freeIds.pop_back();
        m_byId[id] = std::prev(m_sections.end());
    }
    return &section;
}

IniFile::Section& IniFile::FindOrAdd(std::string_view name) {
    if (Section* found = Find(name)) return *found;
    // A name from a caller is copied: the section's own copy is what the table views.
    auto own = std::make_unique<char[]>(name.size());
    std::copy(name.begin(), name.end(), own.get());
    Section* section = AddSection(std::string_view(own.get(), name.size()));
    section->ownName = std::move(own);
    return *section;
}

namespace {
// The key of a section's line, as its index names it.
template <class Lines> auto KeyAt(const Lines& lines) {
    return [&lines](std::uint32_t pos) { return KeyOf(lines[pos].Text()); };
}
} // namespace

void IniFile::EnsureIndex(const Section& section) {
    if (section.indexed) return;
    section.index.Clear();
    section.index.Reserve(section.live);
    section.repeatedKeys = false;
    for (std::size_t i = 0; i < section.lines.size(); ++i) {
        const Line& line = section.lines[i];
        if (line.dead || line.blank) continue;
        if (!section.index
                 .Insert(KeyOf(line.Text()), static_cast<std::uint32_t>(i), KeyAt(section.lines))
                 .second)
            section.repeatedKeys = true;
    }
    section.indexed = true;
}

long IniFile::FindKey(const Section& section, std::string_view key) {
    EnsureIndex(section);
    const auto* slot = section.index.Find(key, KeyAt(section.lines));
    return slot ? static_cast<long>(slot->entry) : -1;
}

void IniFile::AppendLine(Section& section, Line line) {
    section.lines.push_back(std::move(line));
    ++section.live;
    if (section.indexed) {
        const auto pos = static_cast<std::uint32_t>(section.lines.size() - 1);
        if (!section.index.Insert(KeyOf(section.lines.back().Text()), pos, KeyAt(section.lines))
                 .second)
            section.repeatedKeys = true;
    }
}

// `pos` is the first live line of its key; the new line has the same key in any case, so
// the index, which names the line by its position, stays as it is.
void IniFile::ReplaceLine(Section& section, std::size_t pos, Line line) {
    line.ending = section.lines[pos].ending;
    section.lines[pos] = std::move(line);
}

void IniFile::KillLine(Section& section, std::size_t pos) {
    Line& victim = section.lines[pos];
    if (section.indexed) {
        // Looked up while the victim is still live and still names its slot.
        const std::string_view key = KeyOf(victim.Text());
        if (auto* slot = section.index.Find(key, KeyAt(section.lines))) {
            bool moved = false;
            if (section.repeatedKeys) {
                // The next line with the same key becomes the first one.
                for (std::size_t i = pos + 1; i < section.lines.size() && !moved; ++i) {
                    const Line& line = section.lines[i];
                    if (!line.dead && SameText(KeyOf(line.Text()), key)) {
                        slot->entry = static_cast<std::uint32_t>(i);
                        moved = true;
                    }
                }
            }
            if (!moved) section.index.Erase(slot);
        }
    }
    victim.dead = true;
    --section.live;
    ++section.dead;
    if (section.dead > 64 && section.dead > section.live) {
        std::erase_if(section.lines, [](const Line& line) { return line.dead; });
        section.dead = 0;
        section.indexed = false;
        section.index.Clear();
    }
}

std::optional<std::string_view> IniFile::FindValue(std::string_view section,
                                                   std::string_view key) const {
    const Section* found = Find(section);
    if (!found) return std::nullopt;
    // A big section is split and indexed on its first lookup, not when loaded: a section
    // that is only read as a whole (a chapter's text) then never costs a line table. The
    // split moves no bytes, so views handed out before stay valid.
    if (!found->raw.empty() && found->live > kUnsplitLines) Split(const_cast<Section&>(*found));
    if (!found->raw.empty()) {
        // A few lines at most: looked through rather than indexed.
        std::optional<std::string_view> value;
        ForEachLine(found->raw, [&](std::string_view line) {
            if (!SameText(KeyOf(line), key)) return true;
            value = ValueOf(line);
            return false;
        });
        return value;
    }
    const long pos = FindKey(*found, key);
    if (pos < 0) return std::nullopt;
    return ValueOf(found->lines[static_cast<std::size_t>(pos)].Text());
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    return std::string(FindValue(section, key).value_or(defaultValue));
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const {
    const auto number = ParseInt32(FindValue(section, key).value_or(std::string_view()));
    return number ? *number : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

Color IniFile::ReadColor(std::string_view section, std::string_view key, Color defaultValue) const {
    const auto color = StringToColor(ReadString(section, key, ColorToString(defaultValue)));
    return color ? *color : defaultValue;
}

void IniFile::ReadSection(std::string_view section, std::vector<std::string>& keys) const {
    VisitSectionValues(section, [&](std::string_view line) { keys.emplace_back(KeyOf(line)); });
}

void IniFile::ReadSections(std::vector<std::string>& names) const {
    names.clear();
    names.reserve(m_sections.size());
    for (const Section& section : m_sections)
        names.emplace_back(section.name);
}

void IniFile::ReadSectionValues(std::string_view section, std::vector<std::string>& lines) const {
    VisitSectionValues(section, [&](std::string_view line) { lines.emplace_back(line); });
}

void IniFile::ReadList(std::string_view section, std::vector<std::string>& list,
                       std::string_view defaultValue) const {
    std::vector<std::string_view> views;
    ReadListViews(section, views, defaultValue);
    list.reserve(list.size() + views.size());
    for (const std::string_view value : views)
        list.emplace_back(value);
}

void IniFile::ReadListViews(std::string_view section, std::vector<std::string_view>& list,
                            std::string_view defaultValue) const {
    const Section* found = Find(section);
    if (!found) return;
    // "Count" usually comes first: without an index a scan finds it at once, and reading
    // a list then needs no index at all.
    std::optional<std::string_view> countText;
    if (found->indexed) {
        countText = FindValue(section, "Count");
    } else {
        ForEachLive(*found, [&](std::string_view line) {
            if (!SameText(KeyOf(line), "Count")) return true;
            countText = ValueOf(line);
            return false;
        });
    }
    const auto parsed = ParseInt32(countText.value_or(std::string_view()));
    if (!parsed || *parsed <= 0) return;
    const std::size_t count =
        std::min(static_cast<std::size_t>(*parsed), found->live + kMaxMissingListEntries);
    // One pass over the lines puts each entry's first line in its place; an entry's key
    // is exactly its number in decimal, which has no letter case.
    // A found value always points into its line, even when empty; a missing one is null.
    // The entries go straight into their places at the list's end: a list of millions
    // of entries is not held twice.
    const std::size_t first = list.size();
    list.resize(first + count);
    const auto values = list.begin() + static_cast<std::ptrdiff_t>(first);
    std::size_t highest = 0;
    ForEachLive(*found, [&](std::string_view line) {
        const std::size_t number = ListNumberOf(KeyOf(line), count);
        if (number && !values[number - 1].data()) values[number - 1] = ValueOf(line);
        highest = std::max(highest, number);
        return true;
    });
    // A count beyond the last entry present promises entries nobody wrote: the list ends
    // at its last entry rather than in a run of empty ones.
    list.resize(first + highest);
    for (auto value = list.begin() + static_cast<std::ptrdiff_t>(first); value != list.end();
         ++value)
        if (!value->data()) *value = defaultValue;
}

void IniFile::GetStrings(std::vector<std::string>& lines) const {
    for (const Section& section : m_sections) {
        if (section.live == 0) continue;
        std::string header;
        header.reserve(section.name.size() + 2);
        header.append("[").append(section.name).append("]");
        lines.push_back(std::move(header));
        ForEachLive(section, [&](std::string_view line) {
            lines.emplace_back(line);
            return true;
        });
        lines.emplace_back();
    }
}

bool IniFile::Blank() const {
    return m_sections.empty() && std::ranges::all_of(m_preamble, [](char c) {
               return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1A';
           });
}

bool IniFile::SectionExists(std::string_view section) const {
    return Find(section) != nullptr;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    if (key.empty()) {
        // Kept from the store's original contract: an empty key erases the section, and
        // an empty key with an empty section name and value flushes the file.
        if (!section.empty() || !value.empty())
            EraseSection(section);
        else
            (void)UpdateFile(); // a failed write keeps Dirty set for the next save
        return;
    }
    if (m_log) m_log->Set(section, key, value);
    Section& target = FindOrAdd(section);
    Split(target);
    const long pos = FindKey(target, key);
    if (pos >= 0) {
        const std::string_view old = target.lines[static_cast<std::size_t>(pos)].Text();
        const bool same = old.size() == key.size() + 1 + value.size() && old.starts_with(key) &&
                          old[key.size()] == '=' && old.ends_with(value);
        if (!same) {
            ReplaceLine(target, static_cast<std::size_t>(pos), Line::Joined(key, value));
            m_dirty = true;
        }
        return;
    }
    AppendLine(target, Line::Joined(key, value));
    m_dirty = true;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteColor(std::string_view section, std::string_view key, Color value) {
    WriteString(section, key, ColorToString(value));
}

void IniFile::EraseSection(std::string_view section) {
    if (m_log) m_log->Erase(section);
    auto* slot = m_byName.Find(section, SectionNames());
    if (!slot) return;
    const std::uint32_t id = slot->entry;
    m_byName.Erase(slot); // it views the section's name: drop it first
    m_sections.erase(m_byId[id]);
    m_freeIds.push_back(id);
    m_dirty = true;
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    if (m_log) m_log->Delete(section, key);
    Section& target = FindOrAdd(section);
    Split(target);
    const long pos = FindKey(target, key);
    if (pos < 0) return;
    KillLine(target, static_cast<std::size_t>(pos));
    m_dirty = true;
}

void IniFile::AppendToList(std::string_view section, std::int32_t number, std::string_view value) {
    IniChangeLog* const log = std::exchange(m_log, nullptr);
    WriteString(section, std::to_string(number), value);
    WriteInteger(section, "Count", number);
    m_log = log;
    if (m_log) m_log->Append(section, value);
}

void IniFile::WriteList(std::string_view section, const std::vector<std::string>& list) {
    // The list as it was, for the record of the change; the key changes below are not
    // recorded one by one.
    IniChangeLog* const log = std::exchange(m_log, nullptr);
    if (log) {
        std::vector<std::string> was;
        ReadList(section, was, "");
        log->List(section, was, list);
    }
    struct Restore {
        IniFile& ini;
        IniChangeLog* log;
        ~Restore() { ini.m_log = log; }
    } restore{*this, log};
    // The live lines before the change, in one block, to tell afterwards whether the
    // section really changed.
    std::string before;
    std::vector<std::size_t> sizes;
    VisitSectionValues(section, [&](std::string_view line) {
        before += line;
        sizes.push_back(line.size());
    });
    const std::int32_t old = ReadInteger(section, "Count", 0);
    // The old entries "1" .. old are removed by what the section really holds, never by a
    // loop up to the stored count: a damaged "Count=2000000000" costs nothing.
    std::vector<std::string> stale;
    std::unordered_set<std::int64_t> seen; // a repeated key went once, as its first line
    VisitSectionValues(section, [&](std::string_view line) {
        const std::string_view key = line.substr(0, line.find('='));
        if (key.empty() || key.size() > 10 || key[0] == '0') return;
        std::int64_t n = 0;
        for (char c : key) {
            if (c < '0' || c > '9') return;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= old && seen.insert(n).second) stale.emplace_back(key);
    });
    WriteInteger(section, "Count", static_cast<std::int32_t>(list.size()));
    const bool wasDirty = m_dirty;
    for (const std::string& key : stale)
        DeleteKey(section, key);
    for (std::size_t i = 0; i < list.size(); ++i)
        WriteString(section, std::to_string(i + 1), list[i]);
    if (!wasDirty) {
        std::size_t at = 0, index = 0;
        bool same = true;
        const bool found = VisitSectionValues(section, [&](std::string_view line) {
            if (!same) return;
            if (index == sizes.size() || line.size() != sizes[index] ||
                std::string_view(before).substr(at, line.size()) != line) {
                same = false;
                return;
            }
            at += sizes[index++];
        });
        m_dirty = !found || !same || index != sizes.size();
    }
}

} // namespace vlm
