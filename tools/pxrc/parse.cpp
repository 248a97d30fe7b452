// The resource script parser: the usual resource-script syntax for MENU,
// DIALOG and ICON, with #define, comments and the Win16 style names built in.
// Texts are UTF-8 in the script and CP932 bytes in the result.
#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>

#include "script.h"

namespace pxrc {
namespace {

// Reads a resource script in two passes and then fetches its icons. Parse runs the Lexer over the
// whole text, with defines expanded and headers read, and only then lets the Parser walk the
// finished token list by recursive descent, filling the Script with menus, dialogs and icons. An
// ICON statement records just a path and a line; LoadIcons, called after Parse, reads those files
// into the same Script. Each step stops at the first mistake with a file:line message, and the
// Script may then hold what was read before it.
struct Token {
    enum Kind { End, Word, Number, String, Punct };
    Kind kind = End;
    std::string text;  // the word, the punctuation, or the CP932 bytes of a string
    int64_t value = 0;
    int line = 0;
};

// What a resource script may say without any #include: the documented
// style bits of windows, dialogs, statics and buttons.
const std::map<std::string, int64_t>& Builtins() {
    // Built on the first call and shared after that. Lookup is by exact case, unlike the keywords.
    // A #define of the same name wins, because the lexer has replaced the word before the parser
    // looks here. Some bits have two names: WS_GROUP equals WS_MINIMIZEBOX and WS_TABSTOP equals
    // WS_MAXIMIZEBOX. WS_CAPTION is WS_BORDER plus WS_DLGFRAME, so NOT WS_CAPTION clears both.
    static const std::map<std::string, int64_t> names = {
        {"WS_OVERLAPPED", 0x00000000},  {"WS_TILED", 0x00000000},     {"WS_POPUP", 0x80000000},
        {"WS_CHILD", 0x40000000},       {"WS_MINIMIZE", 0x20000000},  {"WS_ICONIC", 0x20000000},
        {"WS_VISIBLE", 0x10000000},     {"WS_DISABLED", 0x08000000},  {"WS_CLIPSIBLINGS", 0x04000000},
        {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000}, {"WS_CAPTION", 0x00C00000},
        {"WS_BORDER", 0x00800000},      {"WS_DLGFRAME", 0x00400000},  {"WS_VSCROLL", 0x00200000},
        {"WS_HSCROLL", 0x00100000},     {"WS_SYSMENU", 0x00080000},   {"WS_THICKFRAME", 0x00040000},
        {"WS_SIZEBOX", 0x00040000},     {"WS_GROUP", 0x00020000},     {"WS_TABSTOP", 0x00010000},
        {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000},
        {"WS_OVERLAPPEDWINDOW", 0x00CF0000}, {"WS_POPUPWINDOW", 0x80880000},
        {"DS_ABSALIGN", 0x01},          {"DS_SYSMODAL", 0x02},        {"DS_LOCALEDIT", 0x20},
        {"DS_SETFONT", 0x40},           {"DS_MODALFRAME", 0x80},      {"DS_NOIDLEMSG", 0x100},
        {"SS_LEFT", 0x00},              {"SS_CENTER", 0x01},          {"SS_RIGHT", 0x02},
        {"SS_ICON", 0x03},              {"SS_BLACKRECT", 0x04},       {"SS_GRAYRECT", 0x05},
        {"SS_WHITERECT", 0x06},         {"SS_BLACKFRAME", 0x07},      {"SS_GRAYFRAME", 0x08},
        {"SS_WHITEFRAME", 0x09},        {"SS_SIMPLE", 0x0B},          {"SS_LEFTNOWORDWRAP", 0x0C},
        {"SS_NOPREFIX", 0x80},          {"BS_PUSHBUTTON", 0x00},      {"BS_DEFPUSHBUTTON", 0x01},
        {"IDOK", 1},                    {"IDCANCEL", 2},              {"IDC_STATIC", -1},
    };
    return names;
}

// Expects `w` in upper case already. The parser accepts these words and keeps nothing of them.
bool IsMemoryOption(const std::string& w) {
    return w == "DISCARDABLE" || w == "MOVEABLE" || w == "FIXED" || w == "PURE" || w == "IMPURE" ||
           w == "PRELOAD" || w == "LOADONCALL";
}

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// UTF-8 to CP932; false when the text is not UTF-8 or has no CP932 form.
bool ToCp932(const std::string& utf8, std::string& out) {
    // An empty text succeeds without opening a converter. The lexer relies on this when one escape
    // directly follows another.
    if (utf8.empty()) return true;
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // A CP932 character takes at most two bytes and its UTF-8 form at least one, so twice the
    // input length is room enough, with four bytes to spare.
    std::string result(utf8.size() * 2 + 4, '\0');
    // iconv asks for a non-const pointer but does not write to the input.
    char* src = const_cast<char*>(utf8.data());
    size_t srcLeft = utf8.size();
    char* dst = result.data();
    size_t dstLeft = result.size();
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // A character cut short at the end of the text makes iconv return -1, so it fails like any
    // other bad input.
    bool ok = r != static_cast<size_t>(-1) && srcLeft == 0;
    // A null input asks iconv to write out whatever closing state it still holds.
    if (ok) ok = iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) return false;
    // Appended only once the whole text has converted, so a failure leaves `out` unchanged.
    out.append(result.data(), dst - result.data());
    return true;
}

// One object reads one text from front to back. Define makes a nested object for each body, so a
// body follows the same rules as the script itself.
class Lexer {
public:
    Lexer(std::string_view text, std::string file, std::string dir, Script& script)
        : text_(text), file_(std::move(file)), dir_(std::move(dir)), script_(script) {}

    // Splits the whole script into tokens, running #define and #include.
    bool Run(std::vector<Token>& out) {
        while (true) {
            if (!SkipBlanks()) return false;
            if (pos_ >= text_.size()) break;
            char c = text_[pos_];
            // A # counts only when nothing but blanks and comments stands before it on the line;
            // elsewhere Next refuses it.
            if (c == '#' && atLineStart_) {
                if (!Directive()) return false;
                continue;
            }
            atLineStart_ = false;
            Token t;
            if (!Next(t)) return false;
            Expand(t, out, 0);
        }
        // The Parser relies on this last End token, which Peek gives for any place past the list.
        Token end;
        end.line = line_;
        out.push_back(end);
        return true;
    }

    std::string error;

private:
    bool Fail(const std::string& message) {
        error = file_ + ":" + std::to_string(line_) + ": error: " + message;
        return false;
    }

    // Looks up the stored tokens again with the defines as they are now. With #define A B placed
    // before #define B 5, A holds the word B and still comes out as 5.
    void Expand(const Token& t, std::vector<Token>& out, int depth) {
        auto it = t.kind == Token::Word && depth < 16 ? defines_.find(t.text) : defines_.end();
        if (it == defines_.end()) {
            out.push_back(t);
            return;
        }
        for (Token e : it->second) {
            // Errors then point at the line that uses the name, not at the #define.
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
                // Carriage returns are blanks, so a script with CRLF line ends reads the same.
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (text_.substr(pos_, 2) == "/*") {
                size_t close = text_.find("*/", pos_ + 2);
                // line_ has not moved yet, so the message names the line where the comment opens.
                if (close == std::string_view::npos) return Fail("unterminated comment");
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
        // The last line of a script may lack its newline.
        if (end == std::string_view::npos) end = text_.size();
        std::string rest(text_.substr(pos_, end - pos_));
        pos_ = end;
        return rest;
    }

    bool Directive() {
        ++pos_;
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        size_t start = pos_;
        while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        std::string name(text_.substr(start, pos_ - start));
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
        bool function = i < rest.size() && rest[i] == '(';
        if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) || function)
            return strict ? Fail("bad #define") : true;
        std::string body = rest.substr(i);
        Script scratch;
        Lexer sub(body, file_, dir_, scratch);
        // The body belongs to the line being read, so a mistake in it is reported there.
        sub.line_ = line_;
        sub.defines_ = defines_;
        sub.atLineStart_ = false;
        std::vector<Token> tokens;
        if (!sub.Run(tokens)) {
            // The name then stays as it was: undefined, or with its earlier value.
            if (!strict) return true;
            error = sub.error;
            return false;
        }
        // Left in, it would put an End in the middle of the script wherever the name is used, and
        // the parser would stop there.
        tokens.pop_back();  // the end token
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
        if (lower == "windows.h" || lower == "win16.h") return true;
        // A relative name is looked up from the directory handed to Parse, not from the tool's
        // working directory.
        std::string path = !name.empty() && name[0] == '/' ? name : dir_ + "/" + name;
        std::ifstream in(path, std::ios::binary);
        if (!in) return Fail("cannot open include file \"" + name + "\"");
        // These paths end up in the depfile that main writes, so the build can tell that the
        // output depends on the header.
        script_.dependencies.push_back(path);
        std::string line;
        while (std::getline(in, line)) {
            // Blanks are allowed on both sides of the #. Lines that do not start with one are
            // passed over.
            size_t i = line.find_first_not_of(" \t");
            if (i == std::string::npos || line[i] != '#') continue;
            size_t d = line.find_first_not_of(" \t", i + 1);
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
        if (std::string_view(",|+-~(){}&").find(c) != std::string_view::npos) {
            ++pos_;
            t.kind = Token::Punct;
            t.text = std::string(1, c);
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return Fail("unexpected character");
        return Fail(std::string("unexpected '") + c + "'");
    }

    // Reads decimal or 0x hex and drops any run of L and U at the end. 0x1FL goes 1, then 1 * 16 +
    // 15 = 31, and the L is skipped.
    bool Number(Token& t) {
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
            if (value > 0xFFFFFFFFull) return Fail("number too large");
            ++digits;
            ++pos_;
        }
        if (digits == 0) return Fail("bad number");
        while (pos_ < text_.size() && (text_[pos_] == 'L' || text_[pos_] == 'l' || text_[pos_] == 'U' || text_[pos_] == 'u'))
            ++pos_;
        if (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            return Fail("bad number");
        t.kind = Token::Number;
        // At most 0xFFFFFFFF, so 0x80000000 is still positive here.
        t.value = int64_t(value);
        return true;
    }

    // Gives -1 for anything but a hex digit, which is what ends the loop in String.
    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        c = char(std::tolower(static_cast<unsigned char>(c)));
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    }

    // "..." with the resource compiler's escapes; "" inside is a quote.
    // Escapes give bytes as they stand; the rest is UTF-8 made CP932.
    bool String(Token& t) {
        ++pos_;
        // `run` gathers UTF-8 text not yet converted; `bytes` is the finished CP932 result.
        std::string bytes, run;
        auto flush = [&] {
            bool ok = ToCp932(run, bytes);
            run.clear();
            return ok;
        };
        while (true) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') return Fail("unterminated string");
            char c = text_[pos_++];
            if (c == '"') {
                // Two quotes in a row are one quote character, so "a""b" is the single text a"b.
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
                        for (int n = 1; n < 3 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7'; ++n)
                            byte = byte * 8 + (text_[pos_++] - '0');
                        // Three octal digits can exceed a byte: \377 is 255 and passes, \400 is
                        // 256 and does not.
                        if (byte > 0xFF) return Fail("octal escape out of range");
                        break;
                    }
                    return Fail(std::string("unknown escape \\") + e);
            }
            // The text before the escape goes in first. The escape byte itself is not converted,
            // so \x82\xA0 puts just those two bytes in the token.
            if (!flush()) return Fail("text is not UTF-8 or has no CP932 form");
            bytes += char(byte);
        }
        if (!flush()) return Fail("text is not UTF-8 or has no CP932 form");
        // Looked for in the finished bytes, so \0 and \x00 are caught as well as a raw NUL in the
        // script.
        if (bytes.find('\0') != std::string::npos) return Fail("a text cannot hold a NUL byte");
        t.kind = Token::String;
        t.text = bytes;
        return true;
    }

    std::string_view text_;
    std::string file_, dir_;
    Script& script_;
    size_t pos_ = 0;
    int line_ = 1;
    bool atLineStart_ = true;
    std::map<std::string, std::vector<Token>> defines_;
};

// Each method starts at pos_, takes the tokens of its own construct and returns false once an
// error is noted. A resource is added to script_ only when it has been read whole.
class Parser {
public:
    Parser(std::vector<Token> tokens, std::string file, std::string dir, Script& script)
        : tokens_(std::move(tokens)), file_(std::move(file)), dir_(std::move(dir)), script_(script) {}

    bool Run() {
        while (Peek().kind != Token::End)
            if (!Resource()) return false;
        return true;
    }

    std::string error;

private:
    // Past the end it gives the last token, End, so looking ahead needs no check of its own.
    // tokens_ must not be empty.
    const Token& Peek(size_t ahead = 0) const {
        size_t i = pos_ + ahead;
        return tokens_[i < tokens_.size() ? i : tokens_.size() - 1];
    }
    // The reference stays good after pos_ moves, because tokens_ is not changed during parsing.
    // pos_ stops at End and does not pass it.
    const Token& Take() {
        const Token& t = Peek();
        if (pos_ < tokens_.size() - 1) ++pos_;
        return t;
    }
    bool Fail(const std::string& message) { return FailAt(Peek().line, message); }
    bool FailAt(int line, const std::string& message) {
        // The first message is kept, so a later failure on the way out cannot hide it.
        if (error.empty()) error = file_ + ":" + std::to_string(line) + ": error: " + message;
        return false;
    }
    static std::string Describe(const Token& t) {
        switch (t.kind) {
            case Token::End: return "end of file";
            case Token::String: return "a text";
            case Token::Number: return "number " + std::to_string(t.value);
            default: return "'" + t.text + "'";
        }
    }
    // `word` must be given in upper case; the script may use any case. A quoted "BEGIN" does not
    // match, since its kind is String.
    bool IsWord(const char* word, size_t ahead = 0) const {
        const Token& t = Peek(ahead);
        return t.kind == Token::Word && Upper(t.text) == word;
    }
    bool IsPunct(char c) const { return Peek().kind == Token::Punct && Peek().text[0] == c; }
    bool Expect(char c) {
        if (!IsPunct(c)) return Fail(std::string("expected '") + c + "', found " + Describe(Peek()));
        Take();
        return true;
    }
    // BEGIN and { mean the same here, as END and } do in AtEnd, so a block may open in one style
    // and close in the other.
    bool Begin() {
        if (IsWord("BEGIN") || IsPunct('{')) {
            Take();
            return true;
        }
        return Fail("expected BEGIN, found " + Describe(Peek()));
    }
    // False at the end of the file too, so a loop on it needs a body that fails on End, as
    // MenuItems and Control do. Otherwise a missing END would loop forever.
    bool AtEnd() const { return IsWord("END") || IsPunct('}'); }
    bool ExpectString(std::string& out) {
        if (Peek().kind != Token::String) return Fail("expected a text in quotes, found " + Describe(Peek()));
        out = Take().text;
        return true;
    }
    void SkipMemoryOptions() {
        while (Peek().kind == Token::Word && IsMemoryOption(Upper(Peek().text))) Take();
    }

    // Numbers: decimal or hex, unary - and ~, ( ), and | + - & between.
    bool Unary(int64_t& v) {
        // The sign binds tighter than the operators between numbers: -1 + 2 is 1.
        if (IsPunct('-') || IsPunct('~')) {
            char op = Take().text[0];
            if (!Unary(v)) return false;
            v = op == '-' ? -v : ~v;
            return true;
        }
        if (IsPunct('(')) {
            Take();
            return Expr(v) && Expect(')');
        }
        const Token& t = Peek();
        if (t.kind == Token::Number) {
            v = Take().value;
            return true;
        }
        if (t.kind == Token::Word) {
            // A word that the script defined was replaced in the lexer, so only the built-in names
            // are left to try.
            auto it = Builtins().find(t.text);
            if (it == Builtins().end()) return Fail("unknown name '" + t.text + "'");
            Take();
            v = it->second;
            return true;
        }
        return Fail("expected a number, found " + Describe(t));
    }
    // Works strictly from left to right, with no precedence among the four operators: 1 | 1 + 1
    // gives 1 and then 2, where C would give 3.
    bool Expr(int64_t& v) {
        if (!Unary(v)) return false;
        while (IsPunct('|') || IsPunct('+') || IsPunct('-') || IsPunct('&')) {
            char op = Take().text[0];
            int64_t r;
            if (!Unary(r)) return false;
            v = op == '|' ? (v | r) : op == '+' ? v + r : op == '-' ? v - r : (v & r);
            // Each operator's result is cut to a signed 32-bit value: 0x80000000 | 1 becomes
            // -2147483647. A lone value without an operator is not cut.
            v = int64_t(int32_t(uint32_t(v)));
        }
        return true;
    }
    bool Coord(int& out, bool comma = true) {
        // Noted first, since Expr may move on to a later line before the range is checked.
        int line = Peek().line;
        int64_t v;
        if (!Expr(v)) return false;
        if (v < -32768 || v > 32767) return FailAt(line, "value out of range");
        out = int(v);
        // With `comma` set the value must be followed by a comma, which is taken too. The last of
        // a row passes false, so that optional parts can follow.
        return !comma || Expect(',');
    }
    bool Id(int& out) {
        int line = Peek().line;
        int64_t v;
        if (!Expr(v)) return false;
        // Covers a 16-bit id written signed or unsigned. The value is kept as given: IDC_STATIC
        // stays -1 and does not become 65535.
        if (v < -32768 || v > 65535) return FailAt(line, "id out of range");
        out = int(v);
        return true;
    }
    // A style: the bits named are added to `style`; NOT takes bits away.
    bool Style(uint32_t& style) {
        // Terms joined by | apply from left to right to what `style` already holds. A control
        // starts with WS_CHILD | WS_VISIBLE, 0x50000000, so NOT WS_VISIBLE leaves 0x40000000.
        do {
            bool clear = IsWord("NOT");
            if (clear) Take();
            int64_t v;
            if (!Unary(v)) return false;
            // Within a term + - & are worked out before its bits are added. NOT covers a single
            // value, so no operator is read after it.
            while (!clear && (IsPunct('+') || IsPunct('-') || IsPunct('&'))) {
                char op = Take().text[0];
                int64_t r;
                if (!Unary(r)) return false;
                v = op == '+' ? v + r : op == '-' ? v - r : (v & r);
            }
            // Keeps the low 32 bits, so a negative value, such as one made by ~, fits the style.
            uint32_t bits = uint32_t(v);
            style = clear ? (style & ~bits) : (style | bits);
        } while (IsPunct('|') && (Take(), true));
        return true;
    }

    bool Name(ResName& name) {
        const Token& t = Peek();
        if (t.kind == Token::Number) {
            // A name is a single token, not an expression. A #define that stands for a number
            // works, because it is already expanded.
            if (t.value < 0 || t.value > 65535) return Fail("resource number out of range");
            name.number = int(t.value);
        } else if (t.kind == Token::Word || t.kind == Token::String) {
            // Only the number or the text is set, and the text keeps the case of the script.
            name.text = t.text;
        } else {
            return Fail("expected a resource name, found " + Describe(t));
        }
        Take();
        return true;
    }

    template <class List>
    bool Unique(const List& list, const ResName& name, const char* type, int line) {
        // Texts are compared without regard to case, and number and text must both agree. Each
        // type has its own list, so MENU 1 and DIALOG 1 can stand side by side.
        for (const auto& r : list)
            if (r.name.number == name.number && Upper(r.name.text) == Upper(name.text))
                return FailAt(line, std::string("duplicate ") + type + " resource");
        return true;
    }

    bool Resource() {
        // Kept so that a duplicate is reported at the line of its name, even if the type stands on
        // a later one.
        int line = Peek().line;
        ResName name;
        if (!Name(name)) return false;
        if (IsWord("MENU")) {
            Take();
            if (!Unique(script_.menus, name, "MENU", line)) return false;
            MenuRes menu{name, {}};
            SkipMemoryOptions();
            // Begin takes the opening mark and MenuItems everything up to and including the
            // closing one.
            if (!Begin() || !MenuItems(menu.items)) return false;
            script_.menus.push_back(std::move(menu));
            return true;
        }
        if (IsWord("DIALOG")) {
            Take();
            if (!Unique(script_.dialogs, name, "DIALOG", line)) return false;
            return Dialog(name);
        }
        if (IsWord("ICON")) {
            Take();
            if (!Unique(script_.icons, name, "ICON", line)) return false;
            SkipMemoryOptions();
            IconRes icon;
            icon.name = name;
            // LoadIcons reports a file that is absent or not an icon at this line.
            icon.line = Peek().line;
            if (!ExpectString(icon.file)) return false;
            // icon.file keeps the name as written, for messages; icon.path is the one that gets
            // opened.
            icon.path = !icon.file.empty() && icon.file[0] == '/' ? icon.file : dir_ + "/" + icon.file;
            script_.icons.push_back(std::move(icon));
            return true;
        }
        if (Peek().kind == Token::Word) return Fail("unsupported resource type '" + Peek().text + "'");
        return Fail("expected a resource type, found " + Describe(Peek()));
    }

    bool MenuItems(std::vector<MenuNode>& items) {
        // Calls itself for each POPUP, so the nodes form a tree. The caller has taken BEGIN; the
        // matching END is taken here.
        while (!AtEnd()) {
            MenuNode node;
            if (IsWord("MENUITEM")) {
                Take();
                if (IsWord("SEPARATOR")) {
                    Take();
                    // A separator takes no text, id or options.
                    node.kind = MenuNode::Separator;
                } else {
                    if (!ExpectString(node.text) || !Expect(',') || !Id(node.id) || !MenuOptions(node.flags))
                        return false;
                }
            } else if (IsWord("POPUP")) {
                Take();
                node.kind = MenuNode::Popup;
                if (!ExpectString(node.text) || !MenuOptions(node.flags) || !Begin() || !MenuItems(node.children))
                    return false;
            } else {
                return Fail("expected MENUITEM, POPUP or END, found " + Describe(Peek()));
            }
            items.push_back(std::move(node));
        }
        Take();
        return true;
    }

    bool MenuOptions(unsigned& flags) {
        while (true) {
            // The comma before an option may be left out. The word is looked at before anything is
            // taken, because without a comma it may be the next MENUITEM or the END, which must
            // stay for the caller.
            size_t comma = IsPunct(',') ? 1 : 0;
            if (Peek(comma).kind != Token::Word) return comma == 0 || Fail("expected a menu option");
            std::string w = Upper(Peek(comma).text);
            // The bits add up: CHECKED, GRAYED gives 8 | 1 = 9.
            unsigned bit = w == "CHECKED" ? 8u : w == "GRAYED" ? 1u : w == "INACTIVE" ? 2u : 0u;
            // HELP and the two break words are accepted but set no bit.
            bool known = bit != 0 || w == "HELP" || w == "MENUBREAK" || w == "MENUBARBREAK";
            if (!known) {
                if (comma) {
                    // Steps over the comma so that the message names the word and its line.
                    Take();
                    return Fail("unknown menu option '" + Peek().text + "'");
                }
                return true;  // the next statement
            }
            // Cannot run off the list: the token stepped over is a Word, and End still follows it.
            pos_ += comma + 1;
            flags |= bit;
        }
    }

    bool Dialog(const ResName& name) {
        DialogRes d;
        d.name = name;
        SkipMemoryOptions();
        if (!Coord(d.x) || !Coord(d.y) || !Coord(d.cx) || !Coord(d.cy, false)) return false;
        // Without STYLE a dialog is a bordered pop-up with a system menu.
        d.style = 0x80000000u | 0x00800000u | 0x00080000u;
        bool caption = false;
        // The statements may come in any order, and of two alike the last one stands. A file that
        // ends here falls to the last branch and fails.
        while (!(IsWord("BEGIN") || IsPunct('{'))) {
            if (IsWord("STYLE")) {
                Take();
                // A STYLE statement replaces the default bits instead of adding to them.
                d.style = 0;
                if (!Style(d.style)) return false;
            } else if (IsWord("CAPTION")) {
                Take();
                if (!ExpectString(d.caption)) return false;
                caption = true;
            } else if (IsWord("FONT")) {
                Take();
                // The style is left alone here; only the size and the face are stored.
                if (!Coord(d.fontSize) || !ExpectString(d.fontFace)) return false;
            } else if (Peek().kind == Token::Word) {
                return Fail("unsupported dialog statement '" + Peek().text + "'");
            } else {
                return Fail("expected BEGIN, found " + Describe(Peek()));
            }
        }
        // Done after the loop, so a STYLE that follows CAPTION cannot wipe these bits. STYLE
        // WS_POPUP with a caption gives 0x80C00000.
        if (caption) d.style |= 0x00C00000u;
        // The loop ends only on BEGIN or {, so that is the token taken.
        Take();
        while (!AtEnd())
            if (!Control(d)) return false;
        Take();
        script_.dialogs.push_back(std::move(d));
        return true;
    }

    bool Control(DialogRes& d) {
        constexpr uint32_t kChild = 0x40000000u | 0x10000000u;  // WS_CHILD | WS_VISIBLE
        constexpr uint32_t kGroup = 0x00020000u, kTab = 0x00010000u;
        ControlRes c;
        // Empty for anything but a word, which leads to the error in the last branch.
        std::string kind = Peek().kind == Token::Word ? Upper(Peek().text) : "";
        // The checks at the end run after the whole statement is taken, so its first line is kept
        // for them.
        int line = Peek().line;
        if (kind == "LTEXT" || kind == "CTEXT" || kind == "RTEXT" || kind == "PUSHBUTTON" ||
            kind == "DEFPUSHBUTTON") {
            Take();
            bool text = kind.ends_with("TEXT");
            c.className = text ? "STATIC" : "BUTTON";
            // Child and visible, then group or tab stop, then the type in the low bits: CTEXT
            // starts as 0x50020001 and DEFPUSHBUTTON as 0x50010001.
            c.style = kChild | (text ? kGroup : kTab) |
                      (kind == "CTEXT" ? 1u : kind == "RTEXT" ? 2u : kind == "DEFPUSHBUTTON" ? 1u : 0u);
            if (!ExpectString(c.text) || !Expect(',') || !Id(c.id) || !Expect(',') || !Coord(c.x) ||
                !Coord(c.y) || !Coord(c.cx) || !Coord(c.cy, false))
                return false;
            // The optional style works on top of these defaults, so NOT WS_TABSTOP takes the tab
            // stop from a push button.
            if (IsPunct(',') && (Take(), !Style(c.style))) return false;
        } else if (kind == "ICON") {
            Take();
            c.className = "STATIC";
            c.style = kChild | 3u;
            // A number turns into a text with a # in front, so 5 is stored as "#5"; a word and a
            // quoted name are stored alike.
            if (Peek().kind == Token::String || Peek().kind == Token::Word)
                c.text = Take().text;
            else if (Peek().kind == Token::Number)
                c.text = std::string("#") + std::to_string(Take().value);
            else
                return Fail("expected an icon name, found " + Describe(Peek()));
            if (!Expect(',') || !Id(c.id) || !Expect(',') || !Coord(c.x) || !Coord(c.y, false)) return false;
            // The size may be left out, but a style can only follow once both sizes are given.
            if (IsPunct(',')) {
                Take();
                if (!Coord(c.cx) || !Coord(c.cy, false)) return false;
                if (IsPunct(',') && (Take(), !Style(c.style))) return false;
            }
        } else if (kind == "CONTROL") {
            Take();
            if (!ExpectString(c.text) || !Expect(',') || !Id(c.id) || !Expect(',')) return false;
            if (Peek().kind != Token::String && Peek().kind != Token::Word)
                return Fail("expected a control class, found " + Describe(Peek()));
            // Put in upper case for the class check below, so "Static" is accepted.
            c.className = Upper(Take().text);
            // Unlike the short forms, CONTROL adds no group or tab stop by itself, and its style
            // stands before the coordinates.
            c.style = kChild;
            if (!Expect(',') || !Style(c.style) || !Expect(',') || !Coord(c.x) || !Coord(c.y) ||
                !Coord(c.cx) || !Coord(c.cy, false))
                return false;
        } else {
            return Fail("expected a control or END, found " + Describe(Peek()));
        }
        if (c.className != "STATIC" && c.className != "BUTTON")
            return FailAt(line, "unsupported control class \"" + c.className + "\"");
        // Checked only now because a style in the script may have changed the low four bits. For
        // STATIC this refuses 0x0A and 0x0D to 0x0F; for BUTTON only 0 and 1 pass.
        uint32_t type = c.style & 0x0F;
        if (c.className == "STATIC" && !(type <= 9 || type == 0x0B || type == 0x0C))
            return FailAt(line, "unsupported static style");
        if (c.className == "BUTTON" && type > 1) return FailAt(line, "only push buttons are supported");
        d.controls.push_back(std::move(c));
        return true;
    }

    std::vector<Token> tokens_;
    // Index of the next token to read; it stays below tokens_.size().
    size_t pos_ = 0;
    std::string file_, dir_;
    Script& script_;
};

}  // namespace

bool Parse(std::string_view text, const std::string& file, const std::string& dir, Script& out,
           std::string& error) {
    // Removed before lexing, because its first byte would be refused as an unexpected character.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 mark
    std::vector<Token> tokens;
    Lexer lexer(text, file, dir, out);
    // The whole text is lexed before parsing starts, so a bad string on the last line is reported
    // ahead of a syntax mistake on the first.
    if (!lexer.Run(tokens)) {
        error = lexer.error;
        return false;
    }
    Parser parser(std::move(tokens), file, dir, out);
    if (!parser.Run()) {
        error = parser.error;
        return false;
    }
    return true;
}

bool LoadIcons(Script& script, const std::string& file, std::string& error) {
    // By reference, since the bytes are stored in the script's own entry. The first icon that
    // fails ends the loop.
    for (IconRes& icon : script.icons) {
        auto fail = [&](const std::string& why) {
            error = file + ":" + std::to_string(icon.line) + ": error: " + why;
            return false;
        };
        std::ifstream in(icon.path, std::ios::binary);
        if (!in) return fail("cannot open icon file \"" + icon.file + "\"");
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // The format has a 6-byte header and 16 bytes for each image entry, so 22 bytes is the
        // least for one image. The size is tested first, which keeps the byte tests after it
        // inside the data.
        std::string data = bytes.str();
        // An icon file starts with 0, 1 (icon) and a non-zero image count.
        if (data.size() < 22 || data[0] != 0 || data[1] != 0 || data[2] != 1 || data[3] != 0 ||
            (data[4] == 0 && data[5] == 0))
            return fail("\"" + icon.file + "\" is not an icon file");
        icon.data.assign(data.begin(), data.end());
        // Listed like the headers, so that a changed icon leads to a new build.
        script.dependencies.push_back(icon.path);
    }
    return true;
}

}  // namespace pxrc
