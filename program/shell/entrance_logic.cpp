/*
 * Holds the entrance's rules as window-free functions and constant tables. Each table (stages,
 * components, weather names, tabs) is a function-local static built on the first call and handed
 * out by reference, so every caller shares one copy. The version helpers chain: VersionParts turns
 * text into numbers, VersionAtLeast compares two such lists, and RunningSystemVersion feeds
 * uname's release through VersionParts.
 */
#include "entrance_logic.h"

#include "core/filenames.h"
#include "core/folders.h"
#include "platform/versioninfo.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/utsname.h>

namespace Ombrix {

const QList<StartupStage>& StartupStages() {
    static const QList<StartupStage> stages = {
        {"初期化中です...", 10, "entrance"},
        {"気象画像を調べています...", 20, "Weather"},
        {"台風リストを取り込んでいます...", 30, "Typhoon"},
        {"システムを調べています...", 50, "System"},
        {"インターフェースを形成しています...", 60, "User Interface"},
        {"設定ファイルを読み込んでいます...", 80, "Setting"},
        {"コンポーネントを調べています...", 90, "Component"},
        {"テーマとスクリプトを調べています...", 100, "Scripts"},
    };
    return stages;
}

// Every hour outside the three day ranges falls through to 3, which covers 21 to 3 and also
// out-of-range values such as 25 or -1.
int HeaderPictureForHour(int hour) {
    if (hour >= 4 && hour <= 11)
        return 0;
    if (hour >= 12 && hour <= 16)
        return 1;
    if (hour >= 17 && hour <= 20)
        return 2;
    return 3;
}

QList<int> VersionParts(const QString& version) {
    static const QRegularExpression leadingNumber(QStringLiteral("^[0-9]+"));
    QList<int> parts;
    for (const QString& part : version.split(QLatin1Char('.'))) {
        const QRegularExpressionMatch m = leadingNumber.match(part);
        bool ok = false;
        // An empty version splits into one empty part with no match, so the result is empty. A
        // part with no leading digits, or digits that overflow int, ends the list: "5.x1.2" gives
        // {5}.
        const int n = m.hasMatch() ? m.captured().toInt(&ok) : 0;
        if (!ok)
            break;
        parts.append(n);
    }
    return parts;
}

bool VersionAtLeast(const QString& version, const QString& minimum) {
    const QList<int> have = VersionParts(version);
    const QList<int> need = VersionParts(minimum);
    // The shorter list counts as padded with zeros, so "5.0" equals "5.0.0" and the loop falls
    // through to true. An unreadable version is an empty list, so "" against "5.0.2195" is false
    // at the first part.
    for (qsizetype i = 0; i < std::max(have.size(), need.size()); ++i) {
        const int a = i < have.size() ? have[i] : 0;
        const int b = i < need.size() ? need[i] : 0;
        if (a != b)
            return a > b;
    }
    return true;
}

QString RunningSystemVersion() {
    utsname name{};
    if (uname(&name) != 0)
        return {};
    QList<int> parts = VersionParts(QString::fromLocal8Bit(name.release));
    if (parts.isEmpty())
        return {};
    // A release such as "6.1" gives {6, 1} and becomes "6.1.0"; any parts after the third are
    // dropped.
    while (parts.size() < 3)
        parts.append(0);
    return QStringLiteral("%1.%2.%3").arg(parts[0]).arg(parts[1]).arg(parts[2]);
}

QString MainVersionLabel(const platform::VersionRecord& record) {
    // The third number is the one the label calls the revision and the build.
    return QStringLiteral("Version - %1.%2.%3.%4 Build %3 ServiceBuild %4")
        .arg(record.major)
        .arg(record.minor)
        .arg(record.build)
        .arg(record.comments);
}

const QList<Component>& Components() {
    static const QList<Component> components = {
        {QStringLiteral("Presaro.dll"), QStringLiteral("台風自動検出機能")},
        {QStringLiteral("Annalor.dll"), QStringLiteral("過去の台風情報収集機能")},
        {QStringLiteral("stream.dll"), QStringLiteral("ストリームサポート")},
        {QStringLiteral("Ticklume.dll"), QStringLiteral("電光掲示板機能")},
        {QStringLiteral("update.exe"), QStringLiteral("更新機能")},
        {QStringLiteral("Glimora.dll"), QStringLiteral("台風LED作成機能")},
        {QStringLiteral("Previnta.dll"), QStringLiteral("台風進路予想図作成機能")},
        {QStringLiteral("filler.dll"), QStringLiteral("Galewick機能")},
        {QStringLiteral("Modrake.dll"), QStringLiteral("Modrake解析機能")},
    };
    return components;
}

QString ComponentVersion(const QString& file) {
    const std::optional<platform::VersionRecord> record = platform::readVersionRecord(file);
    if (!record)
        return {};
    return QStringLiteral("%1.%2.%3.%4").arg(record->major).arg(record->minor).arg(record->build).arg(record->revision);
}

QString ComponentLabel(const QString& caption, const QString& version) {
    return version.isEmpty() ? QStringLiteral("Version") : caption + QStringLiteral(" Ver ") + version;
}

int WholeNumberOr(const QString& text, int fallback) {
    bool ok = false;
    // trimmed removes surrounding blanks; "1.5", "" and numbers beyond int's range fail toInt and
    // give the fallback.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

int SliderValueForSetting(const QString& t) {
    const int value = WholeNumberOr(t, 0);
    // Unparsable text reads as 0, which lies outside 1..255 together with values such as 300 or
    // -5, so all of them give 255.
    return value >= 1 && value <= 255 ? value : 255;
}

const QStringList& WeatherFileNames() {
    static const QStringList names = {
        QStringLiteral("amedas-wind-zenkoku.jpg"),
        QStringLiteral("amedas-rain-zenkoku.jpg"),
        QStringLiteral("gmsl00.jpg"),
        QStringLiteral("00Latest.jpg"),
        QStringLiteral("typh_a.jpg"),
        QStringLiteral("pressure.jpg"),
        QStringLiteral("wgmsdlm1.GIF"),
        QStringLiteral("wgmsdlm6.GIF"),
        QStringLiteral("xxirgms5.GIF"),
        QStringLiteral("yoho_zen.gif"),
        QStringLiteral("week.jpg"),
    };
    return names;
}

// There are two passes: every name is tested for existence before any size is read, so a missing
// file anywhere wins over an empty file earlier in the list. yield runs before each test in both
// passes, up to 22 times.
SavedImages CheckSavedWeatherImageFiles(const QString& weatherFolder, const std::function<void()>& yield) {
    for (const QString& name : WeatherFileNames()) {
        if (yield)
            yield();
        if (!platform::files::existsIgnoringCase(platform::appendName(weatherFolder, name)))
            return SavedImages::Incomplete;
    }
    for (const QString& name : WeatherFileNames()) {
        if (yield)
            yield();
        if (QFileInfo(platform::files::resolve(platform::appendName(weatherFolder, name))).size() == 0)
            return SavedImages::EmptyFile;
    }
    return SavedImages::Complete;
}

CloudAddressCheck CheckCloudAddress(const QString& address) {
    if (address.contains(QLatin1String(".png")))
        return CloudAddressCheck::RefusedPng;
    if (address.contains(QLatin1String("http://")))
        return CloudAddressCheck::Save;
    return CloudAddressCheck::Invalid;
}

QList<int> FadeSteps(int from, int to) {
    constexpr int kStep = 15;
    QList<int> steps;
    // The loops stop before reaching `to`, so it is appended exactly once: 0 to 30 gives 0, 15, 30
    // and 0 to 20 gives 0, 15, 20. Equal ends give just {to}.
    if (from <= to) {
        for (int v = from; v < to; v += kStep)
            steps.append(v);
    } else {
        for (int v = from; v > to; v -= kStep)
            steps.append(v);
    }
    steps.append(to);
    return steps;
}

const QList<TabInfo>& Tabs() {
    static const QList<TabInfo> tabs = [] {
        auto tab = [](int index, const char* caption, const char* tooltip, const char* title, const char* hint,
                      int page, TabAction action, bool visible = true) {
            TabInfo t;
            t.index = index;
            t.caption = QString::fromUtf8(caption);
            t.tooltip = QString::fromUtf8(tooltip);
            t.title = QString::fromUtf8(title);
            t.hint = QString::fromUtf8(hint);
            t.page = page;
            t.action = action;
            t.visible = visible;
            return t;
        };
        // Caption entries have no tooltip, title, hint or page change, and their action is None.
        auto caption = [&](int index, const char* text) { return tab(index, text, "", "", "", -1, TabAction::None); };
        // Indices run from 0 to 19 in order. Tab 11 is hidden, and 18 and 19 share a caption.
        return QList<TabInfo>{
            tab(0, "エントランス", "一番始めの画面を表示します", "Vortessa 2003 - エントランス", "最初の画面です", 0,
                TabAction::Page),
            tab(1, "設定", "このソフトウェアの設定を行います", "Vortessa 2003 - 設定", "各種設定をします", 1,
                TabAction::Settings),
            tab(2, "電光掲示板", "小さいウィンドウに台風情報を流します", "", "台風情報を電光掲示板に表示します", -1,
                TabAction::Ticker),
            tab(3, "気象画像", "天気情報を表示します", "Vortessa 2003 - 気象画像", "気象情報を表示します", 2,
                TabAction::WeatherImages),
            tab(4, "バージョンチェッカー", "最新バージョンをチェックし更新できます", "Vortessa 2003 - アップデート",
                "ソフトウェアを最新のバージョンにアップデートします", 5, TabAction::UpdateCheck),
            tab(5, "バージョン", "このソフトウェアのバージョン情報です", "Vortessa 2003 - バージョン",
                "バージョン情報を表示します", 4, TabAction::Page),
            tab(6, "リンク", "関連サイトへのリンク", "Vortessa 2003 - リンク", "台風関連のリンクです", 3,
                TabAction::Page),
            caption(7, "アメダス(風)"),
            caption(8, "上空の風の流れ1"),
            tab(9, "閉じる", "この画面を閉じます", "", "", -1, TabAction::Close),
            caption(10, "Vortessa"),
            tab(11, "ストリーミング", "日本気象協会による天気予報放送がご覧になれます",
                "Vortessa 2003 - ストリーミング", "", -1, TabAction::Streaming, false),
            tab(12, "雲画像のアニメ", "集めたデータを使って雲画像のアニメーションを表示します",
                "Vortessa 2003 - 雲画像のアニメ", "", 7, TabAction::CloudAnimation),
            caption(13, "上空の風の流れ2"),
            tab(14, "虫報告Q&A", "問題を報告できます、またQ && Aも参照できます", "Vortessa 2003 - レポート Q & A", "",
                8, TabAction::BugReport),
            caption(15, "雲画像2"),
            caption(16, "Service Pack 2"),
            caption(17, "各地の今日のお天気"),
            caption(18, "週間予報"),
            caption(19, "週間予報"),
        };
    }();
    return tabs;
}

TabInfo FindTab(int index) {
    // This searches by the index field, not by position. With no match, the default TabInfo has
    // index -1 and action None.
    for (const TabInfo& t : Tabs())
        if (t.index == index)
            return t;
    return {};
}

} // namespace Ombrix
