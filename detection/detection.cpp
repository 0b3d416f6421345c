/*
 * Detects current typhoons from a list page and records them for the suite. The page is searched
 * for forty fixed candidate headings, and for each hit a caller-given function fetches that
 * typhoon's page; the page decides the suffix of its line. runDetection drives this through the
 * stages of a variant, showing status text and pausing between them. It writes the lines as CP932
 * with CRLF endings and shows its messages in a fixed order. saveChosenTyphoon takes the number
 * back out of a chosen line and stores it.
 */
#include "detection.h"

#include "core/settings.h"
#include "core/settings_keys.h"
#include "core/sites.h"
#include "core/textfile.h"
#include "core/transfer.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "core/folders.h"
#include "core/messagebox.h"

namespace Presaro {
namespace {

const QString kCandidateHead = QStringLiteral("台風　第");        // 台風, U+3000, 第
const QString kCandidateHeadSpaced = QStringLiteral("台風　第 "); // the one-digit form
const QString kGou = QStringLiteral("号");

QString removeAll(QString text, std::initializer_list<QString> pieces) {
    for (const QString& piece : pieces)
        text.remove(piece, Qt::CaseSensitive);
    return text;
}

void runStage(const DetectionStage& stage, const std::function<void(const QString&)>& showStatus,
              const std::function<void(int)>& pause) {
    // pauseBeforeStatus decides whether the pause comes before or after the status. A null status
    // shows nothing, while an empty but non-null one is still shown.
    if (stage.pauseBeforeStatus && stage.pauseMs > 0)
        pause(stage.pauseMs);
    if (!stage.status.isNull())
        showStatus(stage.status);
    if (!stage.pauseBeforeStatus && stage.pauseMs > 0)
        pause(stage.pauseMs);
}

} // namespace

const QStringList& typhoonCandidates() {
    static const QStringList names = [] {
        QStringList list;
        // Numbers 1 to 9 use the spaced head and 10 to 40 the plain one, forty entries built once.
        // The entry for 1 is then not a substring of the entry for 11.
        for (int n = 1; n <= 9; ++n)
            list << kCandidateHeadSpaced + QString::number(n) + kGou;
        for (int n = 10; n <= 40; ++n)
            list << kCandidateHead + QString::number(n) + kGou;
        return list;
    }();
    return names;
}

QStringList findHits(const QString& listPage) {
    QStringList hits;
    // Hits follow the candidate order, not their order on the page.
    for (const QString& candidate : typhoonCandidates())
        if (listPage.contains(candidate, Qt::CaseSensitive))
            hits << candidate;
    return hits;
}

QString numberOfCandidate(const QString& candidate) {
    // The spaced head is removed before the plain one; the other order would leave a leading space
    // before a one-digit number. The candidate for 5, for example, gives "5".
    return removeAll(candidate, {kCandidateHeadSpaced, kGou, kCandidateHead});
}

QString suffixForTyphoonPage(const QString& typhoonPage) {
    // The first match wins, so a page holding both words gets the first suffix. An empty page, as
    // a failed fetch gives, gets the plain " 号".
    if (typhoonPage.contains(QStringLiteral("変わった")))
        return QStringLiteral(" 号 消滅");
    if (typhoonPage.contains(QStringLiteral("発生")))
        return QStringLiteral(" 号 発生");
    return QStringLiteral(" 号");
}

QString resultLine(const QString& number, const QString& typhoonPage) {
    return QStringLiteral("台風 ") + number + suffixForTyphoonPage(typhoonPage);
}

QString numberOfListLine(const QString& line) {
    // For example, "台風 12 号 発生" loses "台風 ", then " 号", then " 発生", leaving "12".
    const QString detected = removeAll(
        line, {QStringLiteral("台風 "), QStringLiteral(" 号"), QStringLiteral(" 発生"), QStringLiteral(" 消滅")});
    // A fallback candidate passes the steps above unchanged; it must still give the number
    // alone, or every reader that takes the typhoon number as a number reads 0.
    return numberOfCandidate(detected);
}

QStringList Detection::listFileLines() const {
    // When fallback() holds, every candidate heading is written instead of the detected lines.
    return fallback() ? typhoonCandidates() : lines;
}

Detection detect(const QString& listPage, const std::function<QString(const QString& number)>& fetchTyphoonPage) {
    Detection result;
    result.hits = findHits(listPage);
    for (const QString& hit : result.hits) {
        const QString number = numberOfCandidate(hit);
        // lines stays parallel to hits, with one fetched page for each hit.
        result.lines << resultLine(number, fetchTyphoonPage(number));
    }
    return result;
}

QByteArray listFileBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += platform::codepage::toCp932Lossy(line);
        // Every line, the last included, ends in CRLF; an empty list gives an empty file.
        bytes += "\r\n";
    }
    return bytes;
}

bool writeTyphoonList(const QString& folder, const QStringList& lines) {
    return common::textfile::writeBytes(platform::appendName(folder, QString::fromLatin1(kListFileName)),
                                        listFileBytes(lines));
}

DetectionVariant presaroVariant(const QString& folder) {
    DetectionVariant v;
    v.beforeListPage = {QStringLiteral("台風の発生情報を調べています"), 2000, false};
    v.afterListPage = {QStringLiteral("解析しています・・・"), 2000, false};
    v.beforeTyphoonPages = {QStringLiteral("状況を確認・・・"), 0, false};
    v.afterTyphoonPages = {};
    // "完了" only once the list is on disk.
    v.afterWriting = {QStringLiteral("完了"), 0, false};
    v.messageTitle = QStringLiteral("台風自動検出");
    v.folder = folder;
    v.settingsFileName = QStringLiteral("\\Typhoon.ini");
    return v;
}

QString fallbackMessage() {
    return QStringLiteral(
        "台風を検出する事ができませんでした\r\nサーバーに接続できないかファイアウォールの可能性があります");
}

QString listNotSavedMessage() {
    return QStringLiteral("台風リストを保存できませんでした");
}

QString numberNotSavedMessage() {
    return QStringLiteral("設定を保存できませんでした");
}

DetectionRun runDetection(const DetectionVariant& variant, common::Inet& inet,
                          const std::function<void(const QString&)>& showStatus,
                          const std::function<void(int milliseconds)>& pause) {
    DetectionRun run;
    runStage(variant.beforeListPage, showStatus, pause);
    run.listPage = inet.OpenURL(typhoonListUrl());
    runStage(variant.afterListPage, showStatus, pause);

    runStage(variant.beforeTyphoonPages, showStatus, pause);
    run.detection = detect(run.listPage, [&inet](const QString& number) {
        const QString url = typhoonPageUrl(number);
        // A number that has no page address gets an empty page, which gives the plain suffix.
        return url.isEmpty() ? QString() : inet.OpenURL(url);
    });
    runStage(variant.afterTyphoonPages, showStatus, pause);

    // The list is written before the fallback message, so that the message never stands over
    // a status that the write then proves wrong.
    run.listWritten = writeTyphoonList(variant.folder, run.detection.listFileLines());
    if (!run.listWritten) {
        showStatus(listNotSavedMessage());
        platform::messageBox(listNotSavedMessage(), platform::MsgIcon::Warning, variant.messageTitle);
    }
    if (run.detection.fallback()) {
        // On fallback, the stored typhoon number is set to "1".
        settings::write(settings::keys::Number, platform::appendName(variant.folder, variant.settingsFileName),
                        QStringLiteral("1"));
    }
    // The completion stage follows any save-failure box and comes before the fallback box.
    if (run.listWritten)
        runStage(variant.afterWriting, showStatus, pause);
    if (run.detection.fallback())
        platform::messageBox(fallbackMessage(), platform::MsgIcon::Information, variant.messageTitle);
    return run;
}

ChosenTyphoon saveChosenTyphoon(const QString& line, const QString& settingsFile) {
    ChosenTyphoon chosen;
    chosen.number = numberOfListLine(line);
    // stored tells whether the settings write succeeded; the number is returned either way.
    chosen.stored = settings::write(settings::keys::Number, settingsFile, chosen.number);
    return chosen;
}

} // namespace Presaro
