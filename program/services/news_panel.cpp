/*
 * Shows a heading, a "情報を受信する" label and a scrolling text box. A click on the label downloads
 * Vortessa.txt from the maker's web space through the Inet that the panel only references. The
 * text is then shown decoded from CP932 with CR LF line ends.
 */
#include "news_panel.h"

#include "core/sites.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "core/codepage.h"
#include "program/services/versions.h"
#include "program/pagebase/entrance_widgets.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace Ombrix {

NewsPanel::NewsPanel(common::Inet& inet, QWidget* parent) : QFrame(parent), inet_(inet) {
    auto* heading = new QLabel(QStringLiteral("Vortessa 最新情報"), this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; color: #1b3f8b;"));
    common::placeTwips(heading, 0, 0, 3000, 270);
    Label27 = new ActiveLabel(QStringLiteral("情報を受信する"), this);
    common::placeTwips(Label27, 6000, 0, 2400, 270);
    Text15 = new QPlainTextEdit(this);
    Text15->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    common::placeTwips(Text15, 0, 360, 8640, 3000);
    connect(Label27, &ActiveLabel::clicked, this, &NewsPanel::Label27_Click);
}

void NewsPanel::Label27_Click() {
    // Disabled while the download runs so a second click cannot start another; it is enabled again
    // after both success and failure.
    Label27->setEnabled(false);
    const common::TransferResult news =
        inet_.fetch(common::sites::url(common::sites::Role::MakerWebSpace, QStringLiteral("Vortessa.txt")));
    // A failed download shows its failure rather than an empty box that looks like no news.
    Text15->setPlainText(news.ok ? WithCrLf(platform::codepage::fromCp932(news.body))
                                 : QStringLiteral("エラーが発生しました"));
    Label27->setEnabled(true);
}

} // namespace Ombrix
