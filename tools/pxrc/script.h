// script.h - the resource compiler's view of a resource script: the parser,
// the icon loader and the C++ table writer of pxrc.  A host tool, so plain
// standard C++ without Qt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pxrc {

// A resource is named by a word ("Menu1") or by a number (id >= 0).
struct ResName {
    std::string text;  // empty for a numbered resource
    int number = -1;
};

struct MenuNode {
    enum Kind { Item, Popup, Separator };
    Kind kind = Item;
    std::string text;  // CP932 bytes
    int id = 0;
    unsigned flags = 0;  // MF_GRAYED 1, MF_DISABLED 2, MF_CHECKED 8
    std::vector<MenuNode> children;
};

struct MenuRes {
    ResName name;
    std::vector<MenuNode> items;
};

struct ControlRes {
    std::string text;       // CP932 bytes; for an icon, the icon's name
    int id = 0;
    std::string className;  // "STATIC" or "BUTTON"
    uint32_t style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogRes {
    ResName name;
    uint32_t style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;  // CP932 bytes
    int fontSize = 0;     // 0: the system font
    std::string fontFace;
    std::vector<ControlRes> controls;
};

struct IconRes {
    ResName name;
    std::string file;  // as written in the script
    std::string path;  // resolved against the script's directory
    int line = 0;
    std::vector<unsigned char> data;
};

struct Script {
    std::vector<MenuRes> menus;
    std::vector<DialogRes> dialogs;
    std::vector<IconRes> icons;
    std::vector<std::string> dependencies;  // files read besides the script
};

// Parses a UTF-8 script.  On a mistake returns false with `error` set to
// "file:line: error: message".  `dir` is where relative file names start.
bool Parse(std::string_view text, const std::string& file, const std::string& dir, Script& out,
           std::string& error);

// Reads every icon file named by the script and checks it is an icon.
bool LoadIcons(Script& script, const std::string& file, std::string& error);

// The C++ source holding the tables; `source` names the script in its header.
std::string Generate(const Script& script, const std::string& source);

}  // namespace pxrc
