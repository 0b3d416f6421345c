/*
 * Runs nested event loops on the main thread (worker waits, pauses, yields) and records them,
 * along with the platform's modal loops, as frames on one stack in a process-wide FrameState. An
 * application-wide event filter (Keeper) reads that stack. While the innermost frame holds input,
 * it queues user input. While any frame is open or a window is busy, it turns a close or deferred
 * deletion into a hide plus the cancellation of the waits inside that window. FrameScope or
 * modalEntered pushes each frame, and FrameScope's destructor or modalLeft pops it. Popping
 * queues, through the keeper, the replay of held input, deferred timer ticks and the deferred
 * closes and deletions. BusyScope keeps per-window counts in a WindowBusy child. It and
 * HandlerScope push handler widgets so that waits and boxes know which window started them.
 */
#include "common/wait.h"

#include "common/windows.h"
#include "core/waithooks.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QList>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <thread>
#include <vector>

namespace common {

// The busy count of one top-level window, kept on the window itself so that it goes with it.
class WindowBusy : public QObject {
    Q_OBJECT
public:
    // The window becomes the parent, so the count dies with the window and of() finds it again as
    // a direct child.
    explicit WindowBusy(QWidget* window) : QObject(window) {}

    // Looks on the top-level window, so every widget of one window shares one count; null for a
    // null widget or a window never marked.
    static WindowBusy* of(const QWidget* widget) {
        if (!widget)
            return nullptr;
        return widget->window()->findChild<WindowBusy*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Creates the count only on first use; `widget` must not be null here.
    static WindowBusy* ensure(QWidget* widget) {
        if (WindowBusy* state = of(widget))
            return state;
        return new WindowBusy(widget->window());
    }

    // Every scope adds to depth_, and only RefuseClose scopes add to refusing_; e.g. a DeferClose
    // scope inside a RefuseClose one gives depth 2 and refusing 1, so closes are still refused.
    void enter(WhileBusy mode) {
        ++depth_;
        if (mode == WhileBusy::RefuseClose)
            ++refusing_;
    }
    // True when the last scope has left.
    bool leave(WhileBusy mode) {
        if (mode == WhileBusy::RefuseClose)
            --refusing_;
        return --depth_ == 0;
    }
    bool busy() const { return depth_ > 0; }
    bool refusing() const { return refusing_ > 0; }

private:
    int depth_ = 0;
    int refusing_ = 0;
};

namespace {

// False without an application object, so callers then take their in-place path.
bool onMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Modal frames stand for platform boxes; anyWait skips them, so a box alone neither defers ticks
// nor counts as waiting().
enum class FrameKind { Wait, Pause, Yield, Modal };

// One nested loop on the stack.
struct Frame {
    FrameKind kind = FrameKind::Wait;
    // Only the innermost frame's flag counts, since inputHeld reads frames.back().
    bool holdsInput = false;
    QPointer<QWidget> control; // the widget of the control the wait serves
    QPointer<QWidget> handler; // the widget of the handler that waits
    // Points at the atomic on runOffThread's stack; cancelWaitsIn sets it.
    std::atomic<bool>* cancel = nullptr;
    QEventLoop* loop = nullptr; // a pause ends at once when cancelled
    // currentHandler ignores handler entries below this index, so the handler that started the
    // loop is not taken as the handler of code the loop runs.
    size_t contextBase = 0;     // handler scopes opened before the loop started
};

// A cloned input event with a guarded receiver; replay skips it when the receiver has been
// destroyed.
struct HeldInput {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
};

// A timer tick deferred during a wait; `pending` is shared with its connection so that at most one
// tick per connection waits in the list.
struct PendingTick {
    QPointer<QTimer> timer;
    bool singleShot = false;
    QPointer<QObject> receiver;
    std::shared_ptr<bool> pending;
    std::function<void()> run;
};

// Everything the frame keeps; touched on the main thread only.
struct FrameState {
    // Innermost last; Wait, Pause and Yield frames live on their callers' stacks, while
    // modalFrames owns the Modal ones.
    std::vector<Frame*> frames;
    std::vector<std::unique_ptr<Frame>> modalFrames;
    // Pushed by HandlerScope and BusyScope and popped by their destructors in reverse order.
    std::vector<QPointer<QWidget>> handlers;
    // QPointer entries turn null when the object dies first; finishDeferred then drops them.
    QList<QPointer<QWidget>> toClose;
    QList<QPointer<QObject>> toDelete;
    QList<QPointer<QWidget>> closingNow; // deferred closes being carried out
    std::deque<HeldInput> held;
    std::vector<PendingTick> ticks;
    QPointer<QWidget> lastInput; // the window the user last pressed a button or key in
    bool busyCursor = false;
};

// A function-local static, built on first use.
FrameState& frameState() {
    static FrameState state;
    return state;
}

// Per thread, so a TimerWait mark on one thread leaves waits started on another unaffected.
thread_local bool timerMarked = false;

bool inputHeld() {
    const FrameState& s = frameState();
    return !s.frames.empty() && s.frames.back()->holdsInput;
}

// True when a non-modal frame is open at any depth.
bool anyWait() {
    const auto& frames = frameState().frames;
    return std::any_of(frames.cbegin(), frames.cend(), [](const Frame* f) { return f->kind != FrameKind::Modal; });
}

// `inner` is `outer` or lies inside it.
bool within(const QWidget* outer, const QWidget* inner) {
    return outer && inner && (outer == inner || outer->isAncestorOf(inner));
}

bool windowBusy(const QWidget* widget) {
    const WindowBusy* state = WindowBusy::of(widget);
    return state && state->busy();
}

// The held kinds; Close, Show and paint events are not among them, so they keep flowing during a
// wait.
bool isInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Watches every event of the application for closes, deletions and input that must wait.
class Keeper : public QObject {
public:
    // Parented to the application object, so it lives until the application goes; a filter on qApp
    // sees every object's events.
    explicit Keeper(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

    // Close and deferred deletion are decided and returned at once; Show only withdraws a pending
    // close and falls through.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Close)
            return onClose(watched, event);
        if (type == QEvent::DeferredDelete)
            return onDeferredDelete(watched);
        if (type == QEvent::Show)
            withdrawClose(watched);
        if (type == QEvent::ShortcutOverride && inputHeld()) {
            // The key itself is held at its window; no shortcut may act on it meanwhile.
            event->accept();
            return true;
        }
        // Input is caught where it reaches a QWindow, so each user event is held once, before a
        // widget sees it.
        if (isInputEvent(type) && watched->isWindowType()) {
            if (inputHeld()) {
                hold(watched, event);
                return true;
            }
            // Only presses, not moves or releases, update lastInput, which boxOwner reads.
            if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress)
                noteInput(static_cast<QWindow*>(watched));
        }
        return false;
    }

    // Queued, so `what` runs from the event loop after the current event and the frame's teardown
    // have finished.
    void queue(void (*what)()) { QMetaObject::invokeMethod(this, what, Qt::QueuedConnection); }

private:
    // Returning true swallows the close; returning false lets Qt close as usual.
    static bool onClose(QObject* watched, QEvent* event) {
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow())
            return false;
        FrameState& s = frameState();
        // A close that finishDeferred issues itself must pass, or it would be deferred again.
        if (s.closingNow.contains(window))
            return false;
        const WindowBusy* state = WindowBusy::of(window);
        // A refusing window stays open: the close is ignored and nothing is recorded.
        if (state && state->refusing()) {
            event->ignore();
            return true;
        }
        const bool busy = state && state->busy();
        // With no frame open and the window not busy, the close goes ahead normally.
        if (s.frames.empty() && !busy)
            return false;
        // A popup or a box in its own loop closes as always: its loop is the innermost.
        const Qt::WindowType kind = window->windowType();
        if (kind == Qt::Popup || kind == Qt::ToolTip || (window->isModal() && !busy))
            return false;
        // Ignoring keeps Qt from closing; deferClose hides the window and records it instead.
        event->ignore();
        deferClose(window);
        return true;
    }

    // A window shown again after its close was deferred stays: the user opened it anew.
    static void withdrawClose(QObject* watched) {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window && window->isWindow())
            frameState().toClose.removeAll(window);
    }

    // With frames open, every deferred deletion is held, widget or not; with none, only widgets of
    // busy windows.
    static bool onDeferredDelete(QObject* watched) {
        if (frameState().frames.empty()) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget || !windowBusy(widget))
                return false;
        }
        deferDelete(watched);
        return true;
    }

    // Maps the QWindow back to its top-level widget by a linear search; a window with no widget
    // leaves lastInput as it was.
    static void noteInput(QWindow* window) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window) {
                frameState().lastInput = widget;
                return;
            }
        }
    }

    // The event is cloned because Qt keeps ownership of the original and the filter returns true.
    static void hold(QObject* watched, QEvent* event) {
        std::deque<HeldInput>& held = frameState().held;
        // Only the last of a run of moves matters.
        if (event->type() == QEvent::MouseMove && !held.empty() && held.back().receiver == watched &&
            held.back().event->type() == QEvent::MouseMove)
            held.pop_back();
        held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    }

public:
    static void deferClose(QWidget* window);
    static void deferDelete(QObject* object);
};

QPointer<Keeper>& keeperPointer() {
    static QPointer<Keeper> keeper;
    return keeper;
}

// Created lazily and only on the main thread; elsewhere it may be null, and callers then act at
// once.
Keeper* keeper() {
    QPointer<Keeper>& keeper = keeperPointer();
    if (!keeper && onMainThread())
        keeper = new Keeper(QCoreApplication::instance());
    return keeper;
}

// Every wait whose control or handler lies in `widget` ends as cancelled.
void cancelWaitsIn(const QWidget* widget) {
    // A frame matches when the closed widget contains its control or its handler. A Wait frame
    // gets its flag set and ends when its worker quits the loop. A Pause frame has its loop quit.
    // A Yield frame learns of it through alive().
    for (Frame* frame : frameState().frames) {
        if (!within(widget, frame->control) && !within(widget, frame->handler))
            continue;
        if (frame->cancel)
            *frame->cancel = true;
        if (frame->loop)
            frame->loop->quit();
    }
}

void Keeper::deferClose(QWidget* window) {
    FrameState& s = frameState();
    // No duplicates, so a window closed twice is closed once.
    if (!s.toClose.contains(window))
        s.toClose.append(window);
    // Hidden before the waits are cancelled, so the window is gone from view even while its
    // handler still unwinds.
    window->hide();
    cancelWaitsIn(window);
}

void Keeper::deferDelete(QObject* object) {
    FrameState& s = frameState();
    if (!s.toDelete.contains(object))
        s.toDelete.append(object);
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->hide();
        cancelWaitsIn(widget);
    }
}

// An entry waits while its window still has a handler inside.
bool stillHeldBack(const QObject* object) {
    // Objects that are not widgets are never held back, so the first finishDeferred releases them.
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && windowBusy(widget);
}

// Runs from the event loop once no wait is on the stack, so no handler's frame is.
void finishDeferred() {
    // Both lists are first split into entries ready now and entries whose window is still busy.
    FrameState& s = frameState();
    if (!s.frames.empty())
        return; // the outermost wait's end queues it again
    QList<QPointer<QWidget>> closes;
    QList<QPointer<QObject>> deletes;
    // Entries of a still-busy window stay for a later round; null entries are taken out and then
    // skipped.
    for (qsizetype i = 0; i < s.toClose.size();) {
        if (s.toClose[i] && stillHeldBack(s.toClose[i]))
            ++i;
        else
            closes.append(s.toClose.takeAt(i));
    }
    for (qsizetype i = 0; i < s.toDelete.size();) {
        if (s.toDelete[i] && stillHeldBack(s.toDelete[i]))
            ++i;
        else
            deletes.append(s.toDelete.takeAt(i));
    }
    for (const QPointer<QWidget>& window : closes) {
        // A window also due for deletion is not closed, only deleted.
        if (!window || s.toDelete.contains(window) || deletes.contains(window))
            continue;
        // closingNow lets onClose pass this close through.
        s.closingNow.append(window);
        // A dialog closed while shown rejects itself; hidden by the deferral, it would not.
        if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            dialog->reject();
        else
            window->close();
        s.closingNow.removeAll(window);
    }
    // deleteLater hands the deletion to the event loop; its DeferredDelete event passes the filter
    // only if no frame is open and the window is not busy by then, otherwise it is deferred again.
    for (const QPointer<QObject>& object : deletes)
        if (object)
            object->deleteLater();
}

void replayHeldInput() {
    FrameState& s = frameState();
    // sendEvent runs synchronously, so a replayed press can start a holding wait; the loop stops
    // then and the rest stays queued, in order.
    while (!s.held.empty() && !inputHeld()) {
        HeldInput input = std::move(s.held.front());
        s.held.pop_front();
        if (input.receiver)
            QCoreApplication::sendEvent(input.receiver, input.event.get());
    }
}

void runPendingTicks() {
    FrameState& s = frameState();
    // The whole list is taken first, so ticks pushed while these run land in s.ticks for a later
    // round.
    std::vector<PendingTick> due = std::exchange(s.ticks, {});
    for (PendingTick& tick : due) {
        if (anyWait()) { // this call came inside a wait: the next outermost end brings it back
            s.ticks.push_back(std::move(tick));
            continue;
        }
        *tick.pending = false;
        // pending was just cleared, so whether this tick is dropped or runs, the next timeout may
        // queue again.
        if (!tick.receiver || !tick.timer)
            continue;
        if (const auto* widget = qobject_cast<const QWidget*>(tick.receiver.data()); widget && cancelRequested(widget))
            continue;
        if (!tick.singleShot && !tick.timer->isActive())
            continue; // stopped meanwhile: the tick is gone with it
        tick.run();
    }
}

void showBusyCursorWhileHeld() {
    FrameState& s = frameState();
    // Only a GUI application can set the cursor; busyCursor keeps each set paired with one
    // restore.
    const bool wanted = inputHeld() && qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (wanted == s.busyCursor)
        return;
    s.busyCursor = wanted;
    if (wanted)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

// Each condition is checked on its own. Held input is replayed once the innermost frame no longer
// holds. Ticks run once no non-modal frame is left. Deferred closes and deletions run only with
// the stack empty.
void afterFrameLeft() {
    FrameState& s = frameState();
    Keeper* k = keeper();
    if (!k)
        return;
    if (!inputHeld() && !s.held.empty())
        k->queue(&replayHeldInput);
    if (!anyWait() && !s.ticks.empty())
        k->queue(&runPendingTicks);
    if (s.frames.empty() && (!s.toClose.isEmpty() || !s.toDelete.isEmpty()))
        k->queue(&finishDeferred);
}

// The handler scope innermost on the stack, if it was opened inside the innermost loop.
QWidget* currentHandler() {
    // E.g. handlers [A] and a wait pushed with contextBase 1: inside its loop a new scope B gives
    // B, and with only [A] the result is null.
    const FrameState& s = frameState();
    const size_t base = s.frames.empty() ? 0 : s.frames.back()->contextBase;
    return s.handlers.size() > base ? s.handlers.back().data() : nullptr;
}

bool enclosingHolds() {
    return inputHeld();
}

class FrameScope {
public:
    // keeper() ensures the filter exists before any input could need holding.
    explicit FrameScope(Frame& frame) : frame_(frame) {
        keeper();
        FrameState& s = frameState();
        frame_.contextBase = s.handlers.size();
        s.frames.push_back(&frame_);
        showBusyCursorWhileHeld();
    }
    ~FrameScope() {
        FrameState& s = frameState();
        s.frames.erase(std::find(s.frames.begin(), s.frames.end(), &frame_));
        showBusyCursorWhileHeld();
        afterFrameLeft();
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    Frame& frame_;
};

// Walks up the parents to the first widget, so a plain QObject child of a widget yields that
// widget; null when there is none.
QWidget* widgetOf(QObject* object) {
    for (; object; object = object->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(object))
            return widget;
    }
    return nullptr;
}

// True when a close or deletion of the control's or the handler's window has already been
// deferred.
bool alreadyCancelled(const Frame& frame) {
    return (frame.control && cancelRequested(frame.control)) || (frame.handler && cancelRequested(frame.handler));
}

// ---- the platform's pauses and modal loops ----

bool pauseHere(int milliseconds) {
    // False off the main thread or without a widget application, which leaves the pause to the
    // hook's caller.
    if (!onMainThread() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    Frame frame;
    frame.kind = FrameKind::Pause;
    frame.holdsInput = waitHoldsInput();
    frame.handler = currentHandler();
    if (alreadyCancelled(frame))
        return true; // its window is going: nothing left to pace
    QEventLoop loop;
    frame.loop = &loop;
    const FrameScope scope(frame);
    // The timer's context is the loop; cancelWaitsIn may quit the loop before the timer does.
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    // Clears the timer mark, so handlers run from this loop start as user-started.
    const UserWait unmarked;
    loop.exec();
    return true;
}

// The frame lives on the heap because a box spans two hook calls; holdsInput stays false, so a box
// takes its own input even inside a holding wait.
void modalEntered() {
    if (!onMainThread())
        return;
    keeper();
    FrameState& s = frameState();
    auto frame = std::make_unique<Frame>();
    frame->kind = FrameKind::Modal;
    frame->contextBase = s.handlers.size();
    s.frames.push_back(frame.get());
    s.modalFrames.push_back(std::move(frame));
    showBusyCursorWhileHeld();
}

// Pops the most recent modal frame, pairing calls last-in first-out with modalEntered.
void modalLeft() {
    FrameState& s = frameState();
    if (!onMainThread() || s.modalFrames.empty())
        return;
    Frame* frame = s.modalFrames.back().get();
    s.frames.erase(std::find(s.frames.begin(), s.frames.end(), frame));
    s.modalFrames.pop_back();
    showBusyCursorWhileHeld();
    afterFrameLeft();
}

// The window a box belongs to: the handler's that raises it, else the one the user last acted
// in, else the active one.
QWidget* boxOwner() {
    // A popup's window never owns a box, and neither does an invisible one.
    const auto usable = [](QWidget* widget) {
        return widget && widget->window()->isVisible() && widget->window()->windowType() != Qt::Popup;
    };
    if (QWidget* handler = currentHandler(); usable(handler))
        return handler->window();
    if (QWidget* last = frameState().lastInput; usable(last))
        return last->window();
    QWidget* active = QApplication::activeWindow();
    return usable(active) ? active : nullptr;
}

// Reparents the box into the owner window, keeping its own flags and adding stay-on-top when
// IsTopMost(owner) holds.
void ownBox(QWidget& box) {
    if (!onMainThread())
        return;
    QWidget* owner = boxOwner();
    if (!owner || owner == &box)
        return;
    Qt::WindowFlags flags = box.windowFlags();
    if (IsTopMost(owner))
        flags |= Qt::WindowStaysOnTopHint;
    box.setParent(owner, flags);
}

// True when the current handler's window was closed or deleted meanwhile.
bool messageUnwanted() {
    if (!onMainThread())
        return false;
    const QWidget* handler = currentHandler();
    return handler && cancelRequested(handler);
}

// Runs during the library's static initialization, so the hooks are in place as it loads.
const bool hooksInstalled = [] {
    platform::setWaitHooks({pauseHere, modalEntered, modalLeft, messageUnwanted, runOffThread, ownBox});
    platform::installMessageBoxDisplay();
    return true;
}();

} // namespace

// ---- marks ----

WaitMark::WaitMark(bool timerStarted) : previous_(timerMarked) {
    // The previous value is kept so that marks nest and each one restores the outer mark.
    timerMarked = timerStarted;
}

WaitMark::~WaitMark() {
    timerMarked = previous_;
}

// E.g. under a TimerWait with no frame open this gives false; inside a frame that holds input it
// gives true anyway.
bool waitHoldsInput() {
    return !timerMarked || enclosingHolds();
}

bool waiting() {
    return onMainThread() && anyWait();
}

// Nothing is pushed off the main thread; pushed_ keeps the destructor matching.
HandlerScope::HandlerScope(QWidget* widget) {
    if (!onMainThread())
        return;
    frameState().handlers.emplace_back(widget);
    pushed_ = true;
}

HandlerScope::~HandlerScope() {
    if (pushed_)
        frameState().handlers.pop_back();
}

// ---- waits ----

bool runOffThread(QObject* context, const std::function<void(const std::atomic<bool>& cancel)>& work) {
    // Declared before frame and scope, so it outlives the frame's time on the stack.
    std::atomic<bool> cancel{false};
    if (!onMainThread()) {
        work(cancel);
        return true;
    }
    Frame frame;
    frame.kind = FrameKind::Wait;
    frame.holdsInput = waitHoldsInput();
    frame.control = widgetOf(context);
    frame.handler = currentHandler();
    frame.cancel = &cancel;
    // The work still runs, but it starts with its flag already set.
    if (alreadyCancelled(frame))
        cancel = true;
    // Marks the control's window busy for the whole wait and pushes it as a handler below
    // contextBase.
    BusyScope busy(frame.control);

    std::atomic<bool> done{false};
    QEventLoop loop;
    const FrameScope scope(frame);
    // The worker captures locals by reference; all of them outlive the join.
    std::thread worker([&] {
        work(cancel);
        done = true;
        // The loop outlives this thread: it is left only after the join below.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    const UserWait unmarked; // whatever runs from the loop is a handler of its own
    // exec is re-entered until done, so a stray quit does not end the wait early.
    while (!done) {
        // A quit of the application leaves every loop at once; the work is then cancelled.
        if (loop.exec() != 0 && !done) {
            cancel = true;
            break;
        }
    }
    worker.join();
    // Reports the flag rather than completion: a cancel that came while the work ran gives false.
    return !cancel;
}

namespace detail {

void runTick(QTimer* timer, QObject* receiver, const std::shared_ptr<bool>& pending,
             const std::function<void()>& tick) {
    // A window on its way out starts no new work.
    if (const auto* widget = qobject_cast<const QWidget*>(receiver); widget && cancelRequested(widget))
        return;
    if (!waiting()) {
        tick();
        return;
    }
    // Only one deferred run per connection; further timeouts during the wait are dropped.
    if (*pending)
        return;
    *pending = true;
    // singleShot is recorded so that runPendingTicks keeps a fired single-shot tick, whose timer
    // is no longer active.
    frameState().ticks.push_back({timer, timer && timer->isSingleShot(), receiver, pending, tick});
}

} // namespace detail

// ---- busy windows ----

BusyScope::BusyScope(QWidget* widget, WhileBusy mode) : widget_(widget), mode_(mode) {
    // A null widget leaves the scope inert, and alive() then stays false.
    if (!widget)
        return;
    keeper();
    window_ = widget->window();
    state_ = WindowBusy::ensure(widget);
    state_->enter(mode_);
    // Off the main thread the window count still moves, but no handler is pushed.
    if (onMainThread()) {
        frameState().handlers.emplace_back(widget);
        handlerPushed_ = true;
    }
}

BusyScope::~BusyScope() {
    // When the last scope leaves, finishDeferred is queued; it still waits for an empty frame
    // stack.
    if (handlerPushed_)
        frameState().handlers.pop_back();
    if (state_ && state_->leave(mode_)) {
        const FrameState& s = frameState();
        if (Keeper* k = keeper(); k && (!s.toClose.isEmpty() || !s.toDelete.isEmpty()))
            k->queue(&finishDeferred);
    }
}

bool BusyScope::alive() const {
    return widget_ && window_ && state_ && !cancelRequested(widget_);
}

bool yieldAlive(QWidget* widget, QEventLoop::ProcessEventsFlags flags) {
    // The window is marked busy before the check, so a close coming during the yield is deferred.
    BusyScope scope(widget);
    if (!scope.alive())
        return false;
    Frame frame;
    frame.kind = FrameKind::Yield;
    // Input held back by the yield itself, or by a wait it runs in.
    frame.holdsInput = flags.testFlag(QEventLoop::ExcludeUserInputEvents) || enclosingHolds();
    frame.handler = widget;
    {
        const FrameScope inside(frame);
        const UserWait unmarked;
        // The window manager's close must pass: input is held by the frame, not by Qt.
        QCoreApplication::processEvents(flags & ~QEventLoop::ProcessEventsFlags(QEventLoop::ExcludeUserInputEvents));
    }
    return scope.alive();
}

bool cancelRequested(const QWidget* widget) {
    if (!widget || !onMainThread())
        return false;
    const FrameState& s = frameState();
    // E.g. a window W in toClose and a child of W being asked: within(W, child) holds. Non-widget
    // entries cast to null and never match.
    const auto holding = [widget](const auto& part) {
        return within(qobject_cast<const QWidget*>(part.data()), widget);
    };
    return std::any_of(s.toClose.cbegin(), s.toClose.cend(), holding) ||
           std::any_of(s.toDelete.cbegin(), s.toDelete.cend(), holding);
}

bool goingAway(const QWidget* widget) {
    if (!widget || !onMainThread())
        return false;
    const FrameState& s = frameState();
    // Matches the widget exactly, unlike cancelRequested, which also matches through its
    // ancestors.
    const bool deleted = std::any_of(s.toDelete.cbegin(), s.toDelete.cend(),
                                     [widget](const QPointer<QObject>& part) { return part.data() == widget; });
    const bool closedForGood = widget->testAttribute(Qt::WA_DeleteOnClose) &&
                               std::any_of(s.toClose.cbegin(), s.toClose.cend(),
                                           [widget](const QPointer<QWidget>& part) { return part.data() == widget; });
    return deleted || closedForGood;
}

bool isBusy(const QWidget* widget) {
    return windowBusy(widget);
}

bool deletionDeferred(const QWidget* widget) {
    return (onMainThread() && !frameState().frames.empty()) || windowBusy(widget);
}

void closeWhenIdle(QWidget* window) {
    if (!window)
        return;
    // keeper() is null off the main thread, so the window closes at once there.
    if (deletionDeferred(window) && keeper())
        Keeper::deferClose(window);
    else
        window->close();
}

void deleteWhenIdle(QObject* object) {
    if (!object)
        return;
    auto* widget = qobject_cast<QWidget*>(object);
    // A non-widget defers only while a frame is open, since it has no window to be busy.
    const bool defer = widget ? deletionDeferred(widget) : (onMainThread() && !frameState().frames.empty());
    if (defer && keeper())
        Keeper::deferDelete(object);
    else
        delete object;
}

OneAtATime::OneAtATime() : running_(std::make_shared<bool>(false)) {}

// entered_ is true only when no run is active; the shared flag lets the destructor reset it even
// after the owner is gone.
OneAtATime::Run::Run(OneAtATime& owner) : running_(owner.running_), entered_(!*owner.running_) {
    if (entered_)
        *running_ = true;
}

OneAtATime::Run::~Run() {
    if (entered_)
        *running_ = false;
}

} // namespace common

#include "wait.moc"
