// What the program's tests share: charge record files around the day of
// the tests' clock, and reading back the settings file.
#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace apptest {

// The day key ("YY/MM/DD") of `daysBack` days before today (the day set
// on the tests' clock, pxtest_clock.h, or the real one).
std::string DayKey(int daysBack);

// A charge record file: one line per (daysBack, yen), CR LF, amount in
// columns 31-38.
struct Record {
    int daysBack;
    long yen;
};
void WriteRecords(const std::string& path, const std::vector<Record>& records);

// The settings file as "Section/Key" -> value, in file order of keys.
std::map<std::string, std::string> ReadIni(const std::string& path);
std::vector<std::string> IniKeys(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);

// The 19 keys the program writes, in their order.
extern const std::vector<std::string> kAllKeys;

// A fresh empty directory for one test.
std::string TempDir(const std::string& name);

}  // namespace apptest
