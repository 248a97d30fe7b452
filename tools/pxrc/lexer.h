// lexer.h - the resource compiler's lexer: a script's tokens after its
// comments, #define and #include are done.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script.h"

namespace pxrc {

struct Token {
    enum Kind { End, Word, Number, String, Punct };
    Kind kind = End;
    std::string text;  // the word, the punctuation, or the CP932 bytes of a string
    int64_t value = 0;
    int line = 0;
};

// Splits the whole script into tokens, running #define and #include (an
// included file's names are added to the script's dependencies).  On a
// mistake returns false with `error` set to "file:line: error: message".
bool Lex(std::string_view text, const std::string& file, const std::string& dir, Script& script,
         std::vector<Token>& out, std::string& error);

}  // namespace pxrc
