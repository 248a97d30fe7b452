// The private profile file format.  Every line is kept as read, with its own
// line end; only lines that are edited are rebuilt.
#include "inifile.h"

#include <algorithm>
#include <utility>

#include "text.h"

namespace px::ini {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A hash of a name as NamesEqual sees it: ASCII letters folded, a trail
// byte as it is.
std::size_t HashName(std::string_view name) {
    std::size_t h = 14695981039346656037u;
    bool trail = false;
    for (char c : name) {
        h = (h ^ static_cast<unsigned char>(trail ? c : px::AsciiUpper(c))) * 1099511628211u;
        trail = !trail && IsLeadByte(c);
    }
    return h;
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

// Whether `s` has `part` at `at`; by hand, as `part` is a line end of a
// byte or two.
bool HoldsAt(std::string_view s, std::size_t at, std::string_view part) {
    if (s.size() - at < part.size()) return false;
    for (std::size_t i = 0; i < part.size(); ++i)
        if (s[at + i] != part[i]) return false;
    return true;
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

std::string_view File::EndText(End end) {
    switch (end) {
        case End::Lf: return "\n";
        case End::Cr: return "\r";
        case End::CrLf: return "\r\n";
        case End::None: break;
    }
    return "";
}

void File::Classify(Line& line, std::string_view all) {
    std::string_view t = Trim(all);
    if (t.empty() || t.front() == ';') return;  // blank or comment
    if (t.front() == '[') {
        // A section line; one whose "]" is missing still names a section.
        std::size_t close = FindCloseBracket(t, 1);
        std::string_view name = Trim(t.substr(1, close == std::string_view::npos ? t.npos : close - 1));
        line.kind = Kind::Section;
        line.nameAt = name.empty() ? 0 : OffsetIn(all, name);
        line.nameLen = name.size();
        return;
    }
    std::size_t eq = t.find('=');
    if (eq == t.npos) return;  // neither key nor section: kept, never read
    std::string_view name = Trim({t.data(), eq});
    std::string_view value = Trim({t.data() + eq + 1, t.size() - eq - 1});
    line.kind = Kind::Key;
    line.nameAt = name.empty() ? 0 : OffsetIn(all, name);
    line.nameLen = name.size();
    line.valueAt = value.empty() ? 0 : OffsetIn(all, value);
    line.valueLen = value.size();
}

File::File(std::string bytes) : store_(std::move(bytes)) {
    // A UTF-8 byte-order mark, as some editors write one, is no part of the
    // first line; it is written back in front of the text.
    bom_ = store_.compare(0, kBom.size(), kBom) == 0;
    const std::string_view all = store_;  // the bytes, now held here
    // A guess at the number of lines, kept small for a file of long lines.
    lines_.reserve(std::min<std::size_t>(all.size() / 16, 4096) + 1);
    // A line ends at the next CR or LF: each is looked for again only once
    // the lines have passed the last one found.
    std::size_t cr = all.find('\r'), lf = all.find('\n');
    bool eolSeen = false;
    std::size_t start = bom_ ? kBom.size() : 0;
    while (start < all.size()) {
        if (cr < start) cr = all.find('\r', start);
        if (lf < start) lf = all.find('\n', start);
        std::size_t i = std::min(cr, lf);
        Line& line = lines_.emplace_back();
        line.at = start;
        line.len = std::min(i, all.size()) - start;
        line.end = i == all.npos ? End::None : i == lf ? End::Lf : lf == i + 1 ? End::CrLf : End::Cr;
        Classify(line, {all.data() + start, line.len});
        if (line.end == End::None) break;
        if (!eolSeen) {
            eol_ = line.end;
            eolSeen = true;
        }
        start = i + (line.end == End::CrLf ? 2 : 1);
    }
    FindHeaders();
}

std::string File::Bytes() const {
    std::string out;
    std::size_t size = 0;
    for (const Line& l : lines_) size += l.len + EndText(l.end).size();
    out.reserve(size + (bom_ ? kBom.size() : 0));
    if (bom_) out += kBom;
    // Lines still as read lie one after another in store_, each with its line
    // end: a run of them is copied at once, not a line and an end at a time.
    std::size_t from = 0, to = 0;  // the run of store_ not yet copied
    for (const Line& l : lines_) {
        if (l.at != to) {
            out.append(store_, from, to - from);
            from = l.at;
        }
        to = l.at + l.len;
        std::string_view end = EndText(l.end);
        if (HoldsAt(store_, to, end)) {
            to += end.size();
        } else {
            out.append(store_, from, to - from);
            out += end;
            from = to;
        }
    }
    out.append(store_, from, to - from);
    return out;
}

File::Line File::Stored(const std::string& text, End end) {
    // Rewritten and erased lines leave their old text behind: once that is
    // most of the store, the live lines move into a fresh one.
    if (dead_ > 4096 && dead_ > store_.size() / 2) {
        std::string fresh;
        fresh.reserve(store_.size() - dead_ + text.size());
        for (Line& l : lines_) {
            std::size_t at = fresh.size();
            fresh += Text(l);
            l.at = at;
        }
        store_ = std::move(fresh);
        dead_ = 0;
    }
    Line line;
    line.at = store_.size();
    line.len = text.size();
    line.end = end;
    store_ += text;
    Classify(line, text);
    return line;
}

void File::FindHeaders() {
    headers_.clear();
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section) headers_.push_back(i);
}

std::optional<File::Range> File::FindSection(std::string_view section) const {
    section = Trim(section);
    for (std::size_t k = 0; k < headers_.size(); ++k) {
        const Line& l = lines_[headers_[k]];
        if (l.nameLen == section.size() && NamesEqual(Name(l), section))
            return Range{headers_[k], k + 1 < headers_.size() ? headers_[k + 1] : lines_.size()};
    }
    return std::nullopt;
}

std::optional<std::size_t> File::FindKey(std::size_t header, std::string_view key) const {
    key = Trim(key);
    for (std::size_t i = header + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i) {
        const Line& l = lines_[i];
        if (l.kind == Kind::Key && l.nameLen == key.size() && NamesEqual(Name(l), key)) return i;
    }
    return std::nullopt;
}

std::optional<std::string_view> File::Value(std::string_view section, std::string_view key) const {
    auto range = FindSection(section);
    if (!range) return std::nullopt;
    auto at = FindKey(range->header, key);
    if (!at) return std::nullopt;
    const Line& line = lines_[*at];
    std::string_view v = Text(line).substr(line.valueAt, line.valueLen);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

std::vector<std::string_view> File::Names(Kind kind, std::size_t from, std::size_t to) const {
    std::size_t count = 0;
    for (std::size_t i = from; i < to; ++i) count += lines_[i].kind == kind;
    std::vector<std::string_view> names;
    if (count == 0) return names;
    names.reserve(count);
    // The lines of the names seen so far, plus one (0 is a free slot), in an
    // open table of at least twice their number.
    std::size_t mask = 1;
    while (mask < 2 * count) mask = mask * 2 + 1;
    std::size_t small[64] = {};
    std::vector<std::size_t> large;
    std::size_t* seen = small;
    if (mask + 1 > std::size(small)) {
        large.resize(mask + 1);
        seen = large.data();
    }
    for (std::size_t i = from; i < to; ++i) {
        if (lines_[i].kind != kind) continue;
        std::string_view name = Name(lines_[i]);
        std::size_t slot = HashName(name) & mask;
        while (seen[slot] != 0 && !NamesEqual(Name(lines_[seen[slot] - 1]), name)) slot = (slot + 1) & mask;
        if (seen[slot] != 0) continue;
        seen[slot] = i + 1;
        names.push_back(name);
    }
    return names;
}

std::vector<std::string_view> File::Sections() const { return Names(Kind::Section, 0, lines_.size()); }

std::vector<std::string_view> File::Keys(std::string_view section) const {
    auto range = FindSection(section);
    if (!range) return {};
    return Names(Kind::Key, range->header + 1, range->end);
}

void File::Insert(std::size_t at, const std::string& text) {
    // The line before a new one needs an end of its own.
    if (at > 0 && lines_[at - 1].end == End::None) lines_[at - 1].end = eol_;
    Line line = Stored(text, eol_);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), line);
}

bool File::Set(std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    // The new text is made first: the names and the value may be views into
    // this file's own store, which the edit may move.
    std::string keyLine = std::string(key) + "=" + std::string(value);
    auto range = FindSection(section);
    if (!range) {
        // A new section follows the last line directly, as Windows writes it.
        // Appending, not operator+, keeps GCC 12's -Wrestrict false alarm away.
        std::string header = "[";
        header.append(section).append("]");
        Insert(lines_.size(), header);
        Insert(lines_.size(), keyLine);
        FindHeaders();
        return true;
    }
    if (auto at = FindKey(range->header, key)) {
        const Line& line = lines_[*at];
        // The key keeps its spelling; the line becomes key=value.
        std::string text = std::string(Name(line)) + "=" + std::string(value);
        if (text == Text(line)) return false;
        Line rewritten = Stored(text, line.end);
        Drop(lines_[*at]);
        lines_[*at] = rewritten;
        return true;  // no line added or dropped: the section lines stay
    }
    std::size_t at = range->header + 1;
    for (std::size_t i = range->header + 1; i < range->end; ++i)
        if (lines_[i].kind == Kind::Key) at = i + 1;
    Insert(at, keyLine);
    FindHeaders();
    return true;
}

bool File::EraseKey(std::string_view section, std::string_view key) {
    auto range = FindSection(section);
    if (!range) return false;
    auto at = FindKey(range->header, key);
    if (!at) return false;
    Drop(lines_[*at]);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
    FindHeaders();
    return true;
}

bool File::EraseSection(std::string_view section) {
    auto range = FindSection(section);
    if (!range) return false;
    for (std::size_t i = range->header; i < range->end; ++i) Drop(lines_[i]);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
    FindHeaders();
    return true;
}

}  // namespace px::ini
