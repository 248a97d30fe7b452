// The private profile file format.  Every line is kept as read, with its own
// line end; only lines that are edited are rebuilt.
#include "inifile.h"

#include <unordered_set>

#include "text.h"

namespace px::ini {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Shift-JIS lead bytes: the byte after one belongs to the same character.
bool IsLeadByte(char c) {
    auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// A name as NamesEqual sees it, for telling duplicates apart in one pass.
std::string Folded(std::string_view name) {
    std::string out(name);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (IsLeadByte(out[i]))
            ++i;
        else
            out[i] = px::AsciiUpper(out[i]);
    }
    return out;
}

// The closing bracket of a section line; a trail byte 0x5D is not one.
std::size_t FindCloseBracket(std::string_view s, std::size_t from) {
    for (std::size_t i = from; i < s.size(); ++i) {
        if (IsLeadByte(s[i]))
            ++i;
        else if (s[i] == ']')
            return i;
    }
    return std::string_view::npos;
}

// Offsets of `part` inside `whole` (part is a view into whole).
std::size_t OffsetIn(std::string_view whole, std::string_view part) {
    return static_cast<std::size_t>(part.data() - whole.data());
}

}  // namespace

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsLeadByte(a[i])) {
            if (a[i] != b[i]) return false;
            if (++i < a.size() && a[i] != b[i]) return false;
        } else if (px::AsciiUpper(a[i]) != px::AsciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}

File::Line File::Classify(std::string text, std::string end) {
    Line line{std::move(text), std::move(end)};
    std::string_view all(line.text);
    std::string_view t = Trim(all);
    if (t.empty() || t.front() == ';') return line;  // blank or comment
    if (t.front() == '[') {
        // A section line; one whose "]" is missing still names a section.
        std::size_t close = FindCloseBracket(t, 1);
        std::string_view name = Trim(t.substr(1, close == std::string_view::npos ? t.npos : close - 1));
        line.kind = Kind::Section;
        line.nameAt = name.empty() ? 0 : OffsetIn(all, name);
        line.nameLen = name.size();
        return line;
    }
    std::size_t eq = t.find('=');
    if (eq == t.npos) return line;  // neither key nor section: kept, never read
    std::string_view name = Trim(t.substr(0, eq));
    std::string_view value = Trim(t.substr(eq + 1));
    line.kind = Kind::Key;
    line.nameAt = name.empty() ? 0 : OffsetIn(all, name);
    line.nameLen = name.size();
    line.valueAt = value.empty() ? 0 : OffsetIn(all, value);
    line.valueLen = value.size();
    return line;
}

File::File(std::string_view bytes) {
    bool eolSeen = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r') continue;
        std::size_t endLen = (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
        std::string end(bytes.substr(i, endLen));
        if (!eolSeen) {
            eol_ = end;
            eolSeen = true;
        }
        lines_.push_back(Classify(std::string(bytes.substr(start, i - start)), std::move(end)));
        i += endLen - 1;
        start = i + 1;
    }
    if (start < bytes.size()) lines_.push_back(Classify(std::string(bytes.substr(start)), ""));
}

std::string File::Bytes() const {
    std::string out;
    std::size_t size = 0;
    for (const Line& l : lines_) size += l.text.size() + l.end.size();
    out.reserve(size);
    for (const Line& l : lines_) {
        out += l.text;
        out += l.end;
    }
    return out;
}

std::optional<File::Range> File::FindSection(std::string_view section) const {
    section = Trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != Kind::Section || !NamesEqual(lines_[i].Name(), section)) continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && lines_[end].kind != Kind::Section) ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> File::FindKey(const Range& range, std::string_view key) const {
    key = Trim(key);
    for (std::size_t i = range.header + 1; i < range.end; ++i)
        if (lines_[i].kind == Kind::Key && NamesEqual(lines_[i].Name(), key)) return i;
    return std::nullopt;
}

std::optional<std::string_view> File::Value(std::string_view section, std::string_view key) const {
    auto range = FindSection(section);
    if (!range) return std::nullopt;
    auto at = FindKey(*range, key);
    if (!at) return std::nullopt;
    const Line& line = lines_[*at];
    std::string_view v = std::string_view(line.text).substr(line.valueAt, line.valueLen);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

std::vector<std::string_view> File::Names(Kind kind, std::size_t from, std::size_t to) const {
    std::vector<std::string_view> names;
    std::unordered_set<std::string> seen;
    for (std::size_t i = from; i < to; ++i)
        if (lines_[i].kind == kind && seen.insert(Folded(lines_[i].Name())).second)
            names.push_back(lines_[i].Name());
    return names;
}

std::vector<std::string_view> File::Sections() const { return Names(Kind::Section, 0, lines_.size()); }

std::vector<std::string_view> File::Keys(std::string_view section) const {
    auto range = FindSection(section);
    if (!range) return {};
    return Names(Kind::Key, range->header + 1, range->end);
}

void File::Insert(std::size_t at, std::string text) {
    // The line before a new one needs an end of its own.
    if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = eol_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Classify(std::move(text), eol_));
}

bool File::Set(std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    auto range = FindSection(section);
    if (!range) {
        // A new section goes at the end, a blank line after the text before it.
        if (!lines_.empty() && !Trim(lines_.back().text).empty()) Insert(lines_.size(), "");
        // Appending, not operator+, keeps GCC 12's -Wrestrict false alarm away.
        std::string header = "[";
        header.append(section).append("]");
        Insert(lines_.size(), std::move(header));
        Insert(lines_.size(), std::string(key) + "=" + std::string(value));
        return true;
    }
    if (auto at = FindKey(*range, key)) {
        Line& line = lines_[*at];
        // The key keeps its spelling; the line becomes key=value.
        std::string text = std::string(line.Name()) + "=" + std::string(value);
        if (text == line.text) return false;
        line = Classify(std::move(text), std::move(line.end));
        return true;
    }
    std::size_t at = range->header + 1;
    for (std::size_t i = range->header + 1; i < range->end; ++i)
        if (lines_[i].kind == Kind::Key) at = i + 1;
    Insert(at, std::string(key) + "=" + std::string(value));
    return true;
}

bool File::EraseKey(std::string_view section, std::string_view key) {
    auto range = FindSection(section);
    if (!range) return false;
    auto at = FindKey(*range, key);
    if (!at) return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
    return true;
}

bool File::EraseSection(std::string_view section) {
    auto range = FindSection(section);
    if (!range) return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
    return true;
}

}  // namespace px::ini
