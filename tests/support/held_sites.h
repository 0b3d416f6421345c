#pragma once
// Runs a handler while the sample sites hold every answer back, and watches this process's
// own event loop meanwhile: a timer must fire and a posted event must arrive before the sites
// are let go. A handler that kept the thread to itself would be released only by its
// transfer's own time-out, with neither seen.
//
//   const testing_support::HeldRun run = testing_support::runWhileHeld(*sites, [&] { w->Timer1_Timer(); });
//   EXPECT_TRUE(run.timerFired && run.postedDelivered);

#include "tests/support/sample_sites.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <functional>

namespace testing_support {

struct HeldRun {
    bool timerFired = false;      // a timer of this process fired while an answer was held
    bool postedDelivered = false; // and an event posted then was delivered
};

// `whileHeld` (optional) runs once both were seen, before the sites answer.
inline HeldRun runWhileHeld(SampleSites& sites, const std::function<void()>& handler,
                            const std::function<void()>& whileHeld = {}) {
    const qsizetype heldBefore = sites.heldRequests().size();
    HeldRun run;
    bool posted = false;
    QObject receiver;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (sites.heldRequests().size() <= heldBefore)
            return;
        run.timerFired = true;
        if (!posted) {
            posted = true;
            QMetaObject::invokeMethod(
                &receiver, [&run] { run.postedDelivered = true; }, Qt::QueuedConnection);
            return;
        }
        if (!run.postedDelivered)
            return;
        probe.stop();
        if (whileHeld)
            whileHeld();
        sites.release();
    });
    sites.hold();
    probe.start();
    handler();
    probe.stop();
    sites.release();
    return run;
}

} // namespace testing_support
