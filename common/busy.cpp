/*
 * Keeps a busy count on each top-level window, in a hidden child object that also filters that
 * window's close and deferred-delete events. BusyScope enters on construction and leaves on
 * destruction. While the depth is above zero, closes and deletions are recorded and the window is
 * hidden; when the depth falls back to zero, a queued finish performs them from the event loop.
 * The free functions find that object from any widget's window. OneAtATime shares one flag between
 * the owner and its runs.
 */
#include "common/busy.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QList>

#include <algorithm>

namespace common {

// The busy count of one top-level window, kept on the window itself so that it goes with it.
// It watches the window's closes and deletions while a handler is inside.
class WindowBusy : public QObject {
    Q_OBJECT
public:
    // Parented to the window, so it is deleted with it; as the event filter, it sees the window's
    // events before the window does.
    explicit WindowBusy(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

    static WindowBusy* of(const QWidget* widget) {
        if (!widget)
            return nullptr;
        const QWidget* window = widget->window();
        // Direct children only, so the state of a child top-level window is never found in place
        // of this window's own.
        return window->findChild<WindowBusy*>(QString(), Qt::FindDirectChildrenOnly);
    }
    static WindowBusy* ensure(QWidget* widget) {
        if (WindowBusy* state = of(widget))
            return state;
        return new WindowBusy(widget->window());
    }

    void enter(WhileBusy mode) {
        ++depth_;
        if (mode == WhileBusy::RefuseClose)
            ++refusing_;
    }
    void leave(WhileBusy mode) {
        if (mode == WhileBusy::RefuseClose)
            --refusing_;
        // With two nested scopes, going from depth 2 to 1 does nothing; going from 1 to 0 with
        // something pending queues finish, so it runs after the handlers' frames have returned.
        if (--depth_ == 0 && (!toClose_.isEmpty() || !toDelete_.isEmpty()))
            QMetaObject::invokeMethod(this, &WindowBusy::finish, Qt::QueuedConnection);
    }
    bool busy() const { return depth_ > 0; }

    // `widget` or a widget holding it was closed or unloaded during the busy time.
    bool cancels(const QWidget* widget) const {
        const auto holds = [widget](const QPointer<QWidget>& part) {
            return part && (part.data() == widget || part->isAncestorOf(widget));
        };
        return std::any_of(toClose_.cbegin(), toClose_.cend(), holds) ||
               std::any_of(toDelete_.cbegin(), toDelete_.cend(), holds);
    }

    bool goes(const QWidget* widget) const {
        return toDelete_.contains(widget) || (widget->testAttribute(Qt::WA_DeleteOnClose) && toClose_.contains(widget));
    }

    enum class Action { Close, Delete };
    void defer(QWidget* target, Action action) {
        // A repeated close or delete is recorded once; the target is hidden at once, so it
        // disappears while the handlers run on.
        QList<QPointer<QWidget>>& list = action == Action::Close ? toClose_ : toDelete_;
        if (!list.contains(target))
            list.append(target);
        target->hide();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || depth_ == 0)
            return false;
        if (event->type() == QEvent::Close) {
            // The close is swallowed either way: under a RefuseClose scope the window stays shown
            // and nothing is recorded.
            event->ignore();
            if (refusing_ == 0)
                defer(window_, Action::Close);
            return true;
        }
        if (event->type() == QEvent::DeferredDelete) {
            // A deletion is recorded even while a RefuseClose scope is inside.
            defer(window_, Action::Delete);
            return true;
        }
        return false;
    }

private:
    // Runs from the event loop once the last handler has left, so none of their frames is
    // still on the stack.
    void finish() {
        if (depth_ > 0)
            return; // a handler came in meanwhile: its end finishes
        // The lists are emptied before acting, so closes and deletions made from here start fresh.
        // A widget due for deletion is only deleted, not closed first.
        const QList<QPointer<QWidget>> closes = std::exchange(toClose_, {});
        const QList<QPointer<QWidget>> deletes = std::exchange(toDelete_, {});
        for (const QPointer<QWidget>& widget : closes)
            if (widget && !deletes.contains(widget))
                widget->close();
        for (const QPointer<QWidget>& widget : deletes)
            if (widget)
                widget->deleteLater();
    }

    QWidget* window_;
    int depth_ = 0;
    int refusing_ = 0;
    QList<QPointer<QWidget>> toClose_;
    QList<QPointer<QWidget>> toDelete_;
};

// A null widget leaves state_ null, so alive() is false and the destructor does nothing.
BusyScope::BusyScope(QWidget* widget, WhileBusy mode) : widget_(widget), mode_(mode) {
    if (!widget)
        return;
    window_ = widget->window();
    state_ = WindowBusy::ensure(widget);
    state_->enter(mode_);
}

BusyScope::~BusyScope() {
    if (state_)
        state_->leave(mode_);
}

bool BusyScope::alive() const {
    // False once any of the widget, its window or the state is gone, or when a recorded close or
    // deletion covers the widget.
    return widget_ && window_ && state_ && !state_->cancels(widget_);
}

bool yieldAlive(QWidget* widget, QEventLoop::ProcessEventsFlags flags) {
    // The scope keeps the window busy during processEvents, so a close that arrives then is
    // deferred and shows up in the second alive().
    BusyScope scope(widget);
    if (!scope.alive())
        return false;
    QCoreApplication::processEvents(flags);
    return scope.alive();
}

bool cancelRequested(const QWidget* widget) {
    const WindowBusy* state = WindowBusy::of(widget);
    return state && state->cancels(widget);
}

bool goingAway(const QWidget* widget) {
    const WindowBusy* state = WindowBusy::of(widget);
    return state && state->goes(widget);
}

bool isBusy(const QWidget* widget) {
    const WindowBusy* state = WindowBusy::of(widget);
    return state && state->busy();
}

namespace {

// False when the window is not busy: the caller then acts at once.
bool deferredWhileBusy(QWidget* window, WindowBusy::Action action) {
    WindowBusy* state = WindowBusy::of(window);
    if (!state || !state->busy())
        return false;
    state->defer(window, action);
    return true;
}

} // namespace

void closeWhenIdle(QWidget* window) {
    if (window && !deferredWhileBusy(window, WindowBusy::Action::Close))
        window->close();
}

void deleteWhenIdle(QWidget* window) {
    // When idle, the widget is deleted at once; while busy, it is hidden and deleted later through
    // finish.
    if (window && !deferredWhileBusy(window, WindowBusy::Action::Delete))
        delete window;
}

OneAtATime::OneAtATime() : running_(std::make_shared<bool>(false)) {}

// Only a run that finds the flag false enters. A second run started during the first one's yield
// sees true, does not enter, and leaves the flag alone when it ends.
OneAtATime::Run::Run(OneAtATime& owner) : running_(owner.running_), entered_(!*owner.running_) {
    if (entered_)
        *running_ = true;
}

OneAtATime::Run::~Run() {
    // Only the run that entered clears the flag. The shared_ptr keeps the flag alive even if the
    // owner has already been destroyed.
    if (entered_)
        *running_ = false;
}

} // namespace common

#include "busy.moc"
