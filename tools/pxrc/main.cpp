// pxrc: compiles a resource script into C++ tables.
//   pxrc script.rc output.cpp [depfile]
// A mistake in the script is reported as "file:line: error: ..." and no
// output is written, so the build stops there.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "script.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: pxrc script.rc output.cpp [depfile]\n");
        return 2;
    }
    std::string file = argv[1], output = argv[2];
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: error: cannot open the script\n", file.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    size_t slash = file.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : file.substr(0, slash);
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);

    pxrc::Script script;
    std::string error;
    if (!pxrc::Parse(text.str(), file, dir, script, error) || !pxrc::LoadIcons(script, file, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Written beside and renamed, so a failed run never leaves half a file.
    std::string temp = output + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary);
        out << pxrc::Generate(script, name);
        if (!out.flush()) {
            std::fprintf(stderr, "%s: error: cannot write\n", temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "%s: error: cannot write\n", output.c_str());
        return 1;
    }
    if (argc == 4) {
        std::ofstream dep(argv[3]);
        dep << output << ":";
        for (const std::string& d : script.dependencies) {
            dep << " ";
            for (char c : d) dep << (c == ' ' ? "\\ " : std::string(1, c));
        }
        dep << "\n";
    }
    return 0;
}
