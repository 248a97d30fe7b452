// The resource script lexer: comments, #define, #include and #pragma, words,
// numbers, punctuation and strings.  Strings are UTF-8 in the script and
// CP932 bytes in the tokens.
#include "lexer.h"

#include <cctype>
#include <fstream>
#include <map>
#include <optional>

#include "kernel/text.h"

namespace pxrc {
namespace {

// Turns script text into a flat token list in one forward pass. Run skips blanks and comments,
// hands a '#' that opens a line to Directive, and reads anything else with Next, whose words then
// go through Expand. Define fills the table that Expand reads, so a word is replaced only after
// its #define has been met. Include opens a header, records its path in the script and feeds its
// defines to that same table. pos_, line_ and atLineStart_ carry the place from method to method,
// and the first failure sets `error` and ends the run.
class Lexer {
public:
    Lexer(std::string_view text, std::string file, std::string dir, Script& script)
        : text_(text), file_(std::move(file)), dir_(std::move(dir)), script_(script) {}

    // Splits the whole script into tokens, running #define and #include.
    bool Run(std::vector<Token>& out) {
        // SkipBlanks comes first on each turn, because Next expects pos_ to stand on a character
        // that can begin a token.
        while (true) {
            if (!SkipBlanks()) return false;
            if (pos_ >= text_.size()) break;
            char c = text_[pos_];
            if (c == '#' && atLineStart_) {
                if (!Directive()) return false;
                // The directive stopped at its newline, so the next SkipBlanks counts the line and
                // sets atLineStart_ again.
                continue;
            }
            atLineStart_ = false;
            Token t;
            if (!Next(t)) return false;
            Expand(t, out, 0);
        }
        // The list closes with a token of the default kind End, which carries the last line for
        // messages about a script that stops early.
        Token end;
        end.line = line_;
        out.push_back(end);
        return true;
    }

    std::string error;

private:
    // line_ must still be the line of the mistake when this is called.
    bool Fail(const std::string& message) {
        error = file_ + ":" + std::to_string(line_) + ": error: " + message;
        return false;
    }

    // Replaces a defined word by its stored tokens, and those by theirs, down to 16 levels. At
    // that depth a word is kept as it is, which ends a define that names itself: after #define A
    // A, a use of A comes out as the word A.
    void Expand(const Token& t, std::vector<Token>& out, int depth) {
        auto it = t.kind == Token::Word && depth < 16 ? defines_.find(t.text) : defines_.end();
        if (it == defines_.end()) {
            out.push_back(t);
            return;
        }
        // Each token is copied, so the stored define stays as it was while the copy takes the line
        // of the use.
        for (Token e : it->second) {
            e.line = t.line;
            Expand(e, out, depth + 1);
        }
    }

    bool SkipBlanks() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
                atLineStart_ = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (text_.substr(pos_, 2) == "/*") {
                size_t close = text_.find("*/", pos_ + 2);
                if (close == std::string_view::npos) return Fail("unterminated comment");
                // Newlines inside the comment count for line_ but leave atLineStart_ alone, so a #
                // after a token and a long comment is still not a directive.
                for (size_t i = pos_; i < close; ++i)
                    if (text_[i] == '\n') ++line_;
                pos_ = close + 2;
            } else {
                break;
            }
        }
        return true;
    }

    std::string RestOfLine() {
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        std::string rest(text_.substr(pos_, end - pos_));
        // The newline stays unread for SkipBlanks to count.
        pos_ = end;
        return rest;
    }

    bool Directive() {
        ++pos_;
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        size_t start = pos_;
        while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        std::string name(text_.substr(start, pos_ - start));
        // The rest begins right after the letters, so #include<windows.h> works without a blank.
        std::string rest = RestOfLine();
        if (name == "define") return Define(rest, true);
        if (name == "include") return Include(rest);
        if (name == "pragma") {
            // Only the code page that the script really is may be named.
            if (rest.find("code_page") != std::string::npos && rest.find("65001") == std::string::npos)
                return Fail("the script is UTF-8: only #pragma code_page(65001) is allowed");
            return true;
        }
        return Fail("unsupported directive #" + name);
    }

    // #define NAME tokens...  A define that cannot be read is an error in the
    // script itself and skipped in an included header.
    bool Define(const std::string& rest, bool strict) {
        size_t i = 0;
        while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
        size_t start = i;
        while (i < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[i])) || rest[i] == '_')) ++i;
        std::string name = rest.substr(start, i - start);
        // A '(' touching the name marks a macro with arguments. F(x) is refused, while N (1+2) has
        // a blank there and is read as a value.
        bool function = i < rest.size() && rest[i] == '(';
        if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) || function)
            return strict ? Fail("bad #define") : true;
        std::string body = rest.substr(i);
        Script scratch;
        // The body is lexed on its own with a copy of the defines so far. After #define B 5,
        // #define A B stores 5 for A, and a later change of B does not reach it.
        Lexer sub(body, file_, dir_, scratch);
        sub.line_ = line_;
        sub.defines_ = defines_;
        // The body holds no newline, so with this flag off no directive can run in it: a # is an
        // unexpected character, and scratch gets no dependencies.
        sub.atLineStart_ = false;
        std::vector<Token> tokens;
        if (!sub.Run(tokens)) {
            if (!strict) return true;
            error = sub.error;
            return false;
        }
        tokens.pop_back();  // the end token
        // An empty body stores no tokens, so the word vanishes where it is used. A second #define
        // of a name replaces the first.
        defines_[name] = tokens;
        return true;
    }

    // #include <windows.h> is built in; a header of our own gives its #defines.
    bool Include(const std::string& rest) {
        size_t open = rest.find_first_of("\"<");
        if (open == std::string::npos) return Fail("bad #include");
        size_t close = rest.find(rest[open] == '<' ? '>' : '"', open + 1);
        if (close == std::string::npos) return Fail("bad #include");
        std::string name = rest.substr(open + 1, close - open - 1);
        std::string lower = name;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        // The name is compared without regard to case, and no file is opened or listed as a
        // dependency.
        if (lower == "windows.h" || lower == "win16.h") return true;
        std::string path = !name.empty() && name[0] == '/' ? name : dir_ + "/" + name;
        std::ifstream in(path, std::ios::binary);
        if (!in) return Fail("cannot open include file \"" + name + "\"");
        script_.dependencies.push_back(path);
        std::string line;
        // Only the #define lines of the header are used. Its own #include and #if lines have no
        // effect, so defines from both branches of a condition are read and the last readable one
        // stands.
        while (std::getline(in, line)) {
            size_t i = line.find_first_not_of(" \t");
            if (i == std::string::npos || line[i] != '#') continue;
            size_t d = line.find_first_not_of(" \t", i + 1);
            // The result can be dropped: a define that is not strict returns true even for a body
            // it cannot read, such as one with a backslash or a decimal point.
            if (d != std::string::npos && line.compare(d, 6, "define") == 0) Define(line.substr(d + 6), false);
        }
        return true;
    }

    bool Next(Token& t) {
        t.line = line_;
        char c = text_[pos_];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = pos_;
            while (pos_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
                ++pos_;
            t.kind = Token::Word;
            t.text = std::string(text_.substr(start, pos_ - start));
            return true;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) return Number(t);
        if (c == '"') return String(t);
        // The minus is punctuation, so a number token is never negative and the sign is left to
        // the reader of the tokens.
        if (std::string_view(",|+-~(){}&").find(c) != std::string_view::npos) {
            ++pos_;
            t.kind = Token::Punct;
            t.text = std::string(1, c);
            return true;
        }
        // Control characters and bytes from 0x7F up are not echoed in the message.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return Fail("unexpected character");
        return Fail(std::string("unexpected '") + c + "'");
    }

    bool Number(Token& t) {
        // A leading zero alone does not mean octal: 010 is ten.
        int base = 10;
        if (text_[pos_] == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
            base = 16;
            pos_ += 2;
        }
        uint64_t value = 0;
        size_t digits = 0;
        while (pos_ < text_.size()) {
            int c = std::tolower(static_cast<unsigned char>(text_[pos_]));
            int d = std::isdigit(c) ? c - '0' : (base == 16 && c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (d < 0) break;
            value = value * base + d;
            // Tested after each digit, so value is at most 0xFFFFFFFF before the next one, and 16
            // times that plus 15 stays far below the 64-bit limit.
            if (value > 0xFFFFFFFFull) return Fail("number too large");
            ++digits;
            ++pos_;
        }
        // Catches 0x with no digit after it.
        if (digits == 0) return Fail("bad number");
        while (pos_ < text_.size() && (text_[pos_] == 'L' || text_[pos_] == 'l' || text_[pos_] == 'U' || text_[pos_] == 'u'))
            ++pos_;
        // 12ab is one bad number, not 12 followed by a word.
        if (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            return Fail("bad number");
        t.kind = Token::Number;
        t.value = int64_t(value);
        return true;
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        c = char(std::tolower(static_cast<unsigned char>(c)));
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    }

    // "..." with the resource compiler's escapes; "" inside is a quote.
    // Escapes give bytes as they stand; the rest is UTF-8 made CP932.
    bool String(Token& t) {
        ++pos_;
        std::string bytes, run;
        // Converts the plain text gathered so far and appends it. It has to run before an escape
        // byte is added, or text and bytes would change places.
        auto flush = [&] {
            std::optional<std::string> converted = px::ConvertExactly("CP932", "UTF-8", run);
            bool ok = converted.has_value();
            if (ok) bytes += *converted;
            run.clear();
            return ok;
        };
        while (true) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') return Fail("unterminated string");
            char c = text_[pos_++];
            if (c == '"') {
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    run += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            if (c != '\\') {
                run += c;
                continue;
            }
            if (pos_ >= text_.size()) return Fail("unterminated string");
            char e = text_[pos_++];
            int byte;
            switch (e) {
                case 'n': byte = '\n'; break;
                case 't': byte = '\t'; break;
                case 'r': byte = '\r'; break;
                case '\\': byte = '\\'; break;
                case '"': byte = '"'; break;
                case '\'': byte = '\''; break;
                case 'x':
                case 'X': {
                    // At most two hex digits: "\x1EA" is 0x1E then 'A'.
                    int n = 0;
                    byte = 0;
                    while (n < 2 && pos_ < text_.size() && HexDigit(text_[pos_]) >= 0) {
                        byte = byte * 16 + HexDigit(text_[pos_++]);
                        ++n;
                    }
                    if (n == 0) return Fail("\\x needs a hex digit");
                    break;
                }
                default:
                    if (e >= '0' && e <= '7') {
                        byte = e - '0';
                        // At most three digits: \101 goes 1, 8, 65, the letter A, and a digit
                        // after that is plain text.
                        for (int n = 1; n < 3 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7'; ++n)
                            byte = byte * 8 + (text_[pos_++] - '0');
                        if (byte > 0xFF) return Fail("octal escape out of range");
                        break;
                    }
                    return Fail(std::string("unknown escape \\") + e);
            }
            if (!flush()) return Fail("text is not UTF-8 or has no CP932 form");
            bytes += char(byte);
        }
        if (!flush()) return Fail("text is not UTF-8 or has no CP932 form");
        if (bytes.find('\0') != std::string::npos) return Fail("a text cannot hold a NUL byte");
        t.kind = Token::String;
        t.text = bytes;
        return true;
    }

    // Only a view: the text must outlive the lexer, as `body` outlives `sub` in Define.
    std::string_view text_;
    std::string file_, dir_;
    Script& script_;
    size_t pos_ = 0;
    int line_ = 1;
    // True while only blanks and comments have been met on the line.
    bool atLineStart_ = true;
    std::map<std::string, std::vector<Token>> defines_;
};

}  // namespace

bool Lex(std::string_view text, const std::string& file, const std::string& dir, Script& script,
         std::vector<Token>& out, std::string& error) {
    // Tokens are appended to `out`, which is not cleared first. After a failure it keeps those
    // read before the mistake.
    Lexer lexer(text, file, dir, script);
    if (lexer.Run(out)) return true;
    error = lexer.error;
    return false;
}

}  // namespace pxrc
