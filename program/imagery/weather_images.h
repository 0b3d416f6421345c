#pragma once
// The eleven public weather images of the weather images page: where each comes from, where it
// is kept, and the download that keeps them with a dated archive. Callable without a window.

#include "core/sites.h"

#include <QImage>
#include <QList>
#include <QString>
#include <functional>

namespace common {
class Inet;
}

namespace Ombrix {

struct WeatherImage {
    common::sites::Role site;
    QString path;        // on that site
    QString file;        // in "\weather"
    QString archiveName; // in the dated folder; "" for none
    int progress;        // ProgressBar2 after the row
};
// In download order, which is also the order of the kept file names and of the tiles.
const QList<WeatherImage>& WeatherImages();

// "\weather" of the program folder, and its dated folder for `stamp`.
QString WeatherFolder();
QString WeatherArchiveFolder(const QString& stamp);

struct WeatherDownload {
    common::Inet& inet;
    // Before the rows, once; false when the window went meanwhile: nothing is fetched then.
    std::function<bool()> yield;
    // After each row: its index and the picture received (null when none came).
    std::function<void(int row, const QImage& picture)> rowDone;
    // Before each row; false once the window has gone (its transfers wait on the message loop).
    std::function<bool()> wanted = {};
};

// Creates "\weather" and "\weather\<yyyymmddhhmm>" (the clock read once), then fetches each row
// once: a whole, successful body that is a picture is written as received, as the kept file
// and, where the row has one, as its archive copy, each through a temporary file; anything else
// writes nothing, so a kept file stays as it was. Returns the stamp.
QString DownloadWeatherImages(const WeatherDownload& download);

// Clears the temporaries that killed downloads left in the dated folders (the download does
// this at its start).
void RemoveStaleArchiveTemporaries(const QString& weatherFolder);

} // namespace Ombrix
