// The record the stall probe (stall_probe.cpp, preloaded into a measured program) keeps in a
// file that the benchmark maps as well, so the benchmark reads it while the program runs, even
// while its user-interface thread is stuck and could write nothing itself.
//
// A stall is the time the main thread spends between one return from its event loop's poll
// and the next call of it: the time no event, timer, paint or input can be handled.
#pragma once

#include <atomic>
#include <cstdint>

namespace stallprobe {

constexpr std::uint32_t kMagic = 0x4c4c5453; // "STLL"
// Gaps shorter than this are not listed.
constexpr std::int64_t kListedGapNs = 10'000'000;
constexpr int kGapCapacity = 8192;
// The environment variable naming the record's file; the benchmark creates it at full size.
constexpr const char* kFileVariable = "OMBRIX_STALL_FILE";

struct Gap {
    std::int64_t beginNs; // CLOCK_MONOTONIC, the loop's poll returned
    std::int64_t endNs;   // the loop's poll was called again
};

struct Record {
    std::uint32_t magic;
    // 0 before the first poll of the loop.
    std::atomic<std::int64_t> lastReturnNs;
    std::atomic<std::int32_t> inLoopPoll;
    std::atomic<std::int64_t> loopPolls;
    // Polls of the main thread from anywhere else (a transfer's, the X connection's replies):
    // time inside them is stall time.
    std::atomic<std::int64_t> otherPolls;
    // Gaps of at least kListedGapNs; once more than kGapCapacity, the list wraps round.
    std::atomic<std::int64_t> gapCount;
    Gap gaps[kGapCapacity];
};

static_assert(std::atomic<std::int64_t>::is_always_lock_free, "the record is shared between processes");

} // namespace stallprobe
