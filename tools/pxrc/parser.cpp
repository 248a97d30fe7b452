// The resource script parser: the usual resource-script syntax for MENU,
// DIALOG and ICON over the lexer's tokens, with the Win16 style names built
// in and constant expressions of them; and the icon files it names.
#include <fstream>
#include <map>
#include <sstream>

#include "kernel/text.h"
#include "lexer.h"
#include "script.h"

namespace pxrc {
namespace {

// What a resource script may say without any #include: the documented
// style bits of windows, dialogs, statics and buttons.
const std::map<std::string, int64_t>& Builtins() {
    // Built once, on the first call, and only read after that. The values are 64-bit, so
    // 0x80000000 stays a positive number here while IDC_STATIC can still be -1.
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

// Compares exact upper-case spellings, so the caller must pass the word through AsciiUpper first.
bool IsMemoryOption(const std::string& w) {
    return w == "DISCARDABLE" || w == "MOVEABLE" || w == "FIXED" || w == "PURE" || w == "IMPURE" ||
           w == "PRELOAD" || w == "LOADONCALL";
}

using px::AsciiUpper;

// A recursive-descent parser over one token list, with pos_ as the only cursor. Each grammar
// method consumes what it recognises and returns true, or records an error and returns false, so
// callers chain calls with || and stop at the first failure. A finished resource is pushed into
// the script at once, so those parsed before an error stay there.
class Parser {
public:
    Parser(std::vector<Token> tokens, std::string file, std::string dir, Script& script)
        : tokens_(std::move(tokens)), file_(std::move(file)), dir_(std::move(dir)), script_(script) {}

    bool Run() {
        // The loop is sure to advance, because a successful Resource() has taken at least the name
        // token.
        while (Peek().kind != Token::End)
            if (!Resource()) return false;
        return true;
    }

    std::string error;

private:
    // Reading past the end gives the last token again, so lookahead needs no bounds check at the
    // call sites. This relies on the list being non-empty and closing with an End token.
    const Token& Peek(size_t ahead = 0) const {
        size_t i = pos_ + ahead;
        return tokens_[i < tokens_.size() ? i : tokens_.size() - 1];
    }
    // The cursor never moves beyond the last token, so End can be taken repeatedly. The returned
    // reference stays valid after the move because tokens_ is not changed while parsing.
    const Token& Take() {
        const Token& t = Peek();
        if (pos_ < tokens_.size() - 1) ++pos_;
        return t;
    }
    bool Fail(const std::string& message) { return FailAt(Peek().line, message); }
    // Only the first error is kept, since it is the one closest to the cause. The result is always
    // false, so a caller can write "return FailAt(...)". Fail() reports the current token's line;
    // call this directly when the cursor has already passed the faulty value.
    bool FailAt(int line, const std::string& message) {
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
    // `word` must be given in upper case, as only the token is converted. A quoted "BEGIN" is a
    // String token and so doesn't count as the keyword.
    bool IsWord(const char* word, size_t ahead = 0) const {
        const Token& t = Peek(ahead);
        return t.kind == Token::Word && AsciiUpper(t.text) == word;
    }
    bool IsPunct(char c) const { return Peek().kind == Token::Punct && Peek().text[0] == c; }
    bool Expect(char c) {
        if (!IsPunct(c)) return Fail(std::string("expected '") + c + "', found " + Describe(Peek()));
        Take();
        return true;
    }
    bool Begin() {
        if (IsWord("BEGIN") || IsPunct('{')) {
            Take();
            return true;
        }
        return Fail("expected BEGIN, found " + Describe(Peek()));
    }
    // Looks without consuming, so the caller must Take() the closer. Either closer ends either
    // opener: BEGIN may be closed by }. It is false at end of file, so the loops that use it
    // depend on their bodies failing there.
    bool AtEnd() const { return IsWord("END") || IsPunct('}'); }
    bool ExpectString(std::string& out) {
        if (Peek().kind != Token::String) return Fail("expected a text in quotes, found " + Describe(Peek()));
        out = Take().text;
        return true;
    }
    void SkipMemoryOptions() {
        while (Peek().kind == Token::Word && IsMemoryOption(AsciiUpper(Peek().text))) Take();
    }

    // Numbers: decimal or hex, unary - and ~, ( ), and | + - & between.
    bool Unary(int64_t& v) {
        // The operand is read by recursion, so signs stack: -~0 gives -(-1) = 1.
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
            // Names are looked up exactly as written, unlike the keywords, which match in any
            // case.
            auto it = Builtins().find(t.text);
            if (it == Builtins().end()) return Fail("unknown name '" + t.text + "'");
            Take();
            v = it->second;
            return true;
        }
        return Fail("expected a number, found " + Describe(t));
    }
    // Operators have equal rank and apply left to right: 1 | 1 + 1 is (1 | 1) + 1 = 2, not 1 | 2 =
    // 3. Parentheses are the way to group differently.
    bool Expr(int64_t& v) {
        if (!Unary(v)) return false;
        while (IsPunct('|') || IsPunct('+') || IsPunct('-') || IsPunct('&')) {
            char op = Take().text[0];
            int64_t r;
            if (!Unary(r)) return false;
            v = op == '|' ? (v | r) : op == '+' ? v + r : op == '-' ? v - r : (v & r);
            // Each step wraps to signed 32 bits, so 0x80000000 | 1 becomes -2147483647. A style
            // loses nothing by this, as the cast to uint32_t in Style() brings back 0x80000001. A
            // lone operand skips the loop and is not wrapped.
            v = int64_t(int32_t(uint32_t(v)));
        }
        return true;
    }
    // Takes the comma after the value as well, unless `comma` is false, which is for the last
    // number of a list. The line is saved first so that a range error points at the start of the
    // value even if the expression runs over several lines.
    bool Coord(int& out, bool comma = true) {
        int line = Peek().line;
        int64_t v;
        if (!Expr(v)) return false;
        if (v < -32768 || v > 32767) return FailAt(line, "value out of range");
        out = int(v);
        return !comma || Expect(',');
    }
    // The range covers both the signed and the unsigned reading of 16 bits, so -1 and 65535 are
    // both accepted. They are stored as written, as two different ints.
    bool Id(int& out) {
        int line = Peek().line;
        int64_t v;
        if (!Expr(v)) return false;
        if (v < -32768 || v > 65535) return FailAt(line, "id out of range");
        out = int(v);
        return true;
    }
    // A style: the bits named are added to `style`; NOT takes bits away.
    bool Style(uint32_t& style) {
        // The terms apply in order to what the caller put in `style`: a control starting at
        // 0x50000000 with NOT WS_VISIBLE ends at 0x40000000. To replace the old bits, the caller
        // must zero them first, as Dialog() does for STYLE.
        do {
            bool clear = IsWord("NOT");
            if (clear) Take();
            int64_t v;
            if (!Unary(v)) return false;
            // Inside a term, + - and & are worked out before the result is joined with |. After
            // NOT only a single operand is read, so a combined mask needs parentheses: NOT
            // (WS_GROUP | WS_TABSTOP).
            while (!clear && (IsPunct('+') || IsPunct('-') || IsPunct('&'))) {
                char op = Take().text[0];
                int64_t r;
                if (!Unary(r)) return false;
                v = op == '+' ? v + r : op == '-' ? v - r : (v & r);
            }
            uint32_t bits = uint32_t(v);
            style = clear ? (style & ~bits) : (style | bits);
        } while (IsPunct('|') && (Take(), true));
        return true;
    }

    // Fills either the number or the text and leaves the other at its default. An unquoted 1 is a
    // number and a quoted "1" is a text, so the two name different resources.
    bool Name(ResName& name) {
        const Token& t = Peek();
        if (t.kind == Token::Number) {
            if (t.value < 0 || t.value > 65535) return Fail("resource number out of range");
            name.number = int(t.value);
        } else if (t.kind == Token::Word || t.kind == Token::String) {
            name.text = t.text;
        } else {
            return Fail("expected a resource name, found " + Describe(t));
        }
        Take();
        return true;
    }

    // Both halves of the name must match, with the text compared in any case. Each resource type
    // has its own list, so a menu and a dialog may share a name.
    template <class List>
    bool Unique(const List& list, const ResName& name, const char* type, int line) {
        for (const auto& r : list)
            if (r.name.number == name.number && AsciiUpper(r.name.text) == AsciiUpper(name.text))
                return FailAt(line, std::string("duplicate ") + type + " resource");
        return true;
    }

    bool Resource() {
        int line = Peek().line;
        ResName name;
        if (!Name(name)) return false;
        if (IsWord("MENU")) {
            Take();
            if (!Unique(script_.menus, name, "MENU", line)) return false;
            MenuRes menu{name, {}};
            SkipMemoryOptions();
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
            // Remembers the line of the file name, which may differ from the line of the resource
            // name, for the errors LoadIcons() reports later.
            icon.line = Peek().line;
            if (!ExpectString(icon.file)) return false;
            // A path from the root is used as it is and any other is joined to dir_: "app.ico" in
            // "res" gives "res/app.ico". Nothing is opened during parsing.
            icon.path = !icon.file.empty() && icon.file[0] == '/' ? icon.file : dir_ + "/" + icon.file;
            script_.icons.push_back(std::move(icon));
            return true;
        }
        if (Peek().kind == Token::Word) return Fail("unsupported resource type '" + Peek().text + "'");
        return Fail("expected a resource type, found " + Describe(Peek()));
    }

    // The caller has taken the opening BEGIN, and this takes the matching END. Pop-ups recurse, so
    // each level consumes exactly its own closer. End of file lands in the last branch and fails
    // there.
    bool MenuItems(std::vector<MenuNode>& items) {
        while (!AtEnd()) {
            MenuNode node;
            if (IsWord("MENUITEM")) {
                Take();
                if (IsWord("SEPARATOR")) {
                    Take();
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

    // Reads options with or without commas between them and adds their bits to `flags`: CHECKED,
    // GRAYED gives 8 | 1 = 9. HELP and the two break options are accepted but add no bit.
    bool MenuOptions(unsigned& flags) {
        while (true) {
            // The comma is only looked at, not taken, until the word behind it is known. Without a
            // comma, an unknown word is left for MenuItems() as the next statement; after a comma
            // it can only be a bad option.
            size_t comma = IsPunct(',') ? 1 : 0;
            if (Peek(comma).kind != Token::Word) return comma == 0 || Fail("expected a menu option");
            std::string w = AsciiUpper(Peek(comma).text);
            unsigned bit = w == "CHECKED" ? 8u : w == "GRAYED" ? 1u : w == "INACTIVE" ? 2u : 0u;
            bool known = bit != 0 || w == "HELP" || w == "MENUBREAK" || w == "MENUBARBREAK";
            if (!known) {
                if (comma) {
                    // Steps over the comma so that the message and its line refer to the unknown
                    // word.
                    Take();
                    return Fail("unknown menu option '" + Peek().text + "'");
                }
                return true;  // the next statement
            }
            // Moves pos_ directly past the optional comma and the word. That cannot overrun,
            // because the token just checked is a Word and the End token still follows it.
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
        // The statements may come in any order and may repeat, the last one winning. The loop
        // stops on BEGIN without consuming it; the Take() below does that.
        while (!(IsWord("BEGIN") || IsPunct('{'))) {
            if (IsWord("STYLE")) {
                Take();
                // STYLE replaces the default bits instead of adding to them.
                d.style = 0;
                if (!Style(d.style)) return false;
            } else if (IsWord("CAPTION")) {
                Take();
                if (!ExpectString(d.caption)) return false;
                caption = true;
            } else if (IsWord("FONT")) {
                Take();
                if (!Coord(d.fontSize) || !ExpectString(d.fontFace)) return false;
            } else if (Peek().kind == Token::Word) {
                return Fail("unsupported dialog statement '" + Peek().text + "'");
            } else {
                return Fail("expected BEGIN, found " + Describe(Peek()));
            }
        }
        // Applied after the loop so that a STYLE written after CAPTION cannot wipe it out. With
        // the default style the result is 0x80880000 | 0x00C00000 = 0x80C80000. An empty caption
        // text counts too, since the flag records the statement and not the text.
        if (caption) d.style |= 0x00C00000u;
        Take();
        while (!AtEnd())
            if (!Control(d)) return false;
        Take();
        script_.dialogs.push_back(std::move(d));
        return true;
    }

    // Each branch sets the class and default style, then reads the fields in that statement's own
    // order; the checks at the end are shared. The control is added to the dialog only once it has
    // passed them.
    bool Control(DialogRes& d) {
        constexpr uint32_t kChild = 0x40000000u | 0x10000000u;  // WS_CHILD | WS_VISIBLE
        constexpr uint32_t kGroup = 0x00020000u, kTab = 0x00010000u;
        ControlRes c;
        // A quoted text or a number gives an empty kind, which matches no branch and ends in the
        // error at the bottom.
        std::string kind = Peek().kind == Token::Word ? AsciiUpper(Peek().text) : "";
        int line = Peek().line;
        if (kind == "LTEXT" || kind == "CTEXT" || kind == "RTEXT" || kind == "PUSHBUTTON" ||
            kind == "DEFPUSHBUTTON") {
            Take();
            bool text = kind.ends_with("TEXT");
            c.className = text ? "STATIC" : "BUTTON";
            // For example, LTEXT starts at 0x50020000, and a style of SS_NOPREFIX makes it
            // 0x50020080. Texts get the group bit and buttons the tab-stop bit; a script removes
            // either one with NOT.
            c.style = kChild | (text ? kGroup : kTab) |
                      (kind == "CTEXT" ? 1u : kind == "RTEXT" ? 2u : kind == "DEFPUSHBUTTON" ? 1u : 0u);
            if (!ExpectString(c.text) || !Expect(',') || !Id(c.id) || !Expect(',') || !Coord(c.x) ||
                !Coord(c.y) || !Coord(c.cx) || !Coord(c.cy, false))
                return false;
            if (IsPunct(',') && (Take(), !Style(c.style))) return false;
        } else if (kind == "ICON") {
            Take();
            c.className = "STATIC";
            // The 3 is SS_ICON. The text then holds the icon's name, with a number written in the
            // Windows "#5" form.
            c.style = kChild | 3u;
            if (Peek().kind == Token::String || Peek().kind == Token::Word)
                c.text = Take().text;
            else if (Peek().kind == Token::Number)
                c.text = std::string("#") + std::to_string(Take().value);
            else
                return Fail("expected an icon name, found " + Describe(Peek()));
            if (!Expect(',') || !Id(c.id) || !Expect(',') || !Coord(c.x) || !Coord(c.y, false)) return false;
            // The size is optional, but a style can only follow a size, as the first number after
            // this comma is read as the width.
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
            // Upper-cased so that "Static" and STATIC both pass the class check below. In this
            // statement the style comes before the coordinates, not after them.
            c.className = AsciiUpper(Take().text);
            c.style = kChild;
            if (!Expect(',') || !Style(c.style) || !Expect(',') || !Coord(c.x) || !Coord(c.y) ||
                !Coord(c.cx) || !Coord(c.cy, false))
                return false;
        } else {
            return Fail("expected a control or END, found " + Describe(Peek()));
        }
        if (c.className != "STATIC" && c.className != "BUTTON")
            return FailAt(line, "unsupported control class \"" + c.className + "\"");
        // The low four bits hold the kind of static or button as a value, not as separate flags.
        // They are checked after the script's style is merged in, so a kind set there is caught
        // too: PUSHBUTTON with style 3 fails because 3 is above 1.
        uint32_t type = c.style & 0x0F;
        if (c.className == "STATIC" && !(type <= 9 || type == 0x0B || type == 0x0C))
            return FailAt(line, "unsupported static style");
        if (c.className == "BUTTON" && type > 1) return FailAt(line, "only push buttons are supported");
        d.controls.push_back(std::move(c));
        return true;
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
    std::string file_, dir_;
    // Held by reference, so the script must outlive the parser.
    Script& script_;
};

}  // namespace

// Appends the resources to `out` and sets `error` on failure, when `out` may already hold part of
// the script. The icons have only their paths at this point; LoadIcons() must run afterwards to
// fill in their bytes.
bool Parse(std::string_view text, const std::string& file, const std::string& dir, Script& out,
           std::string& error) {
    // Removed before lexing so that the mark cannot become part of the first token.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 mark
    std::vector<Token> tokens;
    if (!Lex(text, file, dir, out, tokens, error)) return false;
    Parser parser(std::move(tokens), file, dir, out);
    if (!parser.Run()) {
        error = parser.error;
        return false;
    }
    return true;
}

// Stops at the first icon that fails, leaving the earlier ones loaded. Messages show the file name
// as the script wrote it, while the resolved path is the one opened.
bool LoadIcons(Script& script, const std::string& file, std::string& error) {
    for (IconRes& icon : script.icons) {
        auto fail = [&](const std::string& why) {
            error = file + ":" + std::to_string(icon.line) + ": error: " + why;
            return false;
        };
        std::ifstream in(icon.path, std::ios::binary);
        if (!in) return fail("cannot open icon file \"" + icon.file + "\"");
        std::ostringstream bytes;
        // An empty file inserts nothing and leaves `data` empty, which the size check below turns
        // into an error.
        bytes << in.rdbuf();
        // 22 bytes is the 6-byte header plus one 16-byte directory entry, the least a file with
        // one image can have. The fields are little-endian, so type 1 is the bytes 1, 0; a cursor
        // file has 2 there and is refused. The directory entries themselves are not examined.
        std::string data = bytes.str();
        // An icon file starts with 0, 1 (icon) and a non-zero image count.
        if (data.size() < 22 || data[0] != 0 || data[1] != 0 || data[2] != 1 || data[3] != 0 ||
            (data[4] == 0 && data[5] == 0))
            return fail("\"" + icon.file + "\" is not an icon file");
        icon.data.assign(data.begin(), data.end());
        // Recorded only after the file has been read and accepted.
        script.dependencies.push_back(icon.path);
    }
    return true;
}

}  // namespace pxrc
