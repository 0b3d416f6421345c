/*
 * Runs the filler's preparation dialog, a single non-modal window whose one-second timer downloads
 * the music package, writes it as Sound.mp3 and then closes and starts the filler. open lends the
 * transfer control and owner through loan_, which the LoadOnce factory reads during load. Closing
 * makes LoadOnce forget the dialog, so the next open builds a fresh one. On a failure the timer
 * waits while the message box is open.
 */
#include "fillpr.h"

#include "startplugin.h"

#include "common/load_once.h"
#include "core/sites.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "common/wait.h"
#include "core/filenames.h"
#include "core/folders.h"
#include "platform/messagebox.h"

#include <QDebug>
#include <QGuiApplication>
#include <QLabel>
#include <QSaveFile>
#include <QScreen>

namespace Ombrix {

namespace {

// What the launch that loads the dialog lends it: the transfer control and the owner.
struct Loan {
    common::Inet* inet = nullptr;
    QWidget* parent = nullptr;
} loan_;

QLabel* makeLabel(QWidget* parent, const QString& text, int leftTwips, int topTwips) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->move(common::twipsToPixels(leftTwips), common::twipsToPixels(topTwips));
    label->adjustSize();
    return label;
}

} // namespace

bool SaveFillerMusic(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return false;
    const QString path = platform::files::resolve(platform::inProgramFolder(QStringLiteral("\\Sound.mp3")));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
    // write or a failed commit leaves any earlier Sound.mp3 as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning().noquote() << "filler music not saved:" << path << file.errorString();
        return false;
    }
    return true;
}

common::LoadOnce<fillpr>& fillpr::dialog() {
    // The factory reads loan_, so the dialog can be built only inside open, while loan_ holds a
    // control.
    static common::LoadOnce<fillpr> once([] { return new fillpr(*loan_.inet, loan_.parent); });
    return once;
}

fillpr* fillpr::open(common::Inet& inet, QWidget* parent) {
    if (fillpr* open = dialog().loaded()) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    loan_ = {&inet, parent};
    fillpr* loaded = dialog().load();
    // Reset at once, so the borrowed pointers are held only for this one construction.
    loan_ = {};
    loaded->show();
    return loaded;
}

fillpr* fillpr::instance() {
    return dialog().loaded();
}

fillpr::fillpr(common::Inet& inet, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      inet_(&inet) {
    setObjectName(QStringLiteral("fillpr"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Galewickを準備しています・・・"));
    setFixedSize(common::twipsToPixels(kWidthTwips), common::twipsToPixels(kHeightTwips));

    Label1 = makeLabel(this, QStringLiteral("Galewickを実行する準備をしています"), 240, 240);
    Label2 = makeLabel(this, QStringLiteral("しばらくお待ちください..."), 240, 720);

    // Centred on the owner's screen, or on the primary one when there is no owner. With neither,
    // the dialog keeps its default place.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Timer1.setInterval(kRetryMs);
    common::connectTick(&Timer1, this, &fillpr::Timer1_Timer);
    // Closed is unloaded: the next launch makes a new dialog, even before this one is deleted.
    connect(this, &QDialog::finished, this, [this] {
        Timer1.stop();
        dialog().forget(this);
    });
    Timer1.start();
}

void fillpr::Timer1_Timer() {
    if (!inet_) { // the control it borrowed has gone with its window
        unload();
        return;
    }
    // A music file: a package's size and time, not a text page's.
    const common::TransferResult result =
        inet_->fetch(common::sites::url(common::sites::Role::MakerWebSpace, QStringLiteral("inst/Sound.exe")),
                     common::TransferLimits::package());
    if (common::cancelRequested(this))
        return; // closed while it downloaded: nothing saved, nothing started
    if (!result.ok || result.body.isEmpty()) {
        qWarning().noquote() << "filler music not downloaded:"
                             << (result.ok ? QStringLiteral("empty body") : result.error);
        reportFailure();
        return;
    }
    if (!SaveFillerMusic(result.body)) {
        reportFailure();
        return;
    }
    unload();
    // The dialog is already closed before the filler starts, so a failed start only shows the
    // message and no retry follows.
    if (!StartPlugin(kFillerProgId))
        platform::messageBox(kCouldNotStart);
}

void fillpr::reportFailure() {
    Timer1.stop();
    // The message box runs its own event loop, during which the dialog can be closed and deleted;
    // the guard detects that.
    QPointer<fillpr> self(this);
    platform::messageBox(kCouldNotStart);
    // Restarts only if this very dialog is still the loaded one, not one reopened after a close.
    if (self && dialog().loaded() == self)
        self->Timer1.start();
}

void fillpr::unload() {
    Timer1.stop();
    close();
}

} // namespace Ombrix
