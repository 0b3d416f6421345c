// Reading the stall probe's record (stall_record.h) from the benchmark that runs the probed
// program, and the marks that program prints on its standard output.
#pragma once

#include "stall_record.h"

#include <QProcess>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace stallprobe {

// CLOCK_MONOTONIC, the probe's clock.
std::int64_t nowNs();

// In the probed program: one line "<name> <CLOCK_MONOTONIC ns>" on standard output.
void mark(const char* name);

// The record's file, created at full size and mapped here too.
class SharedRecord {
public:
    explicit SharedRecord(const QString& path);
    ~SharedRecord();
    SharedRecord(const SharedRecord&) = delete;
    SharedRecord& operator=(const SharedRecord&) = delete;

    const Record* record() const { return record_; }
    QString path() const { return path_; }

private:
    QString path_;
    Record* record_ = nullptr;
};

// The gaps of at least kListedGapNs, the one still open at `now` included; `wrapped` when more
// were recorded than the record holds.
std::vector<Gap> listedGaps(const Record& record, std::int64_t now, bool* wrapped);

struct Window {
    double maxMs = 0;
    int count = 0;    // gaps of `reportedNs` or more
    double sumMs = 0; // their time
};

// The gaps' parts inside [begin, end]; each one of `reportedNs` or more is printed to stderr
// with its start in the window when `print`.
Window gapsWithin(const std::vector<Gap>& gaps, std::int64_t begin, std::int64_t end, std::int64_t reportedNs,
                  bool print);

// Reads "<name> <ns>" lines from `program` into `marks` until `last` has come, for up to
// `timeoutMs`, or until the program ends.
void readMarks(QProcess& program, std::map<QString, std::int64_t>& marks, const QString& last, int timeoutMs);

} // namespace stallprobe
