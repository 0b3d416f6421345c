/*
 * Works out the forecast video's day and address from a clock time, the title a weekend sets, and
 * the web entries of an .asx playlist. They are free functions with no shared state, so the window
 * and the player control can each call them.
 */
#include "forecast.h"

#include <QRegularExpression>

#include "core/sites.h"

namespace stream {

QDate streamDate(const QDateTime& now) {
    const QDate today = now.date();
    // hour() <= 12 takes in every time up to 12:59, so 12:30 gives yesterday's date and 13:00
    // gives today's.
    return now.time().hour() <= 12 ? today.addDays(-1) : today;
}

QString streamAddress(const QDateTime& now, bool broadband) {
    // The site's ForecastVideo base plus "syoh/", the eight-digit day and the speed suffix, so the
    // same day gives two addresses that differ only in "_300k" or "_56k".
    return common::sites::url(common::sites::Role::ForecastVideo,
                              QStringLiteral("syoh/") + streamDate(now).toString(QStringLiteral("yyyyMMdd")) +
                                  (broadband ? QStringLiteral("_300k.asx") : QStringLiteral("_56k.asx")));
}

std::optional<QString> weekendTitle(const QDate& today) {
    switch (today.dayOfWeek()) {
    case Qt::Saturday:
        return QStringLiteral("ストリーミング : 今日は土曜日なので情報は昨日のまんまです");
    case Qt::Sunday:
        return QStringLiteral("ストリーミング : 今日は日曜日なので情報は昨日のまんまです");
    default:
        return std::nullopt;
    }
}

QList<QUrl> playableEntries(const QString& playlist, const QUrl& playlistAddress) {
    // The href value matches one of three alternatives: double-quoted, single-quoted, or unquoted
    // up to whitespace or '>'.
    static const QRegularExpression ref(
        QStringLiteral(R"re(<\s*ref\b[^>]*?\bhref\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    QList<QUrl> entries;
    for (auto it = ref.globalMatch(playlist); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Only one of the three groups takes part in a match and the others capture empty strings,
        // so joining them gives the one value found.
        QString text = m.captured(1) + m.captured(2) + m.captured(3);
        // Only "&amp;" is turned back into "&"; any other entity is left as written.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // A relative href resolves against the playlist's address, while an absolute one stays as
        // it is.
        const QUrl entry = playlistAddress.resolved(QUrl(text.trimmed()));
        const QString scheme = entry.scheme().toLower();
        // Entries with another scheme or with no host are dropped, so the list can come back
        // empty.
        if ((scheme == u"http" || scheme == u"https") && !entry.host().isEmpty())
            entries << entry;
    }
    return entries;
}

} // namespace stream
