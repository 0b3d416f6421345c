// Setup ("setup.exe"): takes no command line and always starts with its start page.
#include "pages.h"

#include "platform/qttexts.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    Setup::endWhenLastPageCloses();
    // Qt's own dialogs and buttons speak Japanese, as the rest of the suite.
    platform::loadQtJapaneseTexts();
    Setup::showPage(Setup::PageId::Start);
    return app.exec();
}
