#pragma once
// A private X server (Xvfb) for the few checks that need real windows: its own free display,
// nothing shared with the desktop the tests run on. Stopped when the object goes.
//
//   testing_support::PrivateXServer server;
//   if (server.missing()) GTEST_SKIP() << server.error();
//   ASSERT_TRUE(server.isRunning()) << server.error();

#include <QProcess>
#include <QString>
#include <QStringList>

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
    // Xvfb is not installed: the check cannot run here and is skipped, not failed.
    bool missing() const { return missing_; }
    // ":N", for DISPLAY or an own connection; empty when not running.
    QString display() const { return display_; }
    // Why it is not running.
    QString error() const { return error_; }

private:
    QProcess process_;
    QString display_;
    QString error_;
    bool missing_ = false;
};

} // namespace testing_support
