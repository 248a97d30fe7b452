// reader.h - the record scanner behind GetCharge.  It holds no Japanese
// text, so the fuzzer (built with clang, without -fexec-charset) can take it.
#pragma once

#include <cstdio>

#include "win16.h"

// Reads fp's file from its start to its end as a text-mode file and adds
// every record to lTCharge, lTMCharge, lLMCharge, lDayCharge and lMaxCharge
// (all 0 before), matching against szTMonth, szLMonth, szToday and szDate as
// they stand.  The keys are those GetMonthStr and GetDateStr build (at least
// 5 and 8 characters).
void ReadCharges(FILE* fp, LPCSTR szTMonth, LPCSTR szLMonth);

// How many bytes each read asks for, at most READ_BLOCK_MAX.  Tests make it
// small so that lines straddle the reads.
constexpr DWORD READ_BLOCK_MAX = 256 * 1024;
extern DWORD dwReadBlock;

// How many slices the file is read in, on as many threads as the processors
// allow (at most MAXSLICES); 0 leaves it to the file's size.  Tests make
// many small slices so that every rule meets a slice's edge.
extern INT nReaderSlices;

// The line search: 2 takes AVX2 where the processor has it, 1 SSE2, 0 plain
// C.  Tests lower it to check each against the others.
extern int nReaderSimd;
