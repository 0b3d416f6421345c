/*
 * Starts and stops the helper processes behind real-window checks: an Xvfb server on a display it
 * picks itself, openbox on that display, and the two together as a desktop. Every read of, or
 * request to, the window manager goes through a short-lived xcb connection opened for that call,
 * which looks up its root window and atoms anew each time. Readiness comes from the server's own
 * state: the display number Xvfb prints, openbox's check window naming itself, and a probe window
 * turning up in the client list. shownTitle walks a client's frame up to the root and down to the
 * title label to grab its pixels. ranInPrivateX reruns one test in a child process on a fresh
 * server, and an environment marker makes that child run the body instead of starting another
 * child.
 */
#include "x_server.h"

#include "processes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <QVector>
#include <QWidget>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

#ifdef OMBRIX_TEST_XCB
#include "x_properties.h"

#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace testing_support {

// Each early return leaves display_ empty, which is what makes isRunning() false, and error_ names
// the step that failed.
PrivateXServer::PrivateXServer(const QString& screen) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        error_ = QStringLiteral("Xvfb is not installed (scripts/install-deps.sh installs it)");
        return;
    }
    // -displayfd makes the server pick a free display and print its number once it accepts
    // connections, so there is neither a guessed number nor a polling loop.
    process_.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", screen});
    // The wait is bounded at ten seconds; when it fails the process never ran, so no display
    // number can follow.
    if (!process_.waitForStarted(10000)) {
        error_ = QStringLiteral("Xvfb did not start: ") + process_.errorString();
        return;
    }
    QByteArray number;
    // Output may arrive in pieces, so bytes are gathered until a newline ends the number, each
    // wait bounded at 30 s. A server that exits or stays silent ends the loop with whatever came,
    // possibly nothing.
    while (!number.contains('\n') && process_.waitForReadyRead(30000))
        number += process_.readAllStandardOutput();
    number = number.trimmed();
    if (number.isEmpty()) {
        error_ = QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(process_.readAllStandardError());
        return;
    }
    // A printed "5" becomes ":5".
    display_ = QLatin1Char(':') + QString::fromLatin1(number);
}

PrivateXServer::~PrivateXServer() {
    // This runs on every path, including for a server that never started.
    stopProcess(process_);
}

namespace {

// ranInPrivateX sets this in the child's environment and inPrivateXChild tests it; its presence,
// not its value, marks the child.
constexpr char kChildMarker[] = "OMBRIX_PRIVATE_X_CHILD";

#ifdef OMBRIX_TEST_XCB
// An own connection to a private display, for reading and asking its window manager.
struct Connection {
    // On a failed connect root stays 0, so ok() is false; the failed connection is still released
    // by xcb_disconnect in the destructor, as xcb requires.
    explicit Connection(const QString& display) {
        connection = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection))
            return;
        // Only the first screen's root is used; Xvfb here is started with one screen.
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~Connection() { xcb_disconnect(connection); }
    bool ok() const { return root != 0; }

    xcb_atom_t atom(const char* name) const { return x11::atom(connection, name); }
    // Asks for up to 4096 units of the value, counted in 32-bit units by the protocol. The byte
    // length is the item count times format/8, so a 32-bit list of 3 windows gives 12 bytes. A
    // missing reply gives an empty array.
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
        for (const xcb_window_t id : clients()) {
            // Two atom round trips are made for each client on every call; a title matches only
            // when the whole UTF-8 name equals it.
            const QByteArray name = property(id, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
            if (QString::fromUtf8(name) == title)
                found.append(id);
        }
        return found;
    }
    // The window manager names a check window on the root that names itself back.
    bool windowManagerAnnounced() const {
        const xcb_atom_t name = atom("_NET_SUPPORTING_WM_CHECK");
        // Yields the first window id stored in the property, or none when the value is shorter
        // than one id.
        const auto checkWindow = [&](xcb_window_t window) {
            const QByteArray value = property(window, name, XCB_ATOM_WINDOW);
            return value.size() >= qsizetype(sizeof(xcb_window_t))
                       ? *reinterpret_cast<const xcb_window_t*>(value.constData())
                       : xcb_window_t(XCB_WINDOW_NONE);
        };
        const xcb_window_t check = checkWindow(root);
        // A leftover property pointing at a window that does not name itself back does not count
        // as an announcement.
        return check != XCB_WINDOW_NONE && checkWindow(check) == check;
    }

    // The windows the window manager manages.
    std::vector<xcb_window_t> clients() const {
        return x11::values(connection, root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
    }
    // Reads the client list afresh on each call.
    bool isClient(xcb_window_t window) const {
        const std::vector<xcb_window_t> list = clients();
        return std::find(list.begin(), list.end(), window) != list.end();
    }
    // Openbox names itself before it takes windows in: one mapped in between can stay unmanaged
    // for good, so a test's first window would never be shown. Ready once it manages a window
    // of ours; a fresh one is mapped every half second, and all are gone again on return.
    bool managesNewWindows(const QProcess& manager, int boundMs) const {
        std::vector<xcb_window_t> probes;
        bool managed = false;
        QElapsedTimer waited;
        waited.start();
        // The loop stops when a probe is managed, when openbox exits, or when boundMs has passed.
        while (!managed && manager.state() != QProcess::NotRunning && waited.elapsed() < boundMs) {
            // Probe n is made once n*500 ms have passed: the first at once, the second at 500 ms,
            // the third at 1000 ms.
            if (waited.elapsed() >= qint64(probes.size()) * 500) {
                const xcb_window_t probe = xcb_generate_id(connection);
                const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
                // A 1x1 input-output window at the root's origin, with no attributes set; mapping
                // it asks the manager to take it in.
                xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0,
                                  XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
                xcb_map_window(connection, probe);
                xcb_flush(connection);
                probes.push_back(probe);
            }
            QThread::msleep(20);
            managed = std::any_of(probes.begin(), probes.end(), [&](xcb_window_t w) { return isClient(w); });
        }
        for (const xcb_window_t probe : probes)
            xcb_destroy_window(connection, probe);
        xcb_flush(connection);
        // Within the same bound, waits until the manager has dropped every destroyed probe from
        // its client list, so no probe lingers in a list a test later reads.
        while (managed && waited.elapsed() < boundMs &&
               std::any_of(probes.begin(), probes.end(), [&](xcb_window_t w) { return isClient(w); }))
            QThread::msleep(20);
        return managed;
    }

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};
#endif

} // namespace

PrivateWindowManager::PrivateWindowManager(const QString& display) {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        error_ = QStringLiteral("openbox is not installed (scripts/install-deps.sh installs it)");
        return;
    }
#ifdef OMBRIX_TEST_XCB
    // Used only for the wait below; it closes on return, while openbox keeps running.
    const Connection x(display);
    if (!x.ok()) {
        error_ = QStringLiteral("cannot connect to ") + display;
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process_.setProcessEnvironment(environment);
    // Openbox's stderr goes straight to the test's own; its stdout is kept for the error text
    // below.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(openbox, {QStringLiteral("--sm-disable")});
    // Coming up is bounded only so that a window manager that never does fails the check.
    QElapsedTimer waited;
    waited.start();
    // running_ is assigned inside the condition, so it holds the last check's result when the loop
    // ends through an exit or the timeout. waitForFinished(20) acts as a 20 ms sleep that also
    // ends early if openbox exits.
    while (!(running_ = x.windowManagerAnnounced()) && process_.state() != QProcess::NotRunning &&
           waited.elapsed() < 20000) {
        process_.waitForFinished(20);
    }
    // Only a manager that announced itself is probed for taking windows in, with a fresh 20 s
    // bound.
    running_ = running_ && x.managesNewWindows(process_, 20000);
    if (!running_)
        error_ = QStringLiteral("openbox did not come up: ") + QString::fromLocal8Bit(process_.readAllStandardOutput());
#else
    error_ = QStringLiteral("built without xcb");
#endif
}

PrivateWindowManager::~PrivateWindowManager() {
    stopProcess(process_);
}

PrivateDesktop::PrivateDesktop() {
#ifndef OMBRIX_TEST_XCB
    error_ = QStringLiteral("built without xcb");
#else
    // A larger screen than the 800x600 that ranInPrivateX uses.
    server_ = std::make_unique<PrivateXServer>(QStringLiteral("1024x768x24"));
    if (!server_->isRunning()) {
        error_ = server_->error();
        return;
    }
    // display() reads server_, which is set by this point.
    manager_ = std::make_unique<PrivateWindowManager>(display());
    running_ = manager_->running();
    if (!running_)
        error_ = manager_->error();
#endif
}

// The window manager goes before its server.
PrivateDesktop::~PrivateDesktop() = default;

// base is taken by value and returned with DISPLAY and the platform written over any values it
// already had.
QProcessEnvironment PrivateDesktop::environment(QProcessEnvironment base) const {
    base.insert(QStringLiteral("DISPLAY"), display());
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return base;
}

bool PrivateDesktop::hasWindow(const QString& title) const {
#ifdef OMBRIX_TEST_XCB
    // A new connection is made for each call and closed on return.
    Connection x(display());
    return x.ok() && !x.windows(title).isEmpty();
#else
    Q_UNUSED(title);
    return false;
#endif
}

bool PrivateDesktop::closeWindow(const QString& title) {
#ifdef OMBRIX_TEST_XCB
    Connection x(display());
    if (!x.ok())
        return false;
    QVector<xcb_window_t> windows;
    // Up to 400 looks, 50 ms apart (about 20 s), for the window to appear.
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
            // A 32-format client message sent to the root with substructure redirect, so the
            // manager receives it rather than the client.
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = x.atom("_NET_CLOSE_WINDOW");
            message.data.data32[0] = XCB_CURRENT_TIME;
            message.data.data32[1] = 2; // a pager: the user's own request
            xcb_send_event(x.connection, 0, x.root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char*>(&message));
        }
        xcb_flush(x.connection);
        // After each round come up to ten looks 50 ms apart, and the rounds stop once no window
        // with the title is left. True here means only that the window appeared; the rounds
        // themselves are bounded at 40.
        for (int i = 0; i < 10 && !windows.isEmpty(); ++i) {
            QThread::msleep(50);
            windows = x.windows(title);
        }
    }
    return true;
#else
    Q_UNUSED(title);
    return false;
#endif
}

bool inPrivateXChild() {
    return qEnvironmentVariableIsSet(kChildMarker);
}

#ifdef OMBRIX_TEST_XCB
namespace {

// A failed query returns an empty list and leaves *parent untouched, so callers preset it to none.
QVector<xcb_window_t> childWindows(const Connection& x, xcb_window_t window, xcb_window_t* parent = nullptr) {
    QVector<xcb_window_t> found;
    xcb_query_tree_reply_t* reply = xcb_query_tree_reply(x.connection, xcb_query_tree(x.connection, window), nullptr);
    if (reply == nullptr)
        return found;
    const xcb_window_t* ids = xcb_query_tree_children(reply);
    for (int i = 0; i < xcb_query_tree_children_length(reply); ++i)
        found.append(ids[i]);
    if (parent != nullptr)
        *parent = reply->parent;
    free(reply);
    return found;
}

QRect windowGeometry(const Connection& x, xcb_window_t window) {
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(x.connection, xcb_get_geometry(x.connection, window), nullptr);
    // The position is relative to the parent; a failed query gives a null rect, whose width is 0.
    const QRect geometry = reply ? QRect(reply->x, reply->y, reply->width, reply->height) : QRect();
    free(reply);
    return geometry;
}

bool viewable(const Connection& x, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(x.connection, xcb_get_window_attributes(x.connection, window), nullptr);
    const bool shown = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return shown;
}

// Openbox's frame holds the client, its borders and handle, and the title bar: the widest
// child with children of its own (the buttons and the label). Of the title bar's children the
// label is the widest below the bar's height (the window icon and the buttons are small
// squares; the bar's corner pieces are as high as the bar or a few pixels flat).
xcb_window_t titleLabel(const Connection& x, xcb_window_t client, int* titleWidth) {
    // Climbs from the client until the parent is the root; the last window below the root is the
    // manager's frame. A failed query gives up with none.
    xcb_window_t frame = client;
    for (;;) {
        xcb_window_t parent = XCB_WINDOW_NONE;
        childWindows(x, frame, &parent);
        if (parent == XCB_WINDOW_NONE)
            return XCB_WINDOW_NONE;
        if (parent == x.root)
            break;
        frame = parent;
    }
    if (frame == client)
        return XCB_WINDOW_NONE; // not framed (yet)
    xcb_window_t bar = XCB_WINDOW_NONE;
    QRect barGeometry;
    for (xcb_window_t child : childWindows(x, frame)) {
        const QRect geometry = windowGeometry(x, child);
        if (child != client && viewable(x, child) && childWindows(x, child).size() > 1 &&
            geometry.width() > barGeometry.width()) {
            bar = child;
            barGeometry = geometry;
        }
    }
    if (bar == XCB_WINDOW_NONE)
        return XCB_WINDOW_NONE;
    *titleWidth = barGeometry.width();
    xcb_window_t label = XCB_WINDOW_NONE;
    int labelWidth = 0;
    for (xcb_window_t child : childWindows(x, bar)) {
        const QRect geometry = windowGeometry(x, child);
        // A child is kept only if its height is strictly below the bar's and at least half of it.
        // With a 20 px bar, a 19 px label qualifies, while a 20 px corner piece or a 4 px strip
        // does not.
        if (viewable(x, child) && geometry.height() < barGeometry.height() &&
            geometry.height() >= barGeometry.height() / 2 && geometry.width() > labelWidth) {
            label = child;
            labelWidth = geometry.width();
        }
    }
    return label;
}

QImage windowPicture(const Connection& x, xcb_window_t window) {
    const QRect geometry = windowGeometry(x, window);
    if (geometry.isEmpty())
        return {};
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(x.connection,
                            xcb_get_image(x.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          uint16_t(geometry.width()), uint16_t(geometry.height()), ~0u),
                            nullptr);
    if (reply == nullptr)
        return {};
    QImage picture;
    // Depth 24 in 32-bit pixels, rows padded to 32 bits: the layout of Format_RGB32.
    if (reply->depth == 24 && xcb_get_image_data_length(reply) >= geometry.width() * geometry.height() * 4)
        picture = QImage(xcb_get_image_data(reply), geometry.width(), geometry.height(), geometry.width() * 4,
                         QImage::Format_RGB32)
                      .copy();
    free(reply);
    return picture;
}

// Whether the window manager names `client` its active window; if not, asks it to make it so, as
// a pager does (which it does not refuse, as it may refuse a program).
bool activate(const Connection& x, xcb_window_t client) {
    // The first 32-bit id in the root's property is the active window.
    const QByteArray active = x.property(x.root, x.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (active.size() >= qsizetype(sizeof(xcb_window_t)) &&
        *reinterpret_cast<const xcb_window_t*>(active.constData()) == client)
        return true;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = client;
    message.type = x.atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // a pager
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x.connection, 0, x.root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x.connection);
    // False even after asking: the caller tries again on a later round and sees the outcome then.
    return false;
}

} // namespace
#endif

QImage shownTitle(const QWidget* window, QString* why) {
    QString state = QStringLiteral("no connection to the display");
#ifdef OMBRIX_TEST_XCB
    // This runs in the child, so DISPLAY names the private server.
    const Connection x(qEnvironmentVariable("DISPLAY"));
    // The widget's X window is the client that openbox frames.
    const auto client = xcb_window_t(window->winId());
    QImage last;
    // Up to 400 tries, 50 ms apart (about 20 s); state keeps the reason from the last failed try.
    for (int tries = 0; x.ok() && tries < 400; ++tries) {
        // Lets Qt handle its own events between tries, so the window can be mapped, resized and
        // repainted.
        QCoreApplication::processEvents();
        int barWidth = 0;
        const xcb_window_t label = titleLabel(x, client, &barWidth);
        // Framed at the window's own width, active (a title bar's colours follow the focus),
        // and drawn alike twice in a row.
        if (label == XCB_WINDOW_NONE) {
            state = QStringLiteral("no title bar with a label");
        } else if (barWidth != window->width()) {
            state = QStringLiteral("a title bar %1 px wide on a window %2 px wide").arg(barWidth).arg(window->width());
        } else if (!activate(x, client)) {
            state = QStringLiteral("not made the active window");
        } else {
            const QImage picture = windowPicture(x, label);
            // Two equal non-null grabs 50 ms apart count as finished drawing; the first grab only
            // primes last.
            if (!picture.isNull() && picture == last)
                return picture;
            state = QStringLiteral("its label not drawn alike twice");
            last = picture;
        }
        QThread::msleep(50);
    }
#else
    Q_UNUSED(window);
    state = QStringLiteral("built without xcb");
#endif
    if (why != nullptr)
        *why = state;
    return {};
}

bool ranInPrivateX(bool withWindowManager) {
    // In the child the marker is set, so the test body runs instead of starting another child.
    if (inPrivateXChild())
        return false;
    // Called from inside a test body, so current_test_info names the running test.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name =
        QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(test->name());

    PrivateXServer server(QStringLiteral("800x600x24"));
    if (!server.isRunning()) {
        ADD_FAILURE() << "no private X server: " << server.error().toStdString();
        // True even on failure, so the caller returns and the failure stands as the test's own.
        return true;
    }
    // Declared after server, so it is destroyed first and openbox stops before its server.
    std::unique_ptr<PrivateWindowManager> manager;
    if (withWindowManager) {
        manager = std::make_unique<PrivateWindowManager>(server.display());
        if (!manager->running()) {
            ADD_FAILURE() << manager->error().toStdString();
            return true;
        }
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QLatin1String(kChildMarker), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Reruns this same program filtered to the one test, so exactly one test runs in the child.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    // The child gets 90 s; a hung child is killed and waited for before its output is read.
    const bool finished = child.waitForFinished(90000);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    const std::string output = child.readAll().toStdString();
    EXPECT_TRUE(finished) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    // A zero exit is not enough: the child must also report exactly one passed test, which a
    // filter that matched nothing would not.
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    return true;
}

} // namespace testing_support
