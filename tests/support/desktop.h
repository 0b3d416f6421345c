#pragma once
// A private desktop for the checks that close real windows as a user does: a private X server
// with openbox managing it. The close goes through the window manager (_NET_CLOSE_WINDOW, what
// a title bar's close button or a pager asks for), which hands the program WM_DELETE_WINDOW.
//
//   testing_support::PrivateDesktop desktop;
//   if (desktop.missing()) GTEST_SKIP() << desktop.error();
//   ASSERT_TRUE(desktop.isRunning()) << desktop.error();

#include "tests/support/x_server.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <memory>

namespace testing_support {

class PrivateDesktop {
public:
    PrivateDesktop();
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    bool isRunning() const { return running_; }
    // Xvfb, openbox or xcb is not there: the check is skipped, not failed.
    bool missing() const { return missing_; }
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
    QProcess openbox_;
    bool running_ = false;
    bool missing_ = false;
    QString error_;
};

} // namespace testing_support
