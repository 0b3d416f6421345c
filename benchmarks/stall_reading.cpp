/*
 * Reads the record that the stall probe keeps in a shared, memory-mapped file and turns it into
 * stall figures for a measured window. SharedRecord creates and sizes the file and maps it; the
 * probe in the measured program maps the same file and writes into it. listedGaps copies the gap
 * ring, and adds the gap still open when the thread is away from its loop's poll right now.
 * gapsWithin clips those gaps to a window and sums them. readMarks collects the "name time" lines
 * that mark prints, which use the same CLOCK_MONOTONIC clock as the gaps, so marks can bound
 * windows.
 */
#include "stall_reading.h"

#include <QFile>

#include <sys/mman.h>
#include <time.h>

#include <algorithm>
#include <cstdio>

namespace stallprobe {

std::int64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void mark(const char* name) {
    std::printf("%s %lld\n", name, static_cast<long long>(nowNs()));
    // Flushed at once so a reader on the other end of the pipe sees each mark as it is made, not
    // when the buffer fills.
    std::fflush(stdout);
}

SharedRecord::SharedRecord(const QString& path) : path_(path) {
    QFile file(path);
    // Truncating and then resizing leaves a record of all zero bytes, so every counter starts at
    // zero.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate) || !file.resize(sizeof(Record)))
        return;
    void* mapped = mmap(nullptr, sizeof(Record), PROT_READ | PROT_WRITE, MAP_SHARED, file.handle(), 0);
    if (mapped != MAP_FAILED)
        record_ = static_cast<Record*>(mapped);
}

SharedRecord::~SharedRecord() {
    if (record_)
        munmap(record_, sizeof(Record));
}

std::vector<Gap> listedGaps(const Record& record, std::int64_t now, bool* wrapped) {
    const std::int64_t count = record.gapCount.load(std::memory_order_acquire);
    *wrapped = count > kGapCapacity;
    std::vector<Gap> gaps;
    // Only the newest kGapCapacity gaps survive, oldest first: with count = kGapCapacity + 3, i
    // runs from 3, and 3 % kGapCapacity is the oldest surviving slot.
    for (std::int64_t i = std::max<std::int64_t>(0, count - kGapCapacity); i < count; ++i)
        gaps.push_back(record.gaps[i % kGapCapacity]);
    const std::int64_t last = record.lastReturnNs.load();
    // The thread is out of the loop's poll and has been for at least kListedGapNs, so it is
    // stalled now; that open gap is closed at now.
    if (record.inLoopPoll.load() == 0 && last > 0 && now - last >= kListedGapNs)
        gaps.push_back({last, now});
    return gaps;
}

Window gapsWithin(const std::vector<Gap>& gaps, std::int64_t begin, std::int64_t end, std::int64_t reportedNs,
                  bool print) {
    Window window;
    for (const Gap& gap : gaps) {
        const std::int64_t from = std::max(gap.beginNs, begin);
        const std::int64_t to = std::min(gap.endNs, end);
        if (to <= from)
            continue;
        const double ms = double(to - from) / 1e6;
        window.maxMs = std::max(window.maxMs, ms);
        // A gap shorter than reportedNs still raises maxMs but is neither counted nor summed.
        if (to - from < reportedNs)
            continue;
        ++window.count;
        window.sumMs += ms;
        if (print)
            std::fprintf(stderr, "  stall of %.0f ms at %.2f s\n", ms, double(from - begin) / 1e9);
    }
    return window;
}

void readMarks(QProcess& program, std::map<QString, std::int64_t>& marks, const QString& last, int timeoutMs) {
    const std::int64_t deadline = nowNs() + std::int64_t(timeoutMs) * 1'000'000;
    while (!marks.count(last) && nowNs() < deadline) {
        // Waits at most 200 ms per turn for output, and gives up before the deadline once the
        // program is no longer running.
        if (!program.canReadLine() && !program.waitForReadyRead(200)) {
            if (program.state() != QProcess::Running)
                break;
            continue;
        }
        while (program.canReadLine()) {
            const QList<QByteArray> fields = program.readLine().trimmed().split(' ');
            if (fields.size() == 2)
                marks[QString::fromLatin1(fields[0])] = fields[1].toLongLong();
        }
    }
}

} // namespace stallprobe
