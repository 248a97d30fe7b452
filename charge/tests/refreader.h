// refreader.h - a plain reader of the charge record file, written straight
// from the text-mode rules, to check the fast one against.
#pragma once

#include <string>

#include "win16.h"

struct RecordTotals {
    LONG lTCharge, lTMCharge, lLMCharge, lMaxCharge;
    LONG lDayCharge[30];
    bool operator==(const RecordTotals&) const = default;
};

// The totals of file contents `data` against the given keys.
RecordTotals RefReadCharges(const std::string& data, const char* szTMonth, const char* szLMonth,
                            const char* szToday, const char szDate[30][10]);

// The same through the fast reader (ReadCharges): with nSlices 0 from a
// stream in memory, which has no descriptor; otherwise from a file in
// memory read in that many slices.
RecordTotals FastReadCharges(const std::string& data, const char* szTMonth, const char* szLMonth, int nSlices);

// A readable dump for failure messages.
std::string Describe(const RecordTotals& t);
