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
    explicit File(std::string_view bytes);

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
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string text;
        std::string end;  // "\r\n", "\n", "\r", or "" for a last line without one
        Kind kind = Kind::Other;
        std::size_t nameAt = 0, nameLen = 0;    // section or key name in text
        std::size_t valueAt = 0, valueLen = 0;  // key value in text, trimmed
        std::string_view Name() const { return std::string_view(text).substr(nameAt, nameLen); }
    };
    struct Range {
        std::size_t header, end;  // header line, first line after the section
    };

    static Line Classify(std::string text, std::string end);
    std::optional<Range> FindSection(std::string_view section) const;
    std::optional<std::size_t> FindKey(const Range& range, std::string_view key) const;
    void Insert(std::size_t at, std::string text);
    std::vector<std::string_view> Names(Kind kind, std::size_t from, std::size_t to) const;

    std::vector<Line> lines_;
    std::string eol_ = "\r\n";  // for new lines: as the file has them, CR LF for a new file
};

}  // namespace px::ini
