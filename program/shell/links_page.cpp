/*
 * Builds the links page: a plain heading and two clickable labels placed in twips. The labels are
 * styled as blue underlined links with a pointing-hand cursor, and their clicks call OpenJtwcPage
 * and OpenTyphoonListPage.
 */
#include "links_page.h"

#include "program/pagebase/entrance_widgets.h"
#include "launchers.h"

#include "common/windows.h"

namespace Ombrix {

using common::placeTwips;

LinksPage::LinksPage(QWidget* parent) : EntrancePage(parent) {
    auto* heading = new QLabel(QStringLiteral("以下は各台風関連リンクです"), this);
    placeTwips(heading, 360, 360, 6000, 300);
    Label37 = new ActiveLabel(QStringLiteral("米軍台風情報"), this);
    Label37->setToolTip(QStringLiteral("一番人気？"));
    placeTwips(Label37, 600, 840, 3000, 270);
    Label34 = new ActiveLabel(QStringLiteral("IMOC 台風情報"), this);
    placeTwips(Label34, 600, 1200, 3000, 270);
    for (ActiveLabel* link : {Label37, Label34}) {
        // Scoped to the label, so that its tooltip keeps the desktop's colours.
        link->setStyleSheet(QStringLiteral("Ombrix--ActiveLabel { color: blue; text-decoration: underline; }"));
        link->setCursor(Qt::PointingHandCursor);
    }
    // With the page as context, the connections end when the page is destroyed; the lambdas
    // capture nothing.
    connect(Label37, &ActiveLabel::clicked, this, [] { OpenJtwcPage(); });
    connect(Label34, &ActiveLabel::clicked, this, [] { OpenTyphoonListPage(); });
}

} // namespace Ombrix
