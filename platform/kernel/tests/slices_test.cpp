// Reading a file in slices on several threads: the slices meet at line
// ends and hold the whole file in order, a file that never ends is read up
// to a bound, and a reading ends at once when the program is to end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <atomic>
#include <sched.h>
#include <string>
#include <thread>

#include "kernel/slices.h"
#include "win16.h"

namespace {

std::string aData[MAXSLICES];
long long cbTotal;

BOOL CALLBACK Collect(INT iSlice, LPCSTR lpData, DWORD cb) {
    if (lpData == nullptr) {
        aData[iSlice].clear();
        return TRUE;
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(lpData) % 64 == 0 || aData[iSlice].empty(), true);
    aData[iSlice].append(lpData, cb);
    return TRUE;
}

BOOL CALLBACK Count(INT, LPCSTR lpData, DWORD cb) {
    if (lpData != nullptr) cbTotal += cb;
    return TRUE;
}

FILE* MemoryFile(const std::string& data) {
    int fd = memfd_create("slices", MFD_CLOEXEC);
    if (fd < 0 || write(fd, data.data(), data.size()) != ssize_t(data.size())) return nullptr;
    return fdopen(fd, "rb");
}

TEST(ReadFileSlices, SlicesMeetAtLineEndsAndHoldTheFileInOrder) {
    std::mt19937 rng(3);
    for (int n = 0; n < 200; n++) {
        std::string data;
        int nLines = int(rng() % 40);
        for (int i = 0; i < nLines; i++) data += std::string(rng() % (n % 3 ? 30 : 600), 'a' + char(i % 26)) + "\n";
        if (rng() % 2) data += "no line end";
        FILE* fp = MemoryFile(data);
        ASSERT_NE(fp, nullptr);
        const INT nSlices = INT(1 + rng() % MAXSLICES);
        const DWORD cbBlock = DWORD(1 + rng() % 700);
        INT nHeld = ReadFileSlices(fp, nSlices, cbBlock, Collect);
        fclose(fp);
        ASSERT_GE(nHeld, 1);
        ASSERT_LE(nHeld, nSlices);
        std::string all;
        for (int k = 0; k < nHeld; k++) {
            SCOPED_TRACE(testing::Message() << "case " << n << " slice " << k << " of " << nSlices);
            if (k > 0 && !aData[k].empty()) {
                EXPECT_EQ(all.back(), '\n');
            }
            all += aData[k];
        }
        ASSERT_EQ(all, data) << "case " << n;
    }
}

// Two slices are read at the same time: the first waits (up to a deadline)
// until the second has begun, on another thread.
TEST(ReadFileSlices, ReadsOnSeveralThreadsAtOnce) {
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    if (CPU_COUNT(&set) < 2) GTEST_SKIP() << "one processor";
    static std::atomic<bool> fSecond, fOverlapped;
    fSecond = fOverlapped = false;
    FILE* fp = MemoryFile(std::string(1000, 'x') + "\n" + std::string(1000, 'y') + "\n");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(ReadFileSlices(fp, 2, 4096, [](INT iSlice, LPCSTR lpData, DWORD) -> BOOL {
        if (lpData != nullptr) return TRUE;
        if (iSlice == 1) fSecond = true;
        for (int waited = 0; iSlice == 0 && waited < 10000 && !(fOverlapped = fSecond.load()); waited++) usleep(1000);
        return TRUE;
    }), 2);
    fclose(fp);
    EXPECT_TRUE(fOverlapped);
}

// A FALSE from the procedure ends the data in that slice.
TEST(ReadFileSlices, FalseEndsTheData) {
    std::string data;
    for (int i = 0; i < 2000; i++) data += "line " + std::to_string(i) + "\n";
    FILE* fp = MemoryFile(data);
    ASSERT_NE(fp, nullptr);
    INT nHeld = ReadFileSlices(fp, 8, 64, [](INT iSlice, LPCSTR lpData, DWORD) -> BOOL {
        return lpData == nullptr || iSlice != 3;
    });
    fclose(fp);
    EXPECT_EQ(nHeld, 4);
}

// The page map of a process: size 0, and data far beyond any record file.
TEST(ReadFileSlices, AFileThatNeverEndsIsReadUpToABound) {
    FILE* fp = fopen("/proc/self/pagemap", "rb");
    ASSERT_NE(fp, nullptr);
    cbTotal = 0;
    EXPECT_EQ(ReadFileSlices(fp, 0, 256 * 1024, Count), 1);
    fclose(fp);
    EXPECT_GT(cbTotal, 0);
    EXPECT_LE(cbTotal, 64 << 20);
}

// Asked to end (as the signal handler asks), a reading of a terabyte of
// holes on every thread stops at its next block.  In a child process, as
// the request holds for the rest of the process.
TEST(ReadFileSlices, EndsAtOnceWhenAskedTo) {
    char path[] = "/tmp/px_slices_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    unlink(path);
    ASSERT_EQ(ftruncate(fd, off_t(1) << 40), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        FILE* fp = fdopen(fd, "rb");
        static std::atomic<long long> cb{0};
        std::thread ender([] {
            while (cb < (64 << 20)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            px::EndReadings();
        });
        const INT held = ReadFileSlices(fp, 0, 256 * 1024, [](INT, LPCSTR lpData, DWORD n) -> BOOL {
            if (lpData != nullptr) cb += n;
            return TRUE;
        });
        ender.join();
        // Ended on request: what was read is no whole file.
        _exit(held == -1 && cb < (off_t(1) << 40) ? 0 : 1);
    }
    close(fd);
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 60000 && !(ended = waitpid(pid, &status, WNOHANG) == pid); waited += 10) usleep(10000);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended) << "the reading went on";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
