/*
 * Writes charge record files dated relative to the tests' clock and reads settings files back as
 * keys and values. DayKey reads the clock at the moment of the call and WriteRecords takes its
 * dates from there, so a test must set its day before it writes records. One parser serves both
 * ways of reading the settings: IniKeys keeps the file's order, ReadIni looks values up by name.
 */
#include "app_fixture.h"

#include "pxtest_clock.h"
#include "pxtest_support.h"

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace apptest {
namespace {
struct tm Today() {
    time_t now = pxtest::Now();
    struct tm t;
    localtime_r(&now, &t);
    return t;
}
}  // namespace

std::string DayKey(int daysBack) {
    struct tm t = Today();
    // The day may drop to zero or below, or run past the month's end; mktime puts it right. Ten
    // days before 5 December gives day -5, which becomes 25 November. A negative daysBack gives a
    // day in the future.
    t.tm_mday -= daysBack;
    t.tm_isdst = -1;
    mktime(&t);
    char key[16];
    std::snprintf(key, sizeof key, "%02u/%02u/%02u", unsigned(t.tm_year) % 100u,
                  unsigned(t.tm_mon + 1) % 100u, unsigned(t.tm_mday) % 100u);
    return key;
}

void WriteRecords(const std::string& path, const std::vector<Record>& records) {
    std::string text;
    for (const Record& r : records) {
        char line[64];
        // The text before the amount is 8 + 1 + 8 + 1 + 10 + 3 = 31 characters, so the eight-wide
        // number fills columns 31-38, counted from 0.
        std::snprintf(line, sizeof line, "%s 12:00:00 0312345678   %8ld 00:01\r\n",
                      DayKey(r.daysBack).c_str(), r.yen);
        text += line;
    }
    WriteText(path, text);
}

namespace {
// "Section/Key" and value of every key line, in file order.
std::vector<std::pair<std::string, std::string>> IniEntries(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::istringstream in(ReadText(path));
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 1 && line.front() == '[') {
            // For "[Path]" the bracket is at 5, so four characters from 1 give "Path".
            section = line.substr(1, line.find(']') - 1);
        } else if (auto eq = line.find('='); eq != std::string::npos) {
            entries.emplace_back(section + "/" + line.substr(0, eq), line.substr(eq + 1));
        }
    }
    return entries;
}
}  // namespace

std::vector<std::string> IniKeys(const std::string& path) {
    std::vector<std::string> keys;
    for (auto& [key, value] : IniEntries(path)) keys.push_back(key);
    return keys;
}

std::map<std::string, std::string> ReadIni(const std::string& path) {
    std::map<std::string, std::string> values;
    // emplace keeps the first value if a key comes twice.
    for (auto& [key, value] : IniEntries(path)) values.emplace(key, value);
    return values;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::vector<std::string> kAllKeys = {
    "Window/X",       "Window/Y",       "Path/ZovLogPath", "Window/TitleBarDate", "Window/GColorR",
    "Window/GColorG", "Window/GColorB", "Window/AColorR",  "Window/AColorG",      "Window/AColorB",
    "Window/DColorR", "Window/DColorG", "Window/DColorB",  "Window/LColorR",      "Window/LColorG",
    "Window/LColorB", "Window/MColorR", "Window/MColorG",  "Window/MColorB"};

std::string TempDir(const std::string& name) {
    // Kept until the test program ends, then removed.
    static std::deque<pxtest::TempDir> dirs;
    std::string tag = "paxmora-" + name;
    for (char& c : tag)
        if (c == '/') c = '_';  // a parameterised test's name
    return dirs.emplace_back(tag).path();
}

}  // namespace apptest
