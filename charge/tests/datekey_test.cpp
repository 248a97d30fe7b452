// Month lengths, month keys and the 30 day keys.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "charge.h"
#include "today.h"

// Month 0 must count 31 days, as the December before a January does, and any month outside 0 to 12
// must give 0, even at the ends of the 16-bit range. Among the century years only 2000 is a leap
// year.
TEST(GetMaxDay, Table) {
    struct {
        INT nYear, nMonth, nDays;
    } const cases[] = {
        {1996, 2, 29}, {1997, 2, 28}, {1900, 2, 28},     {2000, 2, 29},    {2024, 2, 29},  {2100, 2, 28},
        {1996, 0, 31}, {1996, 1, 31}, {1996, 3, 31},     {1996, 4, 30},    {1996, 5, 31},  {1996, 6, 30},
        {1996, 7, 31}, {1996, 8, 31}, {1996, 9, 30},     {1996, 10, 31},   {1996, 11, 30}, {1996, 12, 31},
        {1996, 13, 0}, {1996, -1, 0}, {1996, -32768, 0}, {1996, 32767, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMaxDay(c.nYear, c.nMonth), c.nDays) << c.nYear << "/" << c.nMonth;
}

TEST(GetMonthStr, ThisAndLastMonth) {
    struct {
        int y, m, d;
        const char* thisMonth;
        const char* lastMonth;
    } const cases[] = {
        {1996, 1, 31, "96/01", "95/12"},  {2000, 1, 15, "00/01", "99/12"}, {2009, 10, 3, "09/10", "09/09"},
        {1999, 12, 31, "99/12", "99/11"}, {2005, 3, 1, "05/03", "05/02"},
    };
    for (const auto& c : cases) {
        // GetMonthStr takes no date, so the day has to be set before each call.
        SetToday(c.y, c.m, c.d);
        // The x filling exposes a missing terminator: without one the key would read 96/01xxxx and
        // the comparison would fail.
        char szKey[10] = "xxxxxxxxx";
        EXPECT_EQ(GetMonthStr(szKey, 0), szKey);
        EXPECT_STREQ(szKey, c.thisMonth);
        GetMonthStr(szKey, 1);
        EXPECT_STREQ(szKey, c.lastMonth);
        GetMonthStr(szKey, -3);  // any non-zero value asks for last month
        EXPECT_STREQ(szKey, c.lastMonth);
    }
}

// The key of the date `back` days before y/m/d, from the C library's calendar.
static std::string KeyDaysBefore(int y, int m, int d, int back) {
    struct tm t = {};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    // The day may come out zero or negative, which timegm accepts: it rewrites t in place as a
    // real date. For 1 March 1996 and 29 days back, day -28 of March becomes 1 February. The
    // fields of t are used afterwards, not the returned time.
    t.tm_mday = d - back;
    t.tm_hour = 12;
    timegm(&t);
    char sz[32];
    snprintf(sz, sizeof sz, "%02d/%02d/%02d", t.tm_year % 100, t.tm_mon + 1, t.tm_mday);
    return sz;
}

// Index 0 holds the oldest day and index 29 today. After a 28-day February the window touches
// three months: on 1 March 1997 it starts at 97/01/31, while in the leap year 1996 it starts at
// 96/02/01.
TEST(GetDateStr, ListedDates) {
    struct {
        int y, m, d;
        int i;
        const char* key;
    } const cases[] = {
        {1996, 1, 31, 0, "96/01/02"},  {1996, 1, 31, 29, "96/01/31"}, {1996, 1, 5, 0, "95/12/07"},
        {1996, 1, 5, 24, "95/12/31"},  {1996, 1, 5, 25, "96/01/01"},  {1996, 1, 5, 29, "96/01/05"},
        {1996, 3, 1, 0, "96/02/01"},   {1996, 3, 1, 28, "96/02/29"},  {1996, 3, 1, 29, "96/03/01"},
        {1997, 3, 1, 0, "97/01/31"},   {1997, 3, 1, 1, "97/02/01"},   {1997, 3, 1, 28, "97/02/28"},
        {1996, 4, 30, 0, "96/04/01"},  {1996, 4, 30, 29, "96/04/30"}, {2000, 1, 15, 0, "99/12/17"},
        {2000, 1, 15, 29, "00/01/15"}, {2000, 3, 1, 0, "00/02/01"},   {1900, 3, 1, 0, "00/01/31"},
    };
    for (const auto& c : cases) {
        SetToday(c.y, c.m, c.d);
        GetDateStr(szDate);
        EXPECT_STREQ(szDate[c.i], c.key) << c.y << "-" << c.m << "-" << c.d << " [" << c.i << "]";
    }
}

// Every day of several years, leap years and century years among them.
TEST(GetDateStr, EveryIndexMatchesTheCalendar) {
    for (int y : {1996, 1997, 1999, 2000, 2023, 2024}) {
        for (int m = 1; m <= 12; m++) {
            // The loop trusts GetMaxDay for its end, so a month reported too short would leave
            // days untested here; the GetMaxDay table guards against that.
            for (int d = 1; d <= GetMaxDay(INT(y), INT(m)); d++) {
                SetToday(y, m, d);
                GetDateStr(szDate);
                for (int i = 0; i < 30; i++)
                    ASSERT_EQ(szDate[i], KeyDaysBefore(y, m, d, 29 - i))
                        << y << "-" << m << "-" << d << " [" << i << "]";
            }
        }
    }
}

// The program's date comes from the clock: the real one, or the day a
// test set on the tests' clock.
TEST(PxSetTime, CapturesTheLocalDate) {
    pxtest::UseRealClock();
    PxSetTime();
    // This must stop the test on failure, since Time is dereferenced below.
    ASSERT_NE(Time, nullptr);
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    // The day is not compared, so a midnight between the two clock readings does no harm within a
    // month.
    EXPECT_EQ(Time->tm_year, local.tm_year);
    EXPECT_EQ(Time->tm_mon, local.tm_mon);

    // Time must follow the newly set day with no further PxSetTime call here. Its fields count as
    // in struct tm, years from 1900 and months from 0, so February 1996 reads 96 and 1.
    SetToday(1996, 2, 29);
    EXPECT_EQ(Time->tm_year, 96);
    EXPECT_EQ(Time->tm_mon, 1);
    EXPECT_EQ(Time->tm_mday, 29);
}
