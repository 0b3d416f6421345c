/*
 * Starts a private X server with openbox managing it, and finds or closes top-level windows there
 * by comparing their _NET_WM_NAME with a title. The constructor sets missing_ when xcb support,
 * openbox or the server is absent, and sets running_ only once openbox has announced itself on the
 * root window. hasWindow and closeWindow each open a short-lived Connection to display() and read
 * _NET_CLIENT_LIST from the root window. closeWindow sends _NET_CLOSE_WINDOW messages to the root
 * window, so the window manager does the closing. The destructor body stops openbox, and server_,
 * declared first, is destroyed last.
 */
#include "desktop.h"

#include <QStandardPaths>
#include <QThread>
#include <QVector>

#ifdef OMBRIX_HAVE_XCB
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace testing_support {

namespace {

#ifdef OMBRIX_HAVE_XCB
// One xcb connection and the root window of its first screen; root stays 0 when connecting failed,
// and ok() reports exactly that.
struct Connection {
    explicit Connection(const QString& display) {
        // xcb_connect hands back a connection object even when it fails, so the error is checked
        // on it and the destructor can disconnect it either way.
        connection = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection))
            return;
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~Connection() { xcb_disconnect(connection); }
    bool ok() const { return root != 0; }

    // only_if_exists is 0, so a name the server does not know yet is created rather than refused.
    // No reply gives XCB_ATOM_NONE, and the reply xcb allocated is freed here.
    xcb_atom_t atom(const char* name) const {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }
    // Reads at most 4096 32-bit units from offset 0, so a longer value is cut there. The byte
    // count is items times format/8: three windows in format 32 give 3 × 4 = 12 bytes. An absent
    // property gives an empty array.
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, 4096), nullptr);
        QByteArray value;
        if (reply)
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply) * (reply->format / 8));
        free(reply);
        return value;
    }
    // The managed windows with this title.
    QVector<xcb_window_t> windows(const QString& title) const {
        QVector<xcb_window_t> found;
        const QByteArray list = property(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        const auto* ids = reinterpret_cast<const xcb_window_t*>(list.constData());
        // The item count is the byte size over the id size: 12 bytes give 3 windows.
        for (qsizetype i = 0; i < list.size() / qsizetype(sizeof(xcb_window_t)); ++i) {
            const QByteArray name = property(ids[i], atom("_NET_WM_NAME"), atom("UTF8_STRING"));
            // An exact match on the whole title, so several windows with one title are all
            // returned.
            if (QString::fromUtf8(name) == title)
                found.append(ids[i]);
        }
        return found;
    }
    // An empty value means no window manager has claimed the display yet.
    bool managed() const { return !property(root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).isEmpty(); }

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};
#endif

} // namespace

PrivateDesktop::PrivateDesktop() {
#ifndef OMBRIX_HAVE_XCB
    missing_ = true;
    error_ = QStringLiteral("built without xcb");
#else
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        missing_ = true;
        error_ = QStringLiteral("openbox is not installed");
        return;
    }
    server_ = std::make_unique<PrivateXServer>(QStringLiteral("1024x768x24"));
    if (server_->missing()) {
        missing_ = true;
        error_ = server_->error();
        return;
    }
    // This is not flagged as missing: the tools are there but did not work, so the test fails
    // rather than skips.
    if (!server_->isRunning()) {
        error_ = server_->error();
        return;
    }
    // environment() points openbox at the private server's display.
    openbox_.setProcessEnvironment(environment());
    openbox_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --sm-disable keeps openbox from looking for a session manager.
    openbox_.start(openbox, {QStringLiteral("--sm-disable")});
    if (!openbox_.waitForStarted(10000)) {
        error_ = QStringLiteral("openbox did not start: ") + openbox_.errorString();
        return;
    }
    // Ready once it has announced itself on the root window.
    Connection x(display());
    // Polls for up to 200 × 50 ms, about 10 s, and stops early when the connection itself failed.
    for (int i = 0; i < 200 && x.ok() && !x.managed(); ++i)
        QThread::msleep(50);
    // Checked once more, because the loop also ends when time runs out.
    running_ = x.ok() && x.managed();
    if (!running_)
        error_ = QStringLiteral("openbox did not take the display");
#endif
}

PrivateDesktop::~PrivateDesktop() {
    if (openbox_.state() != QProcess::NotRunning) {
        openbox_.terminate();
        if (!openbox_.waitForFinished(5000)) {
            openbox_.kill();
            openbox_.waitForFinished(5000);
        }
    }
}

// QT_QPA_PLATFORM set to xcb overrides the offscreen platform that the test runner sets for
// itself.
QProcessEnvironment PrivateDesktop::environment(QProcessEnvironment base) const {
    base.insert(QStringLiteral("DISPLAY"), display());
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return base;
}

bool PrivateDesktop::hasWindow(const QString& title) const {
#ifdef OMBRIX_HAVE_XCB
    Connection x(display());
    return x.ok() && !x.windows(title).isEmpty();
#else
    Q_UNUSED(title);
    return false;
#endif
}

bool PrivateDesktop::closeWindow(const QString& title) {
#ifdef OMBRIX_HAVE_XCB
    Connection x(display());
    if (!x.ok())
        return false;
    QVector<xcb_window_t> windows;
    // Waits up to 400 × 50 ms, about 20 s, for the title to enter the client list.
    for (int i = 0; i < 400 && windows.isEmpty(); ++i) {
        windows = x.windows(title);
        if (windows.isEmpty())
            QThread::msleep(50);
    }
    if (windows.isEmpty())
        return false;
    // A request that comes while the window manager is still taking the window in may be lost:
    // asked again, as a user would click again, until the window has left the desktop.
    for (int tries = 0; tries < 40 && !windows.isEmpty(); ++tries) {
        for (xcb_window_t window : windows) {
            // Zero-initialised, so the unused data words are 0; word 0 is the timestamp and word 1
            // the source indication.
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = x.atom("_NET_CLOSE_WINDOW");
            message.data.data32[0] = XCB_CURRENT_TIME;
            message.data.data32[1] = 2; // a pager: the user's own request
            // With propagate 0 and these masks on the root window, the window manager receives the
            // message.
            xcb_send_event(x.connection, 0, x.root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char*>(&message));
        }
        // xcb buffers requests, so without the flush nothing would reach the server before the
        // wait.
        xcb_flush(x.connection);
        // Each round re-reads the list for up to 10 × 50 ms; 40 rounds bound the whole loop at
        // about 20 s.
        for (int i = 0; i < 10 && !windows.isEmpty(); ++i) {
            QThread::msleep(50);
            windows = x.windows(title);
        }
    }
    // The result is true once the window was found, whether or not it left within the bound.
    return true;
#else
    Q_UNUSED(title);
    return false;
#endif
}

} // namespace testing_support
