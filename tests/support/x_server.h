#pragma once
// A private X server (Xvfb) for the few checks that need real windows: its own free display,
// nothing shared with the desktop the tests run on. Stopped when the object goes. With openbox
// on it, a private desktop (PrivateDesktop, below).
//
// Xvfb and openbox are part of the set-up script: where they are missing the check fails.
//
//   testing_support::PrivateXServer server;
//   ASSERT_TRUE(server.isRunning()) << server.error();

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace testing_support {

class PrivateXServer {
public:
    // Starts Xvfb with one screen of `screen` (width x height x depth) and returns once it
    // accepts connections, or has failed.
    explicit PrivateXServer(const QString& screen = QStringLiteral("320x240x24"));
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool isRunning() const { return !display_.isEmpty(); }
    // ":N", for DISPLAY or an own connection; empty when not running.
    QString display() const { return display_; }
    // Why it is not running.
    QString error() const { return error_; }
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
    QString display_;
    QString error_;
};

// A window manager (openbox) on a private X server; running() once it has announced itself on
// the root window (_NET_SUPPORTING_WM_CHECK). Stopped when the object goes.
class PrivateWindowManager {
public:
    explicit PrivateWindowManager(const QString& display);
    ~PrivateWindowManager();
    PrivateWindowManager(const PrivateWindowManager&) = delete;
    PrivateWindowManager& operator=(const PrivateWindowManager&) = delete;

    bool running() const { return running_; }
    QString error() const { return error_; }

private:
    QProcess process_;
    bool running_ = false;
    QString error_;
};

// A private desktop for the checks that close real windows as a user does: a private X server
// with openbox managing it. The close goes through the window manager (_NET_CLOSE_WINDOW, what
// a title bar's close button or a pager asks for), which hands the program WM_DELETE_WINDOW.
//
//   testing_support::PrivateDesktop desktop;
//   ASSERT_TRUE(desktop.isRunning()) << desktop.error();
class PrivateDesktop {
public:
    PrivateDesktop();
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    bool isRunning() const { return running_; }
    QString error() const { return error_; }
    QString display() const { return server_ ? server_->display() : QString(); }
    // The environment of a program shown on this desktop (the real X11 platform).
    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

    // Whether a managed top-level window with this title is there now.
    bool hasWindow(const QString& title) const;
    // Waits (bounded) for the window to be managed, then asks the window manager to close it
    // until it has left the desktop (bounded). False when it never appeared.
    bool closeWindow(const QString& title);

private:
    std::unique_ptr<PrivateXServer> server_;
    std::unique_ptr<PrivateWindowManager> manager_;
    bool running_ = false;
    QString error_;
};

// For checks that need real windows: in the test process (offscreen), runs the current test
// again in a child process of this program on a private Xvfb, with openbox when
// `withWindowManager`, reports the child's failures as the test's own and returns true; the
// caller then returns. In that child it returns false and the test's body runs on the xcb
// platform. Xvfb and openbox are part of the set-up script, so their absence fails the test.
//
//   TEST(Windows, X) { if (testing_support::ranInPrivateX(true)) return; ... }
bool ranInPrivateX(bool withWindowManager);
// True in the child process of ranInPrivateX.
bool inPrivateXChild();
// How long a check in that child waits for a window to be exposed: a bound against a hang
// only, generous because a loaded machine can starve Xvfb and openbox for seconds.
constexpr int kExposeWaitMs = 30000;

// In that child, with openbox: the title of a shown top-level window as openbox draws it, read
// from the screen (the label of the frame's title bar, the room the bar gives the text), once
// openbox has framed the window at its width and drawn the label; null when that does not come
// within a bound that only guards against a hang (`why` then says what was missing).
QImage shownTitle(const QWidget* window, QString* why = nullptr);

} // namespace testing_support
