#pragma once
// What the board tests share: a program folder with Typhoon.ini, the sample sites, a set
// clock, a connection probe, a desktop of fake windows and recorded message boxes.

#include "core/settings.h"
#include "core/codepage.h"
#include "platform/testing/connectivity.h"
#include "platform/testing/foreground.h"
#include "platform/testing/messagebox.h"
#include "platform/testing/clock.h"
#include "tests/support/sample_sites.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"
#include "ticker_chain.h"

#include <QFile>
#include <gtest/gtest.h>

class BoardTest : public ::testing::Test {
protected:
    BoardTest() : clock(QDateTime(QDate(2003, 9, 12), QTime(13, 9, 59))), sites(folder.path()) {}

    void SetUp() override {
        ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
        setIni("Typhoon", "Number", "17");
    }

    void setIni(const QString& section, const QString& key, const QString& value) {
        ASSERT_EQ(WriteIniString(section, key, value, settings::typhoonIni()), "1");
    }
    QString ini(const QString& section, const QString& key) {
        return ReadIniString(section, key, 256, settings::typhoonIni());
    }

    // Requests for the page of typhoon n.
    int pageRequests(const QString& n) const {
        return int(sites.requests().filter(QStringLiteral("/typhoon/typ/typ_%1.htm").arg(n)).size());
    }

    static QString page(const QString& n) {
        return testing_support::SampleSites::pageText(QStringLiteral("typhoon/typ/typ_%1.htm").arg(n));
    }
    static QString line(const QString& n, BBS::TickerList list) {
        return BBS::StripTyphoonPageTicker(page(n), n, list);
    }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::ManualClock> clock;
    testing_support::SampleSites sites;
    testing_support::Installed<platform::connectivity::FixedProbe> probe{
        platform::connectivity::INTERNET_CONNECTION_LAN};
    testing_support::Installed<platform::foreground::FakeDesktop> desktop;
    testing_support::Installed<platform::RecordingMessageBox> messages;
};

// A message sink that runs something while its box would be open, as timers and clicks do
// under a modal box.
class ReenteringMessageBox : public platform::MessageBoxSink {
public:
    platform::MsgResult show(const platform::MessageRecord& message) override {
        records << message;
        if (whileOpen)
            whileOpen();
        return platform::MsgResult::Ok;
    }
    QList<platform::MessageRecord> records;
    std::function<void()> whileOpen;
};
