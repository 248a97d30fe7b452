// What the program's tests share: a clock the tests can set, charge record
// files around that day, and reading back the settings file.
#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace apptest {

// The day the program sees through time(); 0 gives the real clock.
void SetToday(int year, int month, int day);
void UseRealClock();

// The day key ("YY/MM/DD") of `daysBack` days before today (the set day or
// the real one).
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
