// ombrix-stage-typhoons FOLDER: writes the typhoon list "Ombrixlist.lst" into FOLDER from the
// typhoon-information site, as an install does, so that a staged program folder starts with
// the current typhoons. Sites.ini in FOLDER applies. The exit status is 1 when the site's list
// page could not be had (nothing is written then) or the list could not be written.
#include "detection/detection.h"

#include "core/transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 1) {
        std::fputs("usage: ombrix-stage-typhoons FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QDir(arguments.first()).absolutePath();
    qputenv("OMBRIX_PROGRAM_FOLDER", QFile::encodeName(folder));

    common::Inet inet;
    const QString listPage = inet.OpenURL(Presaro::typhoonListUrl());
    if (listPage.isEmpty()) {
        std::fputs("ombrix-stage-typhoons: the typhoon list page could not be fetched\n", stderr);
        return 1;
    }
    const Presaro::Detection detection = Presaro::detect(
        listPage, [&inet](const QString& number) { return inet.OpenURL(Presaro::typhoonPageUrl(number)); });
    if (!Presaro::writeTyphoonList(folder, detection.listFileLines())) {
        std::fputs("ombrix-stage-typhoons: the typhoon list could not be written\n", stderr);
        return 1;
    }
    return 0;
}
