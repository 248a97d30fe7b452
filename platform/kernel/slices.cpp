// ReadFileSlices: a file read in slices on several threads with pread(),
// never mapped (a file cut short under a mapping would raise SIGBUS).
//
// Slice k stands nominally for the bytes [start_k, start_k+1).  Its data
// begins after the first LF at or after start_k - 1 and ends after the first
// LF at or after start_k+1 - 1, so two neighbours meet at the same line end,
// each finding it from the same bytes; a slice in which no line begins is
// empty.  The last one goes on to the end of the file.  If the file changes
// while it is read, neighbours may disagree about their line end; the data
// then ends where they stop agreeing.
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "driver.h"
#include "kernel/slices.h"
#include "win16.h"

namespace px {
namespace {

constexpr int kThreadsMax = 8;
constexpr DWORD kBlockMax = 256 * 1024;
// The blocks of all threads together: the resident size of a reading on
// many threads stays within a megabyte of a reading on one.
constexpr DWORD kBlocksTotal = 1024 * 1024;
// Each thread gets at least this much of a file; a smaller file is one slice.
constexpr off_t kSliceMin = off_t(4) << 20;
// Past the size the file had at the start only this much is read: a record
// file grows by a line now and then, while a file of the kernel's (procfs)
// may report size 0 and never end.
constexpr off_t kGrowthMax = off_t(64) << 20;
constexpr long kBusyNs = 1000000000L / 3;
constexpr DWORD kLookMax = 64 * 1024;  // for a line end before the file is split

alignas(64) char g_aBlock[kThreadsMax][kBlockMax + SLICEPAD];
static_assert((kBlockMax + SLICEPAD) % 64 == 0, "each block starts 64-byte aligned");

std::atomic<bool> g_fEnding{false};

struct Slice {
    off_t offStart = 0, offEnd = 0;  // nominal
    off_t offFrom = 0, offTo = 0;    // its data
    bool fRan = false, fEmpty = true, fEnd = false;
};

struct Reading {
    int fd = -1;
    SLICEPROC lpfn = nullptr;
    int nSlices = 1;
    DWORD cbBlock = kBlockMax;
    off_t offLimit = 0;
    Slice aSlice[MAXSLICES];
    std::atomic<int> nNext{0};
    std::atomic<int> nEndAt{MAXSLICES};  // the first slice known to end the data
    std::mutex mutex;
    std::condition_variable done;
    int nRunning = 0;  // under mutex
    long long llStart = 0;
    bool fBusy = false;  // the main thread's
};

long long Now() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// On the thread that called: the pointer turns busy once the reading has
// taken a third of a second.
void CheckBusy(Reading& r, int t) {
    if (t == 0 && !r.fBusy && DriverSet() && Now() - r.llStart > kBusyNs) {
        r.fBusy = true;
        Drv().showBusy(true);
    }
}

// A positive count, 0 at the end of the file, negative on an error.
ssize_t ReadAt(int fd, char* p, DWORD cb, off_t off) {
    for (;;) {
        ssize_t n = pread(fd, p, cb, off);
        if (n >= 0 || errno != EINTR) return n;
        if (g_fEnding.load(std::memory_order_relaxed)) return -1;
    }
}

void EndDataAt(Reading& r, int k) {
    int n = r.nEndAt.load();
    while (k < n && !r.nEndAt.compare_exchange_weak(n, k)) {
    }
}

bool Needless(const Reading& r, int k) {
    return g_fEnding.load(std::memory_order_relaxed) || r.nEndAt.load(std::memory_order_relaxed) < k;
}

void ReadSlice(Reading& r, int k, int t) {
    char* pBlock = g_aBlock[t];
    Slice& s = r.aSlice[k];
    const bool fLastSlice = k == r.nSlices - 1;
    s.fRan = true;
    r.lpfn(INT(k), nullptr, 0);
    off_t off = 0;
    ssize_t n = 0;
    size_t cbSkip = 0;  // bytes at the block's start that belong to the slice before
    if (k > 0) {
        // Where the data begins: after the first LF from start - 1 on.
        off = std::max<off_t>(s.offStart - 1, 0);
        for (;;) {
            if (!fLastSlice && off >= s.offEnd - 1) return;  // no line begins here
            CheckBusy(r, t);
            if (Needless(r, k) || off >= r.offLimit || (n = ReadAt(r.fd, pBlock, r.cbBlock, off)) <= 0) {
                s.fEnd = true;
                EndDataAt(r, k);
                return;
            }
            size_t cbLook = size_t(n);
            if (!fLastSlice) cbLook = size_t(std::min<off_t>(n, s.offEnd - 1 - off));
            if (const void* pLf = memchr(pBlock, '\n', cbLook)) {
                cbSkip = size_t(static_cast<const char*>(pLf) - pBlock) + 1;
                break;
            }
            off += n;
        }
    }
    s.fEmpty = false;
    s.offFrom = s.offTo = off + off_t(cbSkip);
    for (;;) {
        if (n > 0) {
            size_t cb = size_t(n) - cbSkip;
            bool fLast = false;
            if (!fLastSlice && off + n > s.offEnd - 1) {
                // The slice ends after the first LF from the nominal end - 1 on.
                size_t cbFrom = std::max<size_t>(cbSkip, size_t(std::max<off_t>(s.offEnd - 1 - off, 0)));
                if (const void* pLf = memchr(pBlock + cbFrom, '\n', size_t(n) - cbFrom)) {
                    cb = size_t(static_cast<const char*>(pLf) - pBlock) + 1 - cbSkip;
                    fLast = true;
                }
            }
            if (s.offTo + off_t(cb) >= r.offLimit) {
                cb = size_t(std::max<off_t>(r.offLimit - s.offTo, 0));
                fLast = s.fEnd = true;
            }
            BOOL fGoOn = cb == 0 || r.lpfn(INT(k), pBlock + cbSkip, DWORD(cb));
            s.offTo += off_t(cb);
            if (!fGoOn) s.fEnd = true;
            if (s.fEnd) EndDataAt(r, k);
            if (fLast || s.fEnd) return;
            off += n;
            cbSkip = 0;
        }
        CheckBusy(r, t);
        if (Needless(r, k) || (n = ReadAt(r.fd, pBlock, r.cbBlock, off)) <= 0) {
            s.fEnd = true;
            EndDataAt(r, k);
            return;
        }
    }
}

void Work(Reading& r, int t) {
    for (int k; (k = r.nNext.fetch_add(1)) < r.nSlices;) {
        if (Needless(r, k)) continue;
        ReadSlice(r, k, t);
    }
    std::lock_guard<std::mutex> lock(r.mutex);
    if (--r.nRunning == 0) r.done.notify_one();
}

// The helpers take no signals: those reach the main thread, whose handler
// ends the reading.  The calling thread reads too, then waits for the rest.
void ReadOnThreads(Reading& r, int nThreads) {
    std::thread aThread[kThreadsMax];
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    for (int t = 1; t < nThreads; t++) {
        try {
            aThread[t] = std::thread(Work, std::ref(r), t);
        } catch (const std::system_error&) {
            break;  // fewer threads do the same work
        }
        std::lock_guard<std::mutex> lock(r.mutex);
        r.nRunning++;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);

    Work(r, 0);
    {
        std::unique_lock<std::mutex> lock(r.mutex);
        if (!r.fBusy && DriverSet())
            r.done.wait_for(lock, std::chrono::nanoseconds(std::max(r.llStart + kBusyNs - Now(), 0LL)),
                            [&] { return r.nRunning == 0; });
        if (r.nRunning > 0) {
            lock.unlock();
            CheckBusy(r, 0);
            lock.lock();
            r.done.wait(lock, [&] { return r.nRunning == 0; });
        }
    }
    for (std::thread& th : aThread)
        if (th.joinable()) th.join();
}

int Processors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return std::max<int>(int(std::thread::hardware_concurrency()), 1);
}

// A stream without a descriptor (or one that cannot seek) in one slice.
INT ReadStream(FILE* fp, int fd, DWORD cbBlock, SLICEPROC lpfn) {
    lpfn(0, nullptr, 0);
    char* p = g_aBlock[0];
    for (;;) {
        if (g_fEnding.load(std::memory_order_relaxed)) break;
        ssize_t n = fd >= 0 ? read(fd, p, cbBlock) : ssize_t(fread(p, 1, cbBlock, fp));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || !lpfn(0, p, DWORD(n))) break;
    }
    return g_fEnding.load(std::memory_order_relaxed) ? -1 : 1;
}

}  // namespace

void EndReadings() noexcept { g_fEnding.store(true, std::memory_order_relaxed); }

}  // namespace px

INT ReadFileSlices(FILE* fp, INT nSlices, DWORD cbBlock, SLICEPROC lpfnSlice) {
    using namespace px;
    cbBlock = std::clamp<DWORD>(cbBlock, 1, kBlockMax);
    const int fd = fp != nullptr ? fileno(fp) : -1;
    if (fd < 0 || lseek(fd, 0, SEEK_CUR) < 0) return ReadStream(fp, fd, cbBlock, lpfnSlice);

    static Reading r;  // one call at a time; too large for the stack of a small thread
    r.fd = fd;
    r.lpfn = lpfnSlice;
    struct stat st;
    const off_t cbSize = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
    r.offLimit = cbSize + kGrowthMax;
    const int nProcessors = std::min(Processors(), kThreadsMax);
    if (nSlices <= 0) {
        r.nSlices = int(std::clamp<off_t>(cbSize / kSliceMin, 1, nProcessors));
        // Slices begin at line ends: a file with none near its start (a hole,
        // NUL bytes) would be read by one thread while the others look for one.
        ssize_t n = r.nSlices > 1 ? ReadAt(fd, g_aBlock[0], kLookMax, 0) : 0;
        if (n > 0 && memchr(g_aBlock[0], '\n', size_t(n)) == nullptr) r.nSlices = 1;
    } else
        r.nSlices = std::min<int>(nSlices, MAXSLICES);
    const int nThreads = std::min(r.nSlices, nProcessors);
    r.cbBlock = std::min<DWORD>(cbBlock, kBlocksTotal / DWORD(nThreads));
    for (int k = 0; k < r.nSlices; k++) {
        r.aSlice[k] = Slice{};
        r.aSlice[k].offStart = cbSize / r.nSlices * k + cbSize % r.nSlices * k / r.nSlices;
    }
    // The last slice has no nominal end: it goes on to the end of the file.
    for (int k = 0; k + 1 < r.nSlices; k++) r.aSlice[k].offEnd = r.aSlice[k + 1].offStart;
    r.nNext = 0;
    r.nEndAt = MAXSLICES;
    r.nRunning = 1;
    r.llStart = Now();
    r.fBusy = false;

    if (nThreads == 1) {
        // No other thread and no wait: a small file is read as fast as before.
        Work(r, 0);
    } else {
        ReadOnThreads(r, nThreads);
    }
    if (r.fBusy) Drv().showBusy(false);
    if (g_fEnding.load(std::memory_order_relaxed)) return -1;

    // The slices from the first that meet one another, up to the one in
    // which the data ends.
    INT nHeld = 0;
    off_t offNext = 0;
    for (int k = 0; k < r.nSlices; k++) {
        const Slice& s = r.aSlice[k];
        if (!s.fRan || (!s.fEmpty && s.offFrom != offNext)) break;
        if (!s.fEmpty) offNext = s.offTo;
        nHeld = INT(k + 1);
        if (s.fEnd) break;
    }
    return nHeld;
}
