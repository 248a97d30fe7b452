// The record scanner.  The file is read in large blocks into one static
// buffer.  What it computes is defined by the text-mode reading of the
// original: every CR dropped, Ctrl-Z ends the file, and each fgets() of at
// most 255 characters (ending after LF) is one piece, matched and summed on
// its own.  The byte-by-byte path below does exactly that; a clean line
// (one piece, no CR or NUL where it is looked at) is taken straight from
// the block instead, which gives the same piece without copying it.
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "charge.h"
#include "reader.h"

LONG lTCharge;
LONG lTMCharge;
LONG lLMCharge;
LONG lDayCharge[30];
LONG lGoukei;
LONG lMaxCharge;
LONG lAverage;

DWORD dwReadBlock = READ_BLOCK_MAX;

constexpr int PIECE_MAX = 255;  // fgets(szLine, 256, fp)
constexpr int AMOUNT_COL = 31;  // the amount: columns 31-38
constexpr int AMOUNT_END = 39;

constexpr int CHUNK = 64;  // the LF search looks at 64 bytes at a time
static char achBlock[READ_BLOCK_MAX + CHUNK];
static char achPiece[PIECE_MAX + 1];  // the piece being gathered, CRs dropped
static int nPiece;

// Keys as 8-byte words, zero past their length, like a line's first bytes
// (a line shorter than the key then differs in a zero byte, as strncmp sees it).
static uint64_t qwMask5, qwMask6;
static uint64_t qwTMonth, qwLMonth, qwToday;
static uint64_t qwOtherMonth;  // a day key's month that is neither (1 March: January)
static uint64_t aqwDay[30];
// Day lookup: the day keys' first 6 bytes ("YY/MM/"), and for each of those
// the index of the key ending in each two-digit day 00-99, or -1.
static uint64_t aqwPrefix[30];
static int nPrefix;
static signed char aanDayIndex[30][100];
static bool fDayTable;  // false: compare all 30 keys (keys that do not fit the table)

static uint64_t LoadN(const char* p, int n) {
    uint64_t w = 0;
    memcpy(&w, p, size_t(n < 8 ? n : 8));
    return w;
}

static bool HasCrOrNul(uint64_t w) {
    const uint64_t ONES = 0x0101010101010101u, HIGHS = 0x8080808080808080u;
    uint64_t x = w ^ (ONES * '\r');
    return (((w - ONES) & ~w) | ((x - ONES) & ~x)) & HIGHS;
}

static int KeyDigit(uint64_t w, int nAt) {
    unsigned char ab[8];
    memcpy(ab, &w, 8);
    return ab[nAt] >= '0' && ab[nAt] <= '9' ? ab[nAt] - '0' : -1;
}

static void SetKeys(LPCSTR szTMonth, LPCSTR szLMonth) {
    unsigned char abMask[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0};
    memcpy(&qwMask5, abMask, 8);
    abMask[5] = 0xFF;
    memcpy(&qwMask6, abMask, 8);
    qwTMonth = LoadN(szTMonth, 5);
    qwLMonth = LoadN(szLMonth, 5);
    qwToday = LoadN(szToday, 8);

    fDayTable = true;
    nPrefix = 0;
    qwOtherMonth = qwTMonth;
    memset(aanDayIndex, -1, sizeof aanDayIndex);
    for (int i = 0; i < 30; i++) {
        aqwDay[i] = LoadN(szDate[i], 8);
        int nTens = KeyDigit(aqwDay[i], 6), nOnes = KeyDigit(aqwDay[i], 7);
        if (nTens < 0 || nOnes < 0) {
            fDayTable = false;
            continue;
        }
        uint64_t qwMonth = aqwDay[i] & qwMask5;
        if (qwMonth != qwTMonth && qwMonth != qwLMonth) {
            if (qwOtherMonth != qwTMonth && qwOtherMonth != qwMonth) fDayTable = false;  // a fourth month
            qwOtherMonth = qwMonth;
        }
        uint64_t qwPrefix = aqwDay[i] & qwMask6;
        int j = 0;
        while (j < nPrefix && aqwPrefix[j] != qwPrefix) j++;
        if (j == nPrefix) aqwPrefix[nPrefix++] = qwPrefix;
        signed char* pnIndex = &aanDayIndex[j][nTens * 10 + nOnes];
        if (*pnIndex >= 0) fDayTable = false;  // the same key twice
        *pnIndex = (signed char)i;
    }
}

// The day index whose key equals the first 8 bytes w, or -1.
static int DayIndex(uint64_t w) {
    uint64_t qwPrefix = w & qwMask6;
    for (int j = 0; j < nPrefix; j++) {
        if (aqwPrefix[j] != qwPrefix) continue;
        int nTens = KeyDigit(w, 6), nOnes = KeyDigit(w, 7);
        return nTens < 0 || nOnes < 0 ? -1 : aanDayIndex[j][nTens * 10 + nOnes];
    }
    return -1;
}

// Like atol over columns 31-38, the first n bytes of p being the line.
// Eight characters hold at most 8 digits, so the value always fits.
static LONG Amount(const char* p, int n) {
    int i = AMOUNT_COL, nEnd = n < AMOUNT_END ? n : AMOUNT_END;
    while (i < nEnd && (p[i] == ' ' || (p[i] >= '\t' && p[i] <= '\r'))) i++;
    bool fMinus = false;
    if (i < nEnd && (p[i] == '+' || p[i] == '-')) fMinus = p[i++] == '-';
    DWORD dwValue = 0;
    while (i < nEnd && p[i] >= '0' && p[i] <= '9') dwValue = dwValue * 10 + DWORD(p[i++] - '0');
    return LONG(fMinus ? 0u - dwValue : dwValue);
}

static void Add(LONG* pl, LONG lAmount) { *pl = LONG(DWORD(*pl) + DWORD(lAmount)); }

static void AddDay(int i, LONG lAmount) {
    Add(&lDayCharge[i], lAmount);
    if (lDayCharge[i] > lMaxCharge) lMaxCharge = lDayCharge[i];
}

// Does a line starting with w count anywhere?  *piDay: its day index or -1.
// With the table every day key's month is one of the three looked at first.
static inline bool Matches(uint64_t w, int* piDay) {
    *piDay = -1;
    if (!fDayTable) return true;
    uint64_t qwMonth = w & qwMask5;
    if (qwMonth != qwTMonth && qwMonth != qwLMonth && qwMonth != qwOtherMonth) return false;
    *piDay = DayIndex(w);
    return *piDay >= 0 || qwMonth == qwTMonth || qwMonth == qwLMonth;
}

static void AddRecord(uint64_t w, int iDay, LONG lAmount) {
    uint64_t qwMonth = w & qwMask5;
    if (qwMonth == qwTMonth) {
        Add(&lTMCharge, lAmount);
        if (w == qwToday) Add(&lTCharge, lAmount);
    } else if (qwMonth == qwLMonth) {
        Add(&lLMCharge, lAmount);
    }
    if (fDayTable) {
        if (iDay >= 0) AddDay(iDay, lAmount);
    } else {
        for (int i = 0; i < 30; i++)
            if (w == aqwDay[i]) AddDay(i, lAmount);
    }
}

// One piece as fgets() returned it: the string ends at its first NUL.
static void EmitPiece() {
    achPiece[nPiece] = '\0';
    int n = int(strlen(achPiece));
    uint64_t w = LoadN(achPiece, n);
    int iDay;
    if (Matches(w, &iDay)) AddRecord(w, iDay, Amount(achPiece, n));
    nPiece = 0;
}

// The exact path: gathers pieces byte by byte.
static void FeedBytes(const char* p, const char* pEnd) {
    for (; p < pEnd; p++) {
        if (*p == '\r') continue;
        achPiece[nPiece++] = *p;
        if (*p == '\n' || nPiece == PIECE_MAX) EmitPiece();
    }
}

static bool CleanBytes(const char* p, int nFrom, int nTo) {
    for (int i = nFrom; i < nTo; i++)
        if (p[i] == '\r' || p[i] == '\0') return false;
    return true;
}

// A whole line p .. pLf (its LF) read at the start of a piece.  When the
// line is one piece with no CR or NUL in its first 39 bytes (a CR just
// before the LF aside), those bytes are the piece's own: it is added here
// and true returned.  Otherwise false, and nothing has been added.
static bool FastLine(const char* p, const char* pLf) {
    if (pLf - p > PIECE_MAX) return false;
    int n = int(pLf - p);
    if (n > 0 && p[n - 1] == '\r') n--;  // the text before CR LF
    if (n >= PIECE_MAX) return false;
    uint64_t w;
    if (n >= 8) {
        memcpy(&w, p, 8);
        if (HasCrOrNul(w)) return false;
    } else {
        if (!CleanBytes(p, 0, n)) return false;
        w = LoadN(p, n);
    }
    int iDay;
    if (!Matches(w, &iDay)) return true;
    if (n >= AMOUNT_END) {
        uint64_t aw[4];
        memcpy(aw, p + 8, 24);
        memcpy(&aw[3], p + AMOUNT_END - 8, 8);
        if (HasCrOrNul(aw[0]) || HasCrOrNul(aw[1]) || HasCrOrNul(aw[2]) || HasCrOrNul(aw[3])) return false;
    } else if (!CleanBytes(p, 8, n)) {
        return false;
    }
    AddRecord(w, iDay, Amount(p, n));
    return true;
}

// Bit i set: p[i] is LF, for the 64 bytes from p.
static inline uint64_t LfMask(const char* p) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    uint64_t m = 0;
    for (int i = 0; i < CHUNK; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        m |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << i;
    }
    return m;
#else
    uint64_t m = 0;
    for (int i = 0; i < CHUNK; i++) m |= uint64_t(p[i] == '\n') << i;
    return m;
#endif
}

// p .. pEnd lies in achBlock, which has CHUNK bytes to spare past any end.
static void ScanBlock(const char* p, const char* pEnd) {
    const char* pLine = p;
    for (const char* pChunk = p; pChunk < pEnd; pChunk += CHUNK) {
        uint64_t m = LfMask(pChunk);
        if (pEnd - pChunk < CHUNK) m &= (uint64_t(1) << (pEnd - pChunk)) - 1;
        for (; m; m &= m - 1) {
            const char* pLf = pChunk + __builtin_ctzll(m);
            if (!(nPiece == 0 && FastLine(pLine, pLf))) FeedBytes(pLine, pLf + 1);
            pLine = pLf + 1;
        }
    }
    FeedBytes(pLine, pEnd);
}

void ReadCharges(FILE* fp, LPCSTR szTMonth, LPCSTR szLMonth) {
    SetKeys(szTMonth, szLMonth);
    nPiece = 0;
    DWORD dwBlock = dwReadBlock < 1 ? 1 : dwReadBlock > READ_BLOCK_MAX ? READ_BLOCK_MAX : dwReadBlock;
    for (;;) {
        // A short read is the end of the file or an error; both end the reading.
        size_t cb = fread(achBlock, 1, dwBlock, fp);
        const char* pEnd = achBlock + cb;
        const char* pCtrlZ = static_cast<const char*>(memchr(achBlock, 0x1A, cb));
        ScanBlock(achBlock, pCtrlZ ? pCtrlZ : pEnd);
        if (pCtrlZ || cb < dwBlock) break;
    }
    if (nPiece > 0) EmitPiece();  // a last line without LF
}
