// inifile.h - a private profile file ("[section]" and "key=value" lines) held
// as its lines, so that an edit changes one line and keeps every other byte.
// Plain C++ without the toolkit: the fuzzer builds it on its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace px::ini {

// Spaces, tabs and other blanks around names and values do not count.
std::string_view Trim(std::string_view s);

// Names match without regard to case.  Only ASCII letters fold; both bytes of
// a Shift-JIS character must match exactly (a trail byte may look like a letter).
bool NamesEqual(std::string_view a, std::string_view b);

class File {
public:
    File() = default;
    explicit File(std::string bytes);  // taken over, not copied
    explicit File(std::string_view bytes) : File(std::string(bytes)) {}

    // Exactly the bytes parsed, with the edits made since.
    std::string Bytes() const;

    // The value of `key` in the first section named `section`: the first of
    // duplicate keys, trimmed, without one pair of matching quotes.
    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;
    // Section names, and key names of one section, each once, in file order.
    std::vector<std::string_view> Sections() const;
    std::vector<std::string_view> Keys(std::string_view section) const;

    // Edits.  Each returns whether the bytes changed.  Set replaces the line of
    // an existing key, adds a key after the last one of its section, or adds
    // the section at the end.  New lines end as the file's first line does.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool EraseKey(std::string_view section, std::string_view key);
    bool EraseSection(std::string_view section);

private:
    enum class Kind : unsigned char { Other, Section, Key };
    enum class End : unsigned char { None, Lf, Cr, CrLf };  // None: a last line without one
    // A line's text lives in store_; offsets, not pointers, so copies stay
    // whole.  Kept small: lines are copied as they are added.
    struct Line {
        std::size_t at = 0, len = 0;  // text in store_
        End end = End::None;
        Kind kind = Kind::Other;
        std::size_t nameAt = 0, nameLen = 0;    // section or key name in the text
        std::size_t valueAt = 0, valueLen = 0;  // key value in the text, trimmed
    };
    struct Range {
        std::size_t header, end;  // header line, first line after the section
    };

    static std::string_view EndText(End end);
    static void Classify(Line& line, std::string_view text);  // its kind, name and value
    std::string_view Text(const Line& l) const { return {store_.data() + l.at, l.len}; }
    std::string_view Name(const Line& l) const { return {store_.data() + l.at + l.nameAt, l.nameLen}; }
    Line Stored(const std::string& text, End end);
    void Drop(const Line& l) { dead_ += l.len; }
    // Lookups go through the section lines only: listing every key of every
    // section and reading each must not scan the whole file each time.
    // Every edit that adds or drops lines finds them again.
    void FindHeaders();
    std::optional<Range> FindSection(std::string_view section) const;  // the first one so named
    // The first key line named `key` after the header, before the next section.
    std::optional<std::size_t> FindKey(std::size_t header, std::string_view key) const;
    void Insert(std::size_t at, const std::string& text);
    std::vector<std::string_view> Names(Kind kind, std::size_t from, std::size_t to) const;

    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
    bool bom_ = false;  // the file starts with kBom, which no line holds
    // The bytes as read, then the text of each line added or rewritten since.
    std::string store_;
    std::size_t dead_ = 0;  // bytes of store_ no line uses any more
    std::vector<Line> lines_;
    std::vector<std::size_t> headers_;  // the section lines, in order
    End eol_ = End::CrLf;  // for new lines: as the file has them, CR LF for a new file
};

}  // namespace px::ini
