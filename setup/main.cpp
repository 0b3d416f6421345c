// Setup ("setup.exe"): takes no command line and always starts with its start page.
#include "pages.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    Setup::endWhenLastPageCloses();
    Setup::showPage(Setup::PageId::Start);
    return app.exec();
}
