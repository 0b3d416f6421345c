// The tray menu on a StatusNotifier host, which reads the menu over D-Bus (dbusmenu) and has
// no other way to open it: on a private session bus with a watcher of the test's own, the item
// that Ombrix's tray window registers names a real menu whose layout lists the six items.
#include "program/shell/entrancehooks.h"
#include "program/shell/frmmain.h"

#include "platform/testing/clock.h"
#include "platform/testing/mediaplayer.h"
#include "platform/tray.h"
#include "tests/support/installed.h"
#include "tests/support/processes.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/x_server.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// What a desktop panel runs: it takes the items' registrations and says that a host is there.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const {
        QMutexLocker lock(&mutex_);
        return items_;
    }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        QMutexLocker lock(&mutex_);
        // An item names its service, or only its path on the caller's connection.
        items_ << (service.startsWith(QLatin1Char('/')) ? message.service() : service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    mutable QMutex mutex_;
    QStringList items_;
};

// A private session bus: dbus-daemon on an address of its own, named in this process's
// environment (and so in a child's) while the object lives.
class PrivateSessionBus {
public:
    PrivateSessionBus() : previous_(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
        process_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        if (!process_.waitForStarted(10000))
            return;
        QByteArray line;
        while (!line.contains('\n') && process_.waitForReadyRead(10000))
            line += process_.readAllStandardOutput();
        address_ = line.trimmed();
        if (!address_.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", address_);
    }
    ~PrivateSessionBus() {
        if (previous_.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", previous_);
        testing_support::stopProcess(process_);
    }
    bool running() const { return !address_.isEmpty(); }

private:
    QByteArray previous_;
    QByteArray address_;
    QProcess process_;
};

// A call on the bus through gdbus, while this process goes on serving its own objects.
QString gdbusCall(const QStringList& arguments) {
    QProcess gdbus;
    gdbus.setProcessChannelMode(QProcess::MergedChannels);
    gdbus.start(QStringLiteral("gdbus"), QStringList{"call", "--session"} + arguments);
    if (!QTest::qWaitFor([&] { return gdbus.state() == QProcess::NotRunning; }, 20000))
        gdbus.kill();
    return QString::fromUtf8(gdbus.readAll());
}

TEST(TrayMenuOverDBus, TheRegisteredItemNamesARealMenuOfTheSixItems) {
    if (!testing_support::inPrivateXChild()) {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            << "dbus-daemon is not installed (scripts/install-deps.sh installs it)";
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty());
        PrivateSessionBus bus;
        ASSERT_TRUE(bus.running());
        testing_support::ranInPrivateX(false);
        return;
    }
    testing_support::TempProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::Installed<platform::ManualClock> clock;

    // The watcher answers on a connection and a thread of its own: the tray asks it
    // synchronously from this one.
    QThread thread;
    thread.start();
    auto* watcher = new Watcher;
    watcher->moveToThread(&thread);
    bool registered = false;
    QMetaObject::invokeMethod(
        watcher,
        [&] {
            QDBusConnection connection =
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("ombrix-watcher"));
            registered =
                connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")) &&
                connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), watcher,
                                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(registered);

    {
        platform::QtTrayIcon tray;
        platform::FakeMediaPlayer greeting, farewell;
        Ombrix::EntrancePlaceholder entrance;
        Ombrix::frmMainParts parts;
        parts.tray = &tray;
        parts.MediaPlayer1 = &greeting;
        parts.MediaPlayer2 = &farewell;
        parts.entrance = &entrance;
        parts.startPlugin = [](const QString&) { return true; };
        Ombrix::frmMain window(parts);
        ASSERT_TRUE(window.Form_Load());

        ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->items().isEmpty(); }, 20000))
            << "the tray icon registered no item";
        const QString service = watcher->items().first();

        const QString property =
            gdbusCall({"--dest", service, "--object-path", "/StatusNotifierItem", "--method",
                       "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", "Menu"});
        const QRegularExpressionMatch path = QRegularExpression(QStringLiteral("objectpath '([^']+)'")).match(property);
        ASSERT_TRUE(path.hasMatch()) << property.toStdString();
        EXPECT_NE(path.captured(1).toStdString(), "/NO_DBUSMENU");

        const QString layout = gdbusCall({"--dest", service, "--object-path", path.captured(1), "--method",
                                          "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "[]"});
        qsizetype from = 0;
        for (const char* caption : {"エントランス", "電光掲示板", "気象画像", "設定", "バージョン", "終了"}) {
            const qsizetype at =
                layout.indexOf(QStringLiteral("'label': <'%1'>").arg(QString::fromUtf8(caption)), from);
            EXPECT_GE(at, 0) << caption << " in " << layout.toStdString();
            if (at >= 0)
                from = at;
        }
    }
    QMetaObject::invokeMethod(
        watcher, [watcher] { delete watcher; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

} // namespace

#include "tray_menu_test.moc"
