// The detection's whole run against the sample sites, with each caller's texts, pauses and
// folder, and the addresses it reads.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/sites.h"
#include "core/transfer.h"
#include "detection/detection.h"
#include "platform/testing/messagebox.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

using namespace Qt::StringLiterals;
using testing_support::readBytes;

namespace {

// The lines detect() gives for the sample sites' pages, in candidate order. They serve both as the
// expected detection and, through listFileBytes, as the expected file content.
const QStringList kSampleResult = {u"台風 3 号"_s,       u"台風 5 号 消滅"_s, u"台風 11 号 発生"_s,
                                   u"台風 12 号 発生"_s, u"台風 21 号"_s,     u"台風 22 号"_s};

// The plug-in's run: its four status texts and its two 2000 ms pauses, in the order the user
// sees them; without a list file on disk it never reaches "完了".
TEST(PresaroDetectionRun, StatusTextsAndPauses) {
    testing_support::TempProgramFolder folder;
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    testing_support::Installed<platform::RecordingMessageBox> messages;
    QTemporaryDir blocked;
    // A directory named Ombrixlist.lst takes the list file's place, so the write fails and drives
    // the "not written" case without touching permissions.
    ASSERT_TRUE(QDir().mkpath(blocked.filePath(u"Ombrixlist.lst"_s)));

    struct Case {
        const char* what;
        QString folder;
        QStringList events;
    };
    // Both runs share these five events; only the status after the write differs: 完了 on success,
    // the save-failure text otherwise.
    const QStringList head = {u"status 台風の発生情報を調べています"_s, u"pause 2000"_s,
                              u"status 解析しています・・・"_s, u"pause 2000"_s, u"status 状況を確認・・・"_s};
    const QList<Case> cases = {
        {"written", folder.path(), head + QStringList{u"status 完了"_s}},
        {"not written", blocked.path(), head + QStringList{u"status 台風リストを保存できませんでした"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList events;
        common::Inet inet;
        // presaroVariant supplies the plug-in's texts and pauses for the given folder. Each pause
        // goes to the second callback, so pauses are recorded in order among the statuses.
        Presaro::runDetection(
            Presaro::presaroVariant(c.folder), inet, [&](const QString& s) { events << u"status "_s + s; },
            [&](int ms) { events << u"pause "_s + QString::number(ms); });
        EXPECT_EQ(events, c.events);
    }
}

TEST(PresaroDetectionRun, InstallerTextsAndFolder) {
    testing_support::TempProgramFolder folder;
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    QTemporaryDir install;
    testing_support::Installed<platform::RecordingMessageBox> messages;

    // A hand-built variant with a text, a pause in ms and a flag for each of the four steps. Only
    // the texts are checked here, since only a status callback is passed.
    Presaro::DetectionVariant v;
    v.beforeListPage = {u"接続中"_s, 0, false};
    v.afterListPage = {u"データを処理中"_s, 1000, true};
    v.afterTyphoonPages = {u"書き込んでいます"_s, 2000, false};
    v.afterWriting = {u"完了しました、以下から優先表示する台風を選択してください"_s, 0, false};
    v.folder = install.path();
    v.settingsFileName = u"\\typhoon.ini"_s;
    common::Inet inet;
    QStringList statuses;
    const Presaro::DetectionRun run = Presaro::runDetection(v, inet, [&](const QString& s) { statuses << s; });

    EXPECT_EQ(statuses, QStringList({u"接続中"_s, u"データを処理中"_s, u"書き込んでいます"_s,
                                     u"完了しました、以下から優先表示する台風を選択してください"_s}));
    // The list file goes into v.folder: the install directory receives it and the program folder
    // does not.
    EXPECT_EQ(run.detection.lines, kSampleResult);
    EXPECT_EQ(readBytes(install.filePath(u"Ombrixlist.lst"_s)), Presaro::listFileBytes(kSampleResult));
    EXPECT_FALSE(QFile::exists(folder.file(u"\\Ombrixlist.lst"_s)));

    // saveChosenTyphoon takes a candidate-form line and stores its number under [Typhoon] Number
    // in the given ini, which ReadIniString then reads back.
    EXPECT_EQ(Presaro::saveChosenTyphoon(u"台風　第 5号"_s, install.filePath(u"typhoon.ini"_s)).number, u"5"_s);
    EXPECT_EQ(ReadIniString(u"Typhoon"_s, u"Number"_s, 256, install.filePath(u"typhoon.ini"_s)), u"5"_s);
}

TEST(PresaroAddresses, OnlyDigitsBecomeAPath) {
    testing_support::TempProgramFolder folder;
    const QString base = common::sites::base(common::sites::Role::TyphoonInfo);
    // Only a plain run of ASCII digits becomes a path. Empty text, a path segment, a query,
    // full-width text or an inner space all give an empty QString.
    EXPECT_EQ(Presaro::typhoonPageUrl(u"12"_s), base + u"typ/typ_12.htm"_s);
    EXPECT_EQ(Presaro::typhoonListUrl(), base + u"typ.htm"_s);
    for (const QString& bad : {u""_s, u"../5"_s, u"5?x=1"_s, u"\u3000第 5"_s, u"1 2"_s})
        EXPECT_EQ(Presaro::typhoonPageUrl(bad), QString()) << bad.toStdString();
}

} // namespace
