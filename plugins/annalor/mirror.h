#pragma once
// The course map mirror's parts that need no window: what counts as a map, where the mirror
// lies and the index page.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Annalor {

// The site offers no more typhoons than this in a season.
constexpr int kMaxTyphoons = 40;

// A course map is a picture: a body that begins with a GIF, JPEG or PNG signature. Error pages
// answered with 200 are not.
bool isCourseMap(const QByteArray& body);

// "typ/typ_<i>.gif" on the typhoon-information site.
QString courseMapUrl(int i);

// The mirror folder "typ" in the program folder, and the files in it.
QString mirrorFolder();
QString mirrorMapPath(int i);
QString indexPagePath();

// The index page of k maps, line by line (each ends with CR LF in the file).
QStringList indexPageLines(int k);

} // namespace Annalor
