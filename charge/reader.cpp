// The record scanner.  The file is read in slices, each on a thread of its
// own in large blocks (ReadFileSlices), and every slice is summed as if it
// were a file of its own; the sums are then put together in file order.  A
// slice begins after an LF, where a piece begins in any case.  What it computes is defined by the text-mode reading of the
// original: every CR dropped, Ctrl-Z ends the file, and each fgets() of at
// most 255 characters (ending after LF) is one piece, matched and summed on
// its own.  Only a piece's first 39 characters decide what it adds, so a
// piece is taken as soon as those are known and the rest of it is only
// counted, 64 bytes at a time.
//
// Most lines of a long record file are of other months.  A piece can only
// count if its first three characters are those of this month's, last
// month's or the window's oldest month's key, so whole lines are skipped when
// a vector search finds neither those three bytes nor a CR that could hide
// them (a CR not followed by LF) before their LF.
#include <cstdint>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PX_X86 1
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
BOOL fReadCut;

DWORD dwReadBlock = READ_BLOCK_MAX;
int nReaderSimd = 2;

constexpr int PIECE_MAX = 255;  // fgets(szLine, 256, fp)
constexpr int AMOUNT_COL = 31;  // the amount: columns 31-38
constexpr int AMOUNT_END = 39;  // a piece's characters from here on decide nothing

static_assert(SLICEPAD >= 128, "vector loads reach this far past the end of a block");
INT nReaderSlices = 0;

// One slice being scanned, and what it adds up.  The day sums are kept
// unwrapped, with their lowest and highest running values, so that the
// running maximum can be found once the sums before the slice are known.
struct SLICE {
    const char* pBlockEnd;  // where the block's data ends (at a Ctrl-Z once one is found)
    const char* pNoCtrlZ;   // how far the block is known to hold no Ctrl-Z
    bool fCtrlZ;
    int nPiece;                 // the length so far of the piece being gathered; from AMOUNT_END on it has been taken
    char achPiece[AMOUNT_END];  // its first characters, CRs dropped
    LONG lTCharge, lTMCharge, lLMCharge;
    LONG lMaxCharge;  // the running maximum if the slice began the file
    int64_t allDay[30], allLow[30], allHigh[30];
};
static SLICE aSlice[MAXSLICES];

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

// The line skip: the first three bytes of the month keys (one or two kinds),
// and the search for them, or NULL when lines cannot be skipped.
static unsigned char aabLead[2][3];
typedef const char* (*FINDPROC)(const char* p, const char* pStop);
static FINDPROC pfnFindLead;

static uint64_t LoadN(const char* p, int n) {
    uint64_t w = 0;
    memcpy(&w, p, size_t(n < 8 ? n : 8));
    return w;
}

static int KeyDigit(uint64_t w, int nAt) {
    unsigned char ab[8];
    memcpy(ab, &w, 8);
    return ab[nAt] >= '0' && ab[nAt] <= '9' ? ab[nAt] - '0' : -1;
}

// ---- vector searches ----------------------------------------------------------

// Bits i set where p[i] is LF and where it is CR, for the 64 bytes from p.
static inline void Masks64(const char* p, uint64_t* pqwLf, uint64_t* pqwCr) {
#if PX_X86
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    uint64_t qwLf = 0, qwCr = 0;
    for (int i = 0; i < 64; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        qwLf |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << i;
        qwCr |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))) << i;
    }
    *pqwLf = qwLf;
    *pqwCr = qwCr;
#else
    uint64_t qwLf = 0, qwCr = 0;
    for (int i = 0; i < 64; i++) {
        qwLf |= uint64_t(p[i] == '\n') << i;
        qwCr |= uint64_t(p[i] == '\r') << i;
    }
    *pqwLf = qwLf;
    *pqwCr = qwCr;
#endif
}

// The first byte from p that is not CR, or pEnd.
static const char* SkipCrs(const char* p, const char* pEnd) {
    for (; p < pEnd; p += 64) {
        uint64_t qwLf, qwCr;
        Masks64(p, &qwLf, &qwCr);
        if (~qwCr) return p + __builtin_ctzll(~qwCr) < pEnd ? p + __builtin_ctzll(~qwCr) : pEnd;
    }
    return pEnd;
}

// The first position in p .. pStop where one of the leads starts, a CR is
// not followed by LF, or a Ctrl-Z stands; NULL if there is none.  The bytes
// up to pStop + 2 may be read; the caller ends the range after an LF, so that
// what lies past it cannot matter.
static inline const char* FirstHit(const char* p, const char* pStop, uint64_t qwHits) {
    const char* pHit = p + __builtin_ctzll(qwHits);
    return pHit < pStop ? pHit : NULL;
}

static const char* FindLeadPlain(const char* p, const char* pStop) {
    for (; p < pStop; p++) {
        if ((p[0] == '\r' && p[1] != '\n') || p[0] == 0x1A) return p;
        for (const unsigned char* ab : aabLead)
            if ((unsigned char)p[0] == ab[0] && (unsigned char)p[1] == ab[1] && (unsigned char)p[2] == ab[2])
                return p;
    }
    return NULL;
}

// Each test gives a zero byte where it holds: a lead as the OR of three
// XORs, a CR not followed by LF, a Ctrl-Z; the minimum of them is zero
// wherever one holds.
#if PX_X86
template <bool TWO>
static const char* FindLeadSse2(const char* p, const char* pStop) {
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), eof = _mm_set1_epi8(0x1A);
    const __m128i zero = _mm_setzero_si128();
    const __m128i a0 = _mm_set1_epi8(char(aabLead[0][0])), a1 = _mm_set1_epi8(char(aabLead[0][1])),
                  a2 = _mm_set1_epi8(char(aabLead[0][2]));
    const __m128i b0 = _mm_set1_epi8(char(aabLead[1][0])), b1 = _mm_set1_epi8(char(aabLead[1][1])),
                  b2 = _mm_set1_epi8(char(aabLead[1][2]));
    for (; p < pStop; p += 32) {
        uint32_t m = 0;
        for (int i = 0; i < 32; i += 16) {
            __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2));
            __m128i d = _mm_or_si128(_mm_or_si128(_mm_xor_si128(v0, a0), _mm_xor_si128(v1, a1)), _mm_xor_si128(v2, a2));
            if (TWO)
                d = _mm_min_epu8(d, _mm_or_si128(_mm_or_si128(_mm_xor_si128(v0, b0), _mm_xor_si128(v1, b1)),
                                                 _mm_xor_si128(v2, b2)));
            __m128i e = _mm_or_si128(_mm_xor_si128(v0, cr), _mm_cmpeq_epi8(v1, lf));
            d = _mm_min_epu8(_mm_min_epu8(d, e), _mm_xor_si128(v0, eof));
            m |= uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(d, zero))) << i;
        }
        if (m) return FirstHit(p, pStop, m);
    }
    return NULL;
}

template <bool TWO>
__attribute__((target("avx2"))) static const char* FindLeadAvx2(const char* p, const char* pStop) {
    const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n'), eof = _mm256_set1_epi8(0x1A);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a0 = _mm256_set1_epi8(char(aabLead[0][0])), a1 = _mm256_set1_epi8(char(aabLead[0][1])),
                  a2 = _mm256_set1_epi8(char(aabLead[0][2]));
    const __m256i b0 = _mm256_set1_epi8(char(aabLead[1][0])), b1 = _mm256_set1_epi8(char(aabLead[1][1])),
                  b2 = _mm256_set1_epi8(char(aabLead[1][2]));
    for (; p < pStop; p += 64) {
        uint64_t m = 0;
        for (int i = 0; i < 64; i += 32) {
            __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
            __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
            __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 2));
            __m256i d = _mm256_or_si256(_mm256_or_si256(_mm256_xor_si256(v0, a0), _mm256_xor_si256(v1, a1)),
                                        _mm256_xor_si256(v2, a2));
            if (TWO)
                d = _mm256_min_epu8(d, _mm256_or_si256(_mm256_or_si256(_mm256_xor_si256(v0, b0),
                                                                       _mm256_xor_si256(v1, b1)),
                                                       _mm256_xor_si256(v2, b2)));
            __m256i e = _mm256_or_si256(_mm256_xor_si256(v0, cr), _mm256_cmpeq_epi8(v1, lf));
            d = _mm256_min_epu8(_mm256_min_epu8(d, e), _mm256_xor_si256(v0, eof));
            m |= uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(d, zero)))) << i;
        }
        if (m) return FirstHit(p, pStop, m);
    }
    return NULL;
}
#endif

// ---- keys and totals ------------------------------------------------------------

static bool PlainByte(unsigned char b) { return b != '\r' && b != '\n' && b != '\0'; }

// Chooses the line skip for the month keys' first three bytes, if they allow it.
static void SetLeads(void) {
    pfnFindLead = NULL;
    if (!fDayTable) return;  // every piece is compared with every key
    const uint64_t aqw[3] = {qwTMonth, qwLMonth, qwOtherMonth};
    int nLeads = 0;
    for (uint64_t qw : aqw) {
        unsigned char ab[8];
        memcpy(ab, &qw, 8);
        if (!PlainByte(ab[0]) || !PlainByte(ab[1]) || !PlainByte(ab[2])) return;
        int j = 0;
        while (j < nLeads && memcmp(aabLead[j], ab, 3) != 0) j++;
        if (j < nLeads) continue;
        if (nLeads == 2) return;
        memcpy(aabLead[nLeads++], ab, 3);
    }
    if (nLeads == 1) memcpy(aabLead[1], aabLead[0], 3);
    pfnFindLead = FindLeadPlain;
#if PX_X86
    if (nReaderSimd >= 2 && __builtin_cpu_supports("avx2"))
        pfnFindLead = nLeads == 2 ? FindLeadAvx2<true> : FindLeadAvx2<false>;
    else if (nReaderSimd >= 1)
        pfnFindLead = nLeads == 2 ? FindLeadSse2<true> : FindLeadSse2<false>;
#endif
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
    SetLeads();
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

static void AddDay(SLICE* ps, int i, LONG lAmount) {
    int64_t ll = ps->allDay[i] += lAmount;
    if (ll < ps->allLow[i]) ps->allLow[i] = ll;
    if (ll > ps->allHigh[i]) ps->allHigh[i] = ll;
    LONG l = LONG(DWORD(uint64_t(ll)));
    if (l > ps->lMaxCharge) ps->lMaxCharge = l;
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

static void AddRecord(SLICE* ps, uint64_t w, int iDay, LONG lAmount) {
    uint64_t qwMonth = w & qwMask5;
    if (qwMonth == qwTMonth) {
        Add(&ps->lTMCharge, lAmount);
        if (w == qwToday) Add(&ps->lTCharge, lAmount);
    } else if (qwMonth == qwLMonth) {
        Add(&ps->lLMCharge, lAmount);
    }
    if (fDayTable) {
        if (iDay >= 0) AddDay(ps, iDay, lAmount);
    } else {
        for (int i = 0; i < 30; i++)
            if (w == aqwDay[i]) AddDay(ps, i, lAmount);
    }
}

// A piece whose first n characters (at most 39, no CR) are p: as fgets()
// returned it, its string ends at its first NUL.
static void TakePiece(SLICE* ps, const char* p, int n) {
    const uint64_t ONES = 0x0101010101010101u, HIGHS = 0x8080808080808080u;
    uint64_t w = LoadN(p, n);
    uint64_t qwZero = (w - ONES) & ~w & HIGHS;  // its lowest bit marks the first zero byte exactly
    if (qwZero) {
        int nNul = __builtin_ctzll(qwZero) / 8;
        if (nNul < n) n = nNul;
        w &= n == 0 ? 0 : ~uint64_t(0) >> (64 - 8 * n);
    }
    int iDay;
    if (!Matches(w, &iDay)) return;
    if (n > 8) {
        const char* pNul = static_cast<const char*>(memchr(p + 8, '\0', size_t(n - 8)));
        if (pNul) n = int(pNul - p);
    }
    AddRecord(ps, w, iDay, Amount(p, n));
}

// ---- the pieces -------------------------------------------------------------------

// Feeds p .. pEnd to the pieces and returns after the first LF, or at pEnd.
// p lies in a block with SLICEPAD bytes past any end.
static const char* WalkLine(SLICE* ps, const char* p, const char* pEnd) {
    while (p < pEnd) {
        int nValid = pEnd - p < 64 ? int(pEnd - p) : 64;
        uint64_t qwValid = nValid == 64 ? ~uint64_t(0) : (uint64_t(1) << nValid) - 1;
        uint64_t qwLf, qwCr;
        if (ps->nPiece >= AMOUNT_END) {
            // Taken already: only where the piece ends matters, at its LF
            // or at its 255th character.
            Masks64(p, &qwLf, &qwCr);
            qwLf &= qwValid;
            qwCr &= qwValid;
            int nLf = qwLf ? __builtin_ctzll(qwLf) : nValid;
            uint64_t qwBefore = nLf == 64 ? ~uint64_t(0) : (uint64_t(1) << nLf) - 1;
            int nChars = nLf - (qwCr & qwBefore ? __builtin_popcountll(qwCr & qwBefore) : 0);
            int nNeed = PIECE_MAX - ps->nPiece;
            if (nChars < nNeed) {
                if (qwLf) {
                    ps->nPiece = 0;
                    return p + nLf + 1;
                }
                ps->nPiece += nChars;
                p += nValid;
                continue;
            }
            int nLast = nNeed - 1;  // the last character's offset, when no CR comes before it
            if (qwCr & qwBefore) {
                uint64_t qwChars = ~qwCr & qwBefore;
                for (int i = 1; i < nNeed; i++) qwChars &= qwChars - 1;
                nLast = __builtin_ctzll(qwChars);
            }
            p += nLast + 1;
            ps->nPiece = 0;
            continue;
        }
        if (ps->nPiece == 0) {
            // A piece starting here with no CR among its first 39 bytes is
            // taken where it lies.
            Masks64(p, &qwLf, &qwCr);
            qwLf &= qwValid;
            qwCr &= qwValid;
            int nLf = qwLf ? __builtin_ctzll(qwLf) : 64, nCr = qwCr ? __builtin_ctzll(qwCr) : 64;
            if (nLf < nCr && nLf < AMOUNT_END) {
                TakePiece(ps, p, nLf + 1);
                return p + nLf + 1;
            }
            if (nLf >= AMOUNT_END && nCr >= AMOUNT_END && nValid >= AMOUNT_END) {
                TakePiece(ps, p, AMOUNT_END);
                if (qwLf) return p + nLf + 1;  // the whole line is this one piece
                ps->nPiece = AMOUNT_END;
                p += AMOUNT_END;
                continue;
            }
            if (nLf < AMOUNT_END && (qwCr & ((uint64_t(1) << nLf) - 1)) ==
                                        (((uint64_t(1) << nLf) - 1) & ~((uint64_t(1) << nCr) - 1))) {
                // a short line whose only CRs stand just before its LF
                memcpy(ps->achPiece, p, size_t(nCr));
                ps->achPiece[nCr] = '\n';
                TakePiece(ps, ps->achPiece, nCr + 1);
                return p + nLf + 1;
            }
        }
        // Gathering the piece's first characters one by one.
        char c = *p;
        if (c == '\r') {
            p = SkipCrs(p, pEnd);
            continue;
        }
        ps->achPiece[ps->nPiece++] = c;
        p++;
        if (c == '\n') {
            TakePiece(ps, ps->achPiece, ps->nPiece);
            ps->nPiece = 0;
            return p;
        }
        if (ps->nPiece == AMOUNT_END) TakePiece(ps, ps->achPiece, AMOUNT_END);
    }
    return p;
}

static void EndAtCtrlZ(SLICE* ps, const char* pCtrlZ) {
    ps->pBlockEnd = ps->pNoCtrlZ = pCtrlZ;
    ps->fCtrlZ = true;
}

// How far the pieces may be fed from p: up to the next Ctrl-Z, looked for
// a stretch at a time.
static const char* CleanEnd(SLICE* ps, const char* p) {
    if (ps->pNoCtrlZ < ps->pBlockEnd && ps->pNoCtrlZ < p + 512) {
        const char* pFrom = ps->pNoCtrlZ > p ? ps->pNoCtrlZ : p;
        size_t cb = size_t(ps->pBlockEnd - pFrom) < 16384 ? size_t(ps->pBlockEnd - pFrom) : 16384;
        const char* pCtrlZ = static_cast<const char*>(memchr(pFrom, 0x1A, cb));
        if (pCtrlZ)
            EndAtCtrlZ(ps, pCtrlZ);
        else
            ps->pNoCtrlZ = pFrom + cb;
    }
    return ps->pNoCtrlZ;
}

static void ScanBlock(SLICE* ps, const char* p, const char* pEnd) {
    ps->pBlockEnd = pEnd;
    ps->pNoCtrlZ = p;
    const char* pLast = pfnFindLead ? static_cast<const char*>(memrchr(p, '\n', size_t(pEnd - p))) : NULL;
    while (p < ps->pBlockEnd) {
        if (pLast && pLast >= ps->pBlockEnd) pLast = static_cast<const char*>(memrchr(p, '\n', size_t(ps->pBlockEnd - p)));
        if (pLast && p <= pLast && (ps->nPiece == 0 || ps->nPiece >= AMOUNT_END)) {
            // Up to the line of the first hit nothing can count: no piece
            // begins with a lead there, and the piece under way was taken.
            const char* pHit = pfnFindLead(p, pLast + 1);
            const char* pTo = pHit ? pHit : pLast + 1;
            if (pTo > ps->pNoCtrlZ) ps->pNoCtrlZ = pTo;
            if (pHit && *pHit == 0x1A) EndAtCtrlZ(ps, pHit);
            const char* pLf = static_cast<const char*>(memrchr(p, '\n', size_t(pTo - p)));
            if (pLf) {
                p = pLf + 1;
                ps->nPiece = 0;
            }
            if (!pHit) pLast = NULL;  // what is left is the unfinished last line
            if (p == ps->pBlockEnd) break;
        }
        p = WalkLine(ps, p, CleanEnd(ps, p));
    }
}

// ---- the slices -------------------------------------------------------------------

static BOOL CALLBACK ScanSlice(INT iSlice, LPCSTR lpData, DWORD cb) {
    SLICE* ps = &aSlice[iSlice];
    if (!lpData) {
        memset(ps, 0, sizeof *ps);
        for (int i = 0; i < 30; i++) {
            ps->allLow[i] = INT64_MAX;
            ps->allHigh[i] = INT64_MIN;
        }
        return TRUE;
    }
    ScanBlock(ps, lpData, lpData + cb);
    return !ps->fCtrlZ;
}

// Which stretch between two 32-bit wraps an unwrapped sum lies in.
static int64_t WrapSpan(int64_t ll) { return (ll + (int64_t(1) << 31)) >> 32; }

// Adds the first nSlices slices, in file order, to the totals.  A slice's
// largest running day sum follows from the day sums before it, unless the
// 32-bit sum wraps within the slice: then FALSE, and nothing is changed.
static BOOL MergeSlices(INT nSlices) {
    LONG lT = lTCharge, lTM = lTMCharge, lLM = lLMCharge, lMax = lMaxCharge, alDay[30];
    memcpy(alDay, lDayCharge, sizeof alDay);
    for (int k = 0; k < nSlices; k++) {
        SLICE* ps = &aSlice[k];
        if (ps->nPiece > 0 && ps->nPiece < AMOUNT_END) TakePiece(ps, ps->achPiece, ps->nPiece);  // a last line without LF
        ps->nPiece = 0;
        Add(&lT, ps->lTCharge);
        Add(&lTM, ps->lTMCharge);
        Add(&lLM, ps->lLMCharge);
        bool fFromZero = true;
        for (int i = 0; i < 30; i++) fFromZero = fFromZero && alDay[i] == 0;
        if (fFromZero && ps->lMaxCharge > lMax) lMax = ps->lMaxCharge;
        for (int i = 0; i < 30; i++) {
            if (ps->allHigh[i] < ps->allLow[i]) continue;  // no record of that day
            int64_t llLow = alDay[i] + ps->allLow[i], llHigh = alDay[i] + ps->allHigh[i];
            if (!fFromZero) {
                if (WrapSpan(llLow) != WrapSpan(llHigh)) return FALSE;
                LONG l = LONG(DWORD(uint64_t(llHigh)));
                if (l > lMax) lMax = l;
            }
            alDay[i] = LONG(DWORD(alDay[i]) + DWORD(uint64_t(ps->allDay[i])));
        }
        if (ps->fCtrlZ) break;
    }
    lTCharge = lT;
    lTMCharge = lTM;
    lLMCharge = lLM;
    lMaxCharge = lMax;
    memcpy(lDayCharge, alDay, sizeof alDay);
    return TRUE;
}

void ReadCharges(FILE* fp, LPCSTR szTMonth, LPCSTR szLMonth) {
    SetKeys(szTMonth, szLMonth);
    // One slice always merges: it begins with the totals at 0.  A reading
    // the program's end cut short adds nothing.
    INT nSlices = ReadFileSlices(fp, nReaderSlices, dwReadBlock, ScanSlice);
    if (nSlices >= 0 && !MergeSlices(nSlices)) {
        nSlices = ReadFileSlices(fp, 1, dwReadBlock, ScanSlice);
        if (nSlices >= 0) MergeSlices(nSlices);
    }
    fReadCut = nSlices < 0;
}
