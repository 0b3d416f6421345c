#pragma once
// Windows that load on first reference: the first load() creates the window and runs its
// load, every later load() returns the same window until it is unloaded or deleted. The
// window is registered before its load runs, so whatever the load lets run (a timer while it
// yields, a nested reference) finds this same window instead of loading a second one.

#include "common/wait.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

namespace common {

template <class Window> class LoadOnce {
public:
    using Create = std::function<Window*()>;
    using Load = std::function<void(Window&)>;
    using Unload = std::function<void(Window&)>;

    // `create` makes the window; `onLoad` (optional) is its load; `onUnload` (optional) is
    // what unloading runs before the window goes (its close effect, say). Without it the
    // window is closed and deleted.
    explicit LoadOnce(
        Create create = [] { return new Window; }, Load onLoad = {}, Unload onUnload = {})
        : create_(std::move(create)), onLoad_(std::move(onLoad)), onUnload_(std::move(onUnload)) {}

    // A window closed while one of its handlers yields is on its way out: the next load()
    // makes a fresh one.
    Window* load() {
        if (Window* window = window_.data(); window && !goingAway(window))
            return window;
        Window* window = create_();
        window_ = window;
        if (onLoad_) {
            // The load is the window's own handler: a close of the window meanwhile ends its
            // pauses and transfers rather than letting them run on unseen.
            const HandlerScope handler(window);
            onLoad_(*window);
        }
        return window_.data(); // the load may have unloaded it again
    }

    // The loaded window without loading it; nullptr when none is.
    Window* loaded() const { return window_.data(); }
    bool isLoaded() const { return !window_.isNull(); }

    // A window unloaded while a handler waits is forgotten at once and goes when the waits have
    // left; the next load() makes a fresh one meanwhile.
    void unload() {
        Window* window = window_.data();
        if (!window)
            return;
        if (deletionDeferred(window)) {
            window_ = nullptr;
            QPointer<Window> guard(window);
            if (onUnload_)
                onUnload_(*window);
            if (guard)
                deleteWhenIdle(guard.data());
            return;
        }
        if (onUnload_) {
            onUnload_(*window);
            return;
        }
        window_ = nullptr;
        window->close();
        delete window;
    }

    // Forgets the window without touching it (a window that deletes itself on close calls
    // this from its destructor, so the next load makes a new one).
    void forget(Window* window) {
        if (window_ == window)
            window_ = nullptr;
    }

private:
    Create create_;
    Load onLoad_;
    Unload onUnload_;
    QPointer<Window> window_;
};

// The create function of a window that goes when it is closed, so that the next reference
// loads a fresh one.
template <class Window> std::function<Window*()> deletedOnClose() {
    return [] {
        auto* window = new Window;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    };
}

} // namespace common
