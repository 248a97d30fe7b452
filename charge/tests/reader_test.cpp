// The charge record reader: text-mode rules, totals, the open failure
// message, and the fast reader against the plain one.
#include "reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <fstream>
#include <sstream>
#include <random>
#include <string>
#include <thread>

#include "charge.h"
#include "pxtest_records.h"
#include "pxtest_support.h"
#include "refreader.h"
#include "today.h"

namespace {

// A record as the logger writes it: key, 23 columns, then the amount field.
std::string Rec(const std::string& key, const std::string& amount, const std::string& end = "\r\n") {
    return key + std::string(23, ' ') + amount + end;
}

double Seconds() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

class ChargeFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        dir = tmp.path();
        path = dir + "/zov.log";
        snprintf(szZovLogPath, sizeof szZovLogPath, "%s", path.c_str());
        pxtest::Reset();
    }
    void TearDown() override {
        unlink(path.c_str());
        rmdir(dir.c_str());
    }
    void Read(const std::string& contents) {
        FILE* fp = fopen(path.c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        fwrite(contents.data(), 1, contents.size(), fp);
        fclose(fp);
        EXPECT_TRUE(GetCharge());
    }
    pxtest::TempDir tmp{"charge"};
    std::string dir, path;
};

// Today 31 January 1996: this month 96/01, last month 95/12, the window
// 96/01/02 ... 96/01/31.
TEST_F(ChargeFile, TextModeRules) {
    const std::string today = "96/01/31", pad(23, ' ');
    struct {
        const char* name;
        std::string contents;
        LONG lToday, lLastMonth;
    } const cases[] = {
        {"CR LF record", Rec(today, "     120"), 120, 0},
        {"LF only", Rec(today, "     120", "\n"), 120, 0},
        {"last line without LF", Rec(today, "     120", ""), 120, 0},
        {"CR inside the key", "96/0\r1/31" + pad + "     120\r\n", 120, 0},
        {"CRs in the skipped columns", today + "\r\r" + pad + "\r     120\r\n", 120, 0},
        {"CR inside the amount", today + pad + "   1\r20\r\n", 120, 0},
        {"lone CR ends no line", Rec(today, "     120", "\r") + Rec(today, "       5"), 120, 0},
        {"Ctrl-Z ends the file", Rec(today, "     120") + "\x1A" + Rec(today, "       5"), 120, 0},
        {"Ctrl-Z inside the amount", today + pad + "  12\x1A" + "34\r\n", 12, 0},
        {"NUL before the amount", today + std::string(10, ' ') + '\0' + std::string(12, ' ') + "     120\r\n",
         0, 0},
        {"NUL inside the amount", today + pad + "   12" + '\0' + "9\r\n", 12, 0},
        {"NUL hides only its piece", std::string("\0\r\n", 3) + Rec(today, "     120"), 120, 0},
        {"rest of a 255-character piece is a line", std::string(255, 'x') + Rec(today, "     120"), 120, 0},
        {"CRs do not count toward 255",
         std::string(250, 'x') + std::string(9, '\r') + "xxxxx" + Rec(today, "     120"), 120, 0},
        {"254 characters and a key split by the piece end", std::string(254, 'x') + Rec(today, "     120"), 0,
         0},
        {"key at column 256", std::string(256, 'x') + Rec(today, "     120"), 0, 0},
        {"tab and minus", Rec(today, "\t-120"), -120, 0},
        {"plus", Rec(today, "      +7"), 7, 0},
        {"vertical tab and form feed", Rec(today, "\v\f    3"), 3, 0},
        {"sign then space", Rec(today, "    - 5"), 0, 0},
        {"digits then letters", Rec(today, "   12ab3"), 12, 0},
        {"nine digits: eight are read", Rec(today, "123456789"), 12345678, 0},
        {"amount past column 38", Rec(today, "        120"), 0, 0},
        {"short key", "96/01/3\r\n", 0, 0},
        {"key only", today + "\r\n", 0, 0},
        {"last month", Rec("95/12/31", "      40"), 0, 40},
        {"Shift-JIS in the skipped columns", today + "料金" + std::string(19, ' ') + "     120\r\n", 120, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetToday(1996, 1, 31);
        Read(c.contents);
        EXPECT_EQ(lTCharge, c.lToday);
        EXPECT_EQ(lTMCharge, c.lToday);
        EXPECT_EQ(lDayCharge[29], c.lToday);
        EXPECT_EQ(lLMCharge, c.lLastMonth);
        EXPECT_EQ(lMaxCharge, c.lToday > 0 ? c.lToday : 0);
    }
}

TEST_F(ChargeFile, EmptyFileGivesZeroTotals) {
    SetToday(1996, 1, 31);
    Read(Rec("96/01/31", "     120"));
    Read("");
    EXPECT_EQ(lTCharge | lTMCharge | lLMCharge | lGoukei | lMaxCharge | lAverage, 0);
    for (LONG l : lDayCharge) EXPECT_EQ(l, 0);
    EXPECT_STREQ(szToday, "96/01/31");
}

TEST_F(ChargeFile, MonthsAndWindow) {
    SetToday(1997, 1, 31);  // last month but older than the window
    Read(Rec("96/12/01", "      90"));
    EXPECT_EQ(lLMCharge, 90);
    EXPECT_EQ(lTMCharge | lGoukei | lMaxCharge, 0);

    SetToday(1997, 3, 1);  // the month before last, inside the window
    Read(Rec("97/01/31", "      90") + Rec("97/02/28", "       1"));
    EXPECT_EQ(lDayCharge[0], 90);
    EXPECT_EQ(lDayCharge[28], 1);
    EXPECT_EQ(lLMCharge, 1);
    EXPECT_EQ(lTMCharge, 0);
    EXPECT_EQ(lGoukei, 91);
    EXPECT_STREQ(szToday, "97/03/01");
}

TEST_F(ChargeFile, DaySumsRunningMaximumAndAverage) {
    SetToday(1996, 1, 31);
    Read(Rec("96/01/10", "     100") + Rec("96/01/10", "     -60") + Rec("96/01/10", "      30") +
         Rec("96/01/11", "     -50") + Rec("96/01/31", "      20"));
    EXPECT_EQ(lDayCharge[8], 70);
    EXPECT_EQ(lDayCharge[9], -50);
    EXPECT_EQ(lMaxCharge, 100);  // the running sum of 96/01/10 reached 100
    EXPECT_EQ(lGoukei, 40);
    EXPECT_EQ(lAverage, 1);

    struct {
        const char* amount;
        LONG lAverage;
    } const averages[] = {
        {"     100", 3}, {"    -100", -3}, {"      29", 0}, {"     -29", 0}, {"     -60", -2}};
    for (const auto& a : averages) {
        Read(Rec("96/01/15", a.amount));
        EXPECT_EQ(lAverage, a.lAverage) << a.amount;
    }
    Read(Rec("96/01/15", "    -100"));
    EXPECT_EQ(lMaxCharge, 0);  // never below 0
}

TEST_F(ChargeFile, SumsWrapLike32BitRegisters) {
    SetToday(1996, 1, 31);
    std::string contents;
    for (int i = 0; i < 22; i++) contents += Rec("96/01/31", "99999999");
    Read(contents);
    const LONG lWrapped = LONG(DWORD(22u * 99999999u));  // 2199999978 wraps below 0
    EXPECT_LT(lWrapped, 0);
    EXPECT_EQ(lTCharge, lWrapped);
    EXPECT_EQ(lTMCharge, lWrapped);
    EXPECT_EQ(lDayCharge[29], lWrapped);
    EXPECT_EQ(lGoukei, lWrapped);
    EXPECT_EQ(lAverage, lWrapped / 30);
    EXPECT_EQ(lMaxCharge, LONG(21 * 99999999));  // the largest running sum before the wrap
}

// The README and the manual page show a record line and say what it records
// ("a call of 120 yen on 5 December 2026"); read, it must give exactly that.
TEST_F(ChargeFile, TheDocumentedExampleLineGivesTheFiguresTheDocumentsState) {
    const char* source = std::getenv("PX_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "PX_SOURCE_DIR names the source tree";
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    for (const char* document : {"README.md", "app/paxmora.1"}) {
        SCOPED_TRACE(document);
        std::ifstream in(std::string(source) + "/" + document);
        ASSERT_TRUE(in) << "cannot read it";
        std::stringstream whole;
        whole << in.rdbuf();
        const std::string text = whole.str();
        const size_t at = text.find("records a call of ");
        ASSERT_NE(at, std::string::npos) << "no stated example";
        long yenStated = 0;
        int day = 0, year = 0;
        char monthName[16] = "";
        ASSERT_EQ(std::sscanf(text.c_str() + at, "records a call of %ld yen on %d %15s %d", &yenStated, &day,
                              monthName, &year),
                  4);
        // The example line is the first record line after the sentence.
        std::istringstream after(text.substr(at));
        std::string line;
        bool found = false;
        while (!found && std::getline(after, line))
            found = line.size() > 9 && line[2] == '/' && line[5] == '/' && line[8] == ' ' &&
                    std::isdigit(static_cast<unsigned char>(line[0]));
        ASSERT_TRUE(found) << "no example line";
        int month = 0;
        while (month < 12 && std::string(monthName) != months[month]) month++;
        ASSERT_LT(month, 12) << monthName;
        const LONG yen = LONG(yenStated);
        SetToday(year, month + 1, day);
        Read(line + "\n");
        EXPECT_EQ(lTCharge, yen) << line;
        EXPECT_EQ(lTMCharge, yen);
        EXPECT_EQ(lDayCharge[29], yen);
        EXPECT_EQ(lGoukei, yen);
    }
}

TEST_F(ChargeFile, UnopenableFileGivesFalseAndZeroTotals) {
    // A pipe would block the open (or, like a device, never end): no record file either.
    for (const char* kind : {"missing file", "directory", "pipe"}) {
        SCOPED_TRACE(kind);
        SetToday(1996, 1, 31);
        Read(Rec("96/01/31", "     120"));
        ASSERT_EQ(lTCharge, 120);
        unlink(path.c_str());
        if (kind[0] == 'd') {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        } else if (kind[0] == 'p') {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        }
        SetToday(1996, 4, 30);
        EXPECT_FALSE(GetCharge());
        if (kind[0] == 'd') rmdir(path.c_str());

        EXPECT_EQ(lTCharge | lTMCharge | lLMCharge | lGoukei | lMaxCharge | lAverage | lDayCharge[29], 0);
        EXPECT_STREQ(szToday, "96/04/30");  // the keys are rebuilt all the same
        EXPECT_STREQ(szDate[0], "96/04/01");
    }
}

// A pipe swapped in for the record file at any moment, however close to the
// open, never holds GetCharge: every call ends, with the totals or FALSE.  If a call did wait on the pipe, the watchdog opens the pipe's
// other end (kept under a second name), which ends the wait and fails the test.
TEST_F(ChargeFile, PipeSwappedInNeverBlocks) {
    SetToday(1996, 1, 31);
    const std::string regular = dir + "/regular", pipe = dir + "/pipe", next = dir + "/next";
    {
        FILE* fp = fopen(regular.c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        fputs(Rec("96/01/31", "     120").c_str(), fp);
        fclose(fp);
    }
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const double end = Seconds() + 1;
    std::atomic<bool> done{false}, blocked{false};
    std::thread swapper([&] {
        // Alternately a link to the regular file and one to the pipe.
        for (int i = 0; !done && Seconds() < end; ++i) {
            unlink(next.c_str());
            if (link(i % 2 ? pipe.c_str() : regular.c_str(), next.c_str()) == 0) rename(next.c_str(), path.c_str());
        }
        for (int waited = 0; !done; waited++) {
            usleep(10000);
            if (waited < 500) continue;
            int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);  // succeeds only with a reader waiting
            if (fd >= 0) {
                blocked = true;
                close(fd);
            }
        }
    });
    int calls = 0, totals = 0;
    for (; Seconds() < end; ++calls) {
        if (GetCharge()) {
            totals++;
            EXPECT_EQ(lTCharge, 120);
        }
    }
    done = true;
    swapper.join();
    unlink(regular.c_str());
    unlink(pipe.c_str());
    unlink(next.c_str());
    EXPECT_FALSE(blocked) << "a GetCharge waited on the pipe";
    EXPECT_GT(totals, 0);
    EXPECT_LT(totals, calls);  // the pipe was met too
}

// The logger may cut the file short or add to it while it is being read: the
// reading ends where the file then ends, with totals of what was read, and
// the next reading is whole again.  Every version of the file is a prefix of
// the same records (or that with a stretch of NULs after it), so a reading
// counts at most every record once.
TEST_F(ChargeFile, FileCutAndGrownWhileRead) {
    SetToday(1996, 1, 31);
    std::string contents;
    const int nRecords = 40000;  // about 2 MB: several reads
    for (int i = 0; i < nRecords; i++) contents += Rec("96/01/31", "       1");
    Read(contents);
    ASSERT_EQ(lTCharge, nRecords);

    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        std::mt19937 rng(5);
        while (!stop) {
            off_t cut = off_t(rng() % contents.size());
            if (ftruncate(fd, cut) != 0) break;
            if (pwrite(fd, contents.data() + cut, contents.size() - size_t(cut), cut) < 0) break;
            if (rng() % 4 == 0 && ftruncate(fd, off_t(contents.size() + rng() % 1000000)) != 0) break;  // a hole of NULs
            if (ftruncate(fd, off_t(contents.size())) != 0) break;
        }
    });
    int nShort = 0;
    for (int n = 0; n < 300 || (nShort == 0 && n < 30000); n++) {
        EXPECT_TRUE(GetCharge());
        EXPECT_GE(lTCharge, 0);
        EXPECT_LE(lTCharge, nRecords);
        EXPECT_EQ(lTMCharge, lTCharge);
        if (HasFailure()) break;  // the writer is still to be stopped
        if (lTCharge < nRecords) nShort++;
    }
    stop = true;
    writer.join();
    close(fd);
    EXPECT_TRUE(GetCharge());
    EXPECT_EQ(lTCharge, nRecords);
    EXPECT_GT(nShort, 0);  // the file was caught cut short
}

// A file of the kernel's that says it is empty and never ends (a process's
// page map) is read only up to a bound, so GetCharge comes back.  The call
// runs in a child process, which a deadline can end.
TEST_F(ChargeFile, EndlessKernelFileIsReadOnlyUpToABound) {
    SetToday(1996, 1, 31);
    snprintf(szZovLogPath, sizeof szZovLogPath, "/proc/self/pagemap");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        _exit(GetCharge() ? 0 : 1);
    }
    int status = 0;
    const double end = Seconds() + 120;
    while (waitpid(pid, &status, WNOHANG) == 0 && Seconds() < end) usleep(20000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "GetCharge did not come back";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A stream that hands out its text in small reads, then fails.
struct FailingStream {
    std::string text;
    size_t pos = 0;
};

ssize_t ReadThenFail(void* cookie, char* buf, size_t size) {
    auto* stream = static_cast<FailingStream*>(cookie);
    if (stream->pos == stream->text.size()) {
        errno = EIO;
        return -1;
    }
    size_t n = std::min(size, std::min<size_t>(10, stream->text.size() - stream->pos));
    memcpy(buf, stream->text.data() + stream->pos, n);
    stream->pos += n;
    return ssize_t(n);
}

TEST(ReadCharges, ReadErrorEndsTheFileWithWhatWasRead) {
    SetToday(1996, 1, 31);
    GetDateStr(szDate);
    lstrcpy(szToday, szDate[29]);
    lTCharge = lTMCharge = lLMCharge = lMaxCharge = 0;
    memset(lDayCharge, 0, sizeof lDayCharge);
    FailingStream stream{Rec("96/01/31", "     120") + Rec("96/01/30", "       5", "")};
    FILE* fp = fopencookie(&stream, "rb", cookie_io_functions_t{ReadThenFail, nullptr, nullptr, nullptr});
    ASSERT_NE(fp, nullptr);
    ReadCharges(fp, "96/01", "95/12");
    fclose(fp);
    EXPECT_EQ(lTMCharge, 125);  // the unfinished last line counts, as at the end of a file
    EXPECT_EQ(lTCharge, 120);
    EXPECT_EQ(lDayCharge[28], 5);
}

// ---- the fast reader against the plain one ----------------------------------------

struct Keys {
    char szTMonth[10], szLMonth[10];
};

Keys KeysFor(int y, int m, int d) {
    SetToday(y, m, d);
    GetDateStr(szDate);
    Keys k;
    GetMonthStr(k.szTMonth, 0);
    GetMonthStr(k.szLMonth, 1);
    lstrcpy(szToday, szDate[29]);
    return k;
}

class Generator {
  public:
    explicit Generator(unsigned seed) : rng(seed) {}

    int Below(int n) { return int(rng() % unsigned(n)); }
    bool OneIn(int n) { return Below(n) == 0; }

    // A byte that the reader treats specially now and then.
    std::string Odd() {
        static const char* const odd[] = {"\r",       "\t",       " ",    "-", "+", "\v", "",
                                          "\x82\xa0", "\x97\xbf", "\xff", "0", "9", "/",  "\n"};
        int i = Below(int(std::size(odd)));
        return *odd[i] ? std::string(odd[i]) : std::string(1, '\0');
    }

    std::string Sprinkle(std::string s) {
        int n = OneIn(3) ? Below(4) : 0;
        for (int i = 0; i < n; i++) s.insert(size_t(Below(int(s.size()) + 1)), Odd());
        if (OneIn(40)) s.insert(size_t(Below(int(s.size()) + 1)), "\x1A");
        return s;
    }

    std::string Key() {
        std::string key;
        switch (Below(6)) {
            case 0:
            case 1:
            case 2:
                key = szDate[Below(30)];
                break;
            case 3:
                key = std::string(Below(2) ? keys->szTMonth : keys->szLMonth) + "/" + Digits(2);
                break;
            case 4:
                key = szDate[Below(30)];
                key[size_t(Below(8))] = char("0123456789/x"[Below(12)]);
                break;
            default:
                key = Digits(2) + "/" + Digits(2) + "/" + Digits(2);
                break;
        }
        if (OneIn(8)) key.resize(size_t(Below(9)));
        return key;
    }

    std::string Amount() {
        static const char* const forms[] = {"%8d", "%-8d", "%+8d", "%d", "\t%d", "%08d", " %d  x", "%d%d"};
        char sz[64];
        int v = OneIn(5) ? -Below(100000000) : Below(OneIn(3) ? 100000000 : 5000);
        snprintf(sz, sizeof sz, forms[Below(int(std::size(forms)))], v, v);
        return sz;
    }

    std::string Line() {
        std::string line;
        if (OneIn(6)) {
            // around the 255-character piece end: junk, then a record
            line = std::string(size_t(250 + Below(12) - (OneIn(2) ? 0 : 8)), 'x');
        }
        line += Key() + std::string(size_t(20 + Below(7)), OneIn(4) ? '\t' : ' ') + Amount();
        if (OneIn(5)) line += std::string(size_t(Below(260)), 'y');
        static const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "", "\r\r\n"};
        return Sprinkle(line) + ends[Below(int(std::size(ends)))];
    }

    std::string File(int nLines) {
        std::string s;
        for (int i = 0; i < nLines; i++) s += Line();
        return s;
    }

    // Bytes from a small alphabet where every rule meets every other.
    std::string Chaos(int n) {
        static const char alphabet[] = "96/0130\r\n\r\n \t-+\x1A\xff";
        std::string s;
        for (int i = 0; i < n; i++) s += OneIn(30) ? '\0' : alphabet[Below(int(sizeof alphabet - 1))];
        return s;
    }

    const Keys* keys = nullptr;

  private:
    std::string Digits(int n) {
        std::string s;
        for (int i = 0; i < n; i++) s += char('0' + Below(10));
        return s;
    }
    std::mt19937 rng;
};

struct Date {
    int y, m, d;
};
const Date dates[] = {{1996, 1, 31}, {1997, 3, 1}, {1996, 1, 5}, {2000, 1, 15}, {1996, 4, 30}, {1996, 3, 1}};

// Slice counts for the fast reader: 0 reads a stream without a descriptor;
// many slices over a small file put a slice's edge everywhere.
const int kSlices[] = {0, 1, 2, 3, 7, 19, MAXSLICES};

// The fast reader, with each of its line searches (AVX2, SSE2, plain C),
// against the plain one; read in slices with the first (threads cost time),
// as a stream with the others.
void ExpectSameTotals(const std::string& data, const Keys& k, DWORD dwBlock, int nSlices, int* pnCounted) {
    RecordTotals ref = RefReadCharges(data, k.szTMonth, k.szLMonth, szToday, szDate);
    for (int nSimd : {2, 1, 0}) {
        dwReadBlock = dwBlock;
        nReaderSimd = nSimd;
        RecordTotals fast = FastReadCharges(data, k.szTMonth, k.szLMonth, nSimd == 2 ? nSlices : 0);
        dwReadBlock = READ_BLOCK_MAX;
        nReaderSimd = 2;
        ASSERT_EQ(fast, ref) << "block " << dwBlock << " search " << nSimd << " slices " << nSlices << "\nfast "
                             << Describe(fast) << "\nref  " << Describe(ref);
    }
    if (ref.lTMCharge != 0 || ref.lLMCharge != 0 || ref.lMaxCharge != 0) ++*pnCounted;
}

TEST(FastReader, MatchesThePlainReader) {
    const DWORD blocks[] = {1, 2, 3, 5, 8, 13, 64, 255, 256, 257, 1000, READ_BLOCK_MAX};
    Generator gen(20240601);
    int nCases = 0, nCounted = 0;
    for (const Date& date : dates) {
        Keys k = KeysFor(date.y, date.m, date.d);
        gen.keys = &k;
        for (int n = 0; n < 1500; n++, nCases++) {
            std::string data = n % 4 == 3 ? gen.Chaos(gen.Below(600)) : gen.File(gen.Below(12));
            ExpectSameTotals(data, k, blocks[n % std::size(blocks)], kSlices[n % std::size(kSlices)], &nCounted);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(nCounted, nCases / 3);  // the inputs do reach the totals
}

// Inputs larger than the read block, with the block at its full size.
TEST(FastReader, MatchesThePlainReaderAcrossFullBlocks) {
    Generator gen(7);
    Keys k = KeysFor(1996, 1, 31);
    gen.keys = &k;
    std::string data;
    while (data.size() < 3 * READ_BLOCK_MAX) data += gen.Line();
    int nCounted = 0;
    for (DWORD dwBlock : {READ_BLOCK_MAX, DWORD(4096), DWORD(65537)})
        for (int nSlices : {0, 1, 3, int(MAXSLICES)}) ExpectSameTotals(data, k, dwBlock, nSlices, &nCounted);
    EXPECT_EQ(nCounted, 12);
}

// A CR, a NUL or a Ctrl-Z at every position of the first blocks of a file
// whose lines are ordinary records, skipped records of other months, lines of
// 254-256 characters and a lead in the middle of a line.  With 256-byte reads
// each position meets every offset of the vector searches and of a block.
TEST(FastReader, OneOddByteAtEveryPosition) {
    Keys k = KeysFor(1996, 1, 31);
    const std::string pad(23, ' ');
    std::string base = Rec("96/01/31", "     120") + Rec("95/07/04", "     999") + Rec("95/12/24", "      40") +
                       std::string(255, 'x') + Rec("96/01/30", "       7") +
                       Rec("96/01/29", "       3" + std::string(254 - 39, 'y')) +
                       Rec("96/01/28", "       5" + std::string(256 - 39, 'y'), "\n") + "yy 96/01/27 " + pad +
                       Rec("96/01/27", "      11") + Rec("93/01/31", "     500");
    int nCounted = 0;
    for (const char* odd : {"\r", "\x1A", ""}) {
        std::string byte = *odd ? std::string(odd) : std::string(1, '\0');
        for (size_t at = 0; at <= base.size(); at++) {
            SCOPED_TRACE(testing::Message() << "byte " << int(byte[0]) << " at " << at);
            std::string data = base;
            data.insert(at, byte);
            ExpectSameTotals(data, k, 256, kSlices[at % std::size(kSlices)], &nCounted);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(nCounted, int(base.size()));
}

// Lines of 254, 255 and 256 characters, each with and without CR, with the
// block boundary falling at every position in them and in the record after.
TEST(FastReader, LongLinesAcrossBlockBoundaries) {
    Keys k = KeysFor(1996, 1, 31);
    int nCounted = 0;
    for (int nLen : {254, 255, 256}) {
        for (const char* end : {"\r\n", "\n"}) {
            // a long record line, then one whose 255-character piece ends
            // just before a record
            std::string lines = Rec("96/01/31", "      60" + std::string(size_t(nLen - 39), 'z'), end) +
                                std::string(size_t(nLen), 'x') + Rec("96/01/30", "       7", end) +
                                Rec("96/01/29", "       1");
            for (int nShift = 0; nShift < 300; nShift++) {
                SCOPED_TRACE(testing::Message() << nLen << " characters, shift " << nShift);
                std::string data = (nShift ? std::string(size_t(nShift - 1), '#') + "\n" : "") + lines;
                ExpectSameTotals(data, k, 256, kSlices[nShift % std::size(kSlices)], &nCounted);
                if (HasFatalFailure()) return;
            }
        }
    }
    EXPECT_EQ(nCounted, 3 * 2 * 300);
}

// Day sums that wrap past 32 bits in one slice, at a slice's edge or
// nowhere, and the running maximum that follows from them, in every split.
TEST(FastReader, WrappingDaySumsInEverySplit) {
    Keys k = KeysFor(1996, 1, 31);
    const char* const amounts[] = {"99999999", "-99999999", "      70", "99999999", "99999999", "   -5000"};
    Generator gen(11);
    int nCounted = 0;
    for (int nCase = 0; nCase < 60; nCase++) {
        std::string data;
        for (int i = 0; i < 30 + nCase; i++) {
            const char* day = szDate[29 - gen.Below(2)];
            data += Rec(day, amounts[gen.Below(nCase % 3 == 0 ? 1 : 6)]);
        }
        for (int nSlices : {2, 5, 16, int(MAXSLICES)}) {
            SCOPED_TRACE(testing::Message() << "case " << nCase);
            ExpectSameTotals(data, k, 64, nSlices, &nCounted);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_EQ(nCounted, 60 * 4);
}

}  // namespace

// The live view's reading: TRUE only when a figure moved; a file away for
// the moment leaves every figure as it was.
TEST_F(ChargeFile, ReadingAgainTellsWhetherAFigureChangedAndKeepsThemWhileTheFileIsAway) {
    SetToday(1996, 1, 31);
    Read(Rec("96/01/31", "     120") + Rec("96/01/02", "      30"));
    struct {
        const char* name;
        const char* contents;  // nullptr: the file is removed
        BOOL changed;
        LONG lToday, lOldest;
    } const cases[] = {
        {"the same bytes", "same", FALSE, 120, 30},
        {"a line of another month added", "other", FALSE, 120, 30},
        {"removed", nullptr, FALSE, 120, 30},
        {"made again with more today", "more", TRUE, 125, 30},
        {"rewritten with the oldest day gone", "less", TRUE, 125, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = Rec("96/01/31", "     120") + Rec("96/01/02", "      30");
        if (c.contents == nullptr) {
            unlink(path.c_str());
        } else {
            if (std::string(c.contents) == "other") text += Rec("95/11/30", "     999");
            if (std::string(c.contents) == "more") text += Rec("96/01/31", "       5");
            if (std::string(c.contents) == "less") text = Rec("96/01/31", "     125");
            FILE* fp = fopen(path.c_str(), "wb");
            ASSERT_NE(fp, nullptr);
            fwrite(text.data(), 1, text.size(), fp);
            fclose(fp);
        }
        EXPECT_EQ(GetChargeAgain(), c.changed);
        EXPECT_EQ(lTCharge, c.lToday);
        EXPECT_EQ(lDayCharge[0], c.lOldest);
        EXPECT_EQ(lTMCharge, c.lToday + c.lOldest);
        EXPECT_EQ(lMaxCharge, c.lToday);
        EXPECT_EQ(lGoukei, c.lToday + c.lOldest);
    }
}
