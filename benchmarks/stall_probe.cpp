// A probe preloaded (LD_PRELOAD) into a measured program: it wraps poll and ppoll and, on the
// process's main thread, records how long the thread stays away from its event loop's poll
// (stall_record.h). Nothing of the measured program changes.
//
// Qt's event dispatcher on Linux is GLib's main loop, which polls through g_poll in
// libglib-2.0; every other poll of the main thread (libcurl waiting for a transfer, libxcb
// waiting for a reply, QProcess waiting for a child) is a wait the loop cannot run in, so only
// polls called from libglib count as the loop's. A nested loop (a modal dialog, a wait that
// paints) polls through GLib too, so it counts as responsive.
//
// The record's file is named by OMBRIX_STALL_FILE. Both variables are taken out of the
// environment at load, so the program's own child processes are not probed.
#include "stall_record.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

stallprobe::Record* record = nullptr;
pid_t probedPid = 0;

using PollFn = int (*)(pollfd*, nfds_t, int);
using PpollFn = int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*);
PollFn realPoll = nullptr;
PpollFn realPpoll = nullptr;

// The return address inside g_poll, once seen; callers known not to be the loop.
void* loopCaller = nullptr;
constexpr int kOtherCallers = 64;
void* otherCallers[kOtherCallers];
int otherCount = 0;

std::int64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool onProbedThread() {
    return record && gettid() == probedPid && getpid() == probedPid;
}

bool isLoopCaller(void* caller) {
    if (caller == loopCaller)
        return true;
    for (int i = 0; i < otherCount; ++i)
        if (otherCallers[i] == caller)
            return false;
    Dl_info info{};
    if (dladdr(caller, &info) && info.dli_fname && std::strstr(info.dli_fname, "libglib-2.0")) {
        loopCaller = caller;
        return true;
    }
    if (otherCount < kOtherCallers)
        otherCallers[otherCount++] = caller;
    return false;
}

void enterLoopPoll() {
    const std::int64_t now = nowNs();
    const std::int64_t last = record->lastReturnNs.load(std::memory_order_relaxed);
    if (last > 0) {
        const std::int64_t gap = now - last;
        if (gap >= stallprobe::kListedGapNs) {
            const std::int64_t n = record->gapCount.load(std::memory_order_relaxed);
            record->gaps[n % stallprobe::kGapCapacity] = {last, now};
            record->gapCount.store(n + 1, std::memory_order_release);
        }
    }
    record->loopPolls.fetch_add(1, std::memory_order_relaxed);
    record->inLoopPoll.store(1, std::memory_order_release);
}

void leaveLoopPoll() {
    record->lastReturnNs.store(nowNs(), std::memory_order_relaxed);
    record->inLoopPoll.store(0, std::memory_order_release);
}

__attribute__((constructor)) void openRecord() {
    realPoll = reinterpret_cast<PollFn>(dlsym(RTLD_NEXT, "poll"));
    realPpoll = reinterpret_cast<PpollFn>(dlsym(RTLD_NEXT, "ppoll"));
    const char* path = std::getenv(stallprobe::kFileVariable);
    if (path && *path) {
        const int fd = open(path, O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            void* mapped = mmap(nullptr, sizeof(stallprobe::Record), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            close(fd);
            if (mapped != MAP_FAILED) {
                record = static_cast<stallprobe::Record*>(mapped);
                probedPid = getpid();
                record->magic = stallprobe::kMagic;
            }
        }
    }
    unsetenv(stallprobe::kFileVariable);
    unsetenv("LD_PRELOAD");
}

} // namespace

extern "C" __attribute__((visibility("default"))) int poll(pollfd* fds, nfds_t count, int timeout) {
    if (!realPoll) // called before this library's constructor
        realPoll = reinterpret_cast<PollFn>(dlsym(RTLD_NEXT, "poll"));
    if (!onProbedThread())
        return realPoll(fds, count, timeout);
    if (!isLoopCaller(__builtin_return_address(0))) {
        record->otherPolls.fetch_add(1, std::memory_order_relaxed);
        return realPoll(fds, count, timeout);
    }
    enterLoopPoll();
    const int result = realPoll(fds, count, timeout);
    leaveLoopPoll();
    return result;
}

extern "C" __attribute__((visibility("default"))) int ppoll(pollfd* fds, nfds_t count, const timespec* timeout,
                                                            const sigset_t* mask) {
    if (!realPpoll)
        realPpoll = reinterpret_cast<PpollFn>(dlsym(RTLD_NEXT, "ppoll"));
    if (!onProbedThread())
        return realPpoll(fds, count, timeout, mask);
    if (!isLoopCaller(__builtin_return_address(0))) {
        record->otherPolls.fetch_add(1, std::memory_order_relaxed);
        return realPpoll(fds, count, timeout, mask);
    }
    enterLoopPoll();
    const int result = realPpoll(fds, count, timeout, mask);
    leaveLoopPoll();
    return result;
}
