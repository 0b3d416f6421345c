// update.exe: the splash, then Form1 until the package is started or nothing is to be done.
#include "Update/form1.h"

#include "platform/qttexts.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Update"));
    // Qt's own dialogs and buttons speak Japanese, as the rest of the suite.
    platform::loadQtJapaneseTexts();
    Update::Form1 form;
    Update::Splash splash(form);
    splash.show();
    return app.exec();
}
