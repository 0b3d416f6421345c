#pragma once
// Typhoon detection: which typhoons the typhoon-information site lists, each marked as formed
// or dissipated, and the typhoon list file "Ombrixlist.lst" that the main program reads.
// The plain functions work over page texts; runDetection drives a whole run for the plug-in
// window and for the installer, each with its own texts, pauses and folder.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/sites.h"
#include "core/clock.h"

namespace common {
class Inet;
}

namespace Presaro {

// The 40 names the list page is searched for, typhoon 1 first: "台風　第 1号" .. "台風　第 9号"
// (one ASCII space before a single digit), then "台風　第10号" .. "台風　第40号".
const QStringList& typhoonCandidates();

// The candidates that occur in the list page, in candidate order (not page order).
QStringList findHits(const QString& listPage);

// "台風　第 7号" -> "7", "台風　第23号" -> "23".
QString numberOfCandidate(const QString& candidate);

// " 号 消滅" when the typhoon's page says it has dissipated, else " 号 発生" when it says it has
// formed, else " 号" (an empty or failed page included).
QString suffixForTyphoonPage(const QString& typhoonPage);

// "台風 12 号 発生": one line of the list file and of the result list.
QString resultLine(const QString& number, const QString& typhoonPage);

// The typhoon number of a line the user picked: a detected line ("台風 12 号 発生") or a
// candidate of the fallback list ("台風　第 5号"), both giving the number alone.
QString numberOfListLine(const QString& line);

// "typ/typ_<number>.htm" on the typhoon-information site; "" when the number is not all digits,
// so that no other text ever becomes part of a path.
using common::sites::typhoonListUrl;
using common::sites::typhoonPageUrl;

struct Detection {
    QStringList hits;  // candidate names found on the list page, in candidate order
    QStringList lines; // one result line per hit; empty when there is no hit
    bool fallback() const { return hits.isEmpty(); }
    // What the list file holds after the run: the result lines, or the 40 candidates.
    QStringList listFileLines() const;
};

// The detection over texts: fetchTyphoonPage gets a hit's number and returns its page text
// ("" when it cannot be had).
Detection detect(const QString& listPage, const std::function<QString(const QString& number)>& fetchTyphoonPage);

constexpr const char* kListFileName = "Ombrixlist.lst";

// The list file's bytes: CP932, every line ended by CR LF.
QByteArray listFileBytes(const QStringList& lines);

// Replaces "Ombrixlist.lst" in `folder` as a whole, so that a reader never sees half a file.
bool writeTyphoonList(const QString& folder, const QStringList& lines);

// How one caller runs the detection: its status texts and pauses at each stage, the title of
// its fallback message, and the folder and settings file name it writes to.
struct DetectionStage {
    QString status; // a null text leaves the status line as it is
    int pauseMs = 0;
    bool pauseBeforeStatus = false;
};

struct DetectionVariant {
    DetectionStage beforeListPage;
    DetectionStage afterListPage;
    DetectionStage beforeTyphoonPages;
    DetectionStage afterTyphoonPages;
    DetectionStage afterWriting; // only when the list file was written
    QString messageTitle;
    QString folder;           // where "Ombrixlist.lst" and the settings file are
    QString settingsFileName; // "\Typhoon.ini"
};

// The plug-in's own run, writing into `folder`.
DetectionVariant presaroVariant(const QString& folder);

// "台風を検出する事ができませんでした" CR LF "サーバーに接続できないかファイアウォールの可能性があります"
QString fallbackMessage();
// "台風リストを保存できませんでした": the list file could not be written.
QString listNotSavedMessage();
// "設定を保存できませんでした": the picked number could not be stored.
QString numberNotSavedMessage();

struct DetectionRun {
    QString listPage;
    Detection detection;
    bool listWritten = false;
};

// One whole run, blocking: the list page, the typhoon pages, the list file, and on a fallback
// the typhoon number "1" and the message. showStatus receives each status text. When the list
// file cannot be written the run says so (warning) and the stage after writing does not run,
// so its status never claims the run is done. Every pause goes through `pause` (the pacing
// object's, unless a caller records them).
DetectionRun runDetection(const DetectionVariant& variant, common::Inet& inet,
                          const std::function<void(const QString&)>& showStatus,
                          const std::function<void(int milliseconds)>& pause = platform::pause);

struct ChosenTyphoon {
    QString number;
    bool stored = false; // false when the settings store refused the write
};
// Writes the number of a picked line as the typhoon number.
ChosenTyphoon saveChosenTyphoon(const QString& line, const QString& settingsFile);

} // namespace Presaro
