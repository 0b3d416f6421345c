/*
 * Builds a fixed-size survey dialog with two four-choice radio groups, a free-text "その他" field, a
 * name field prefilled with 名無し and a comment box, all placed in twips that are converted to
 * pixels. Pressing the send label reads the checked caption of each group and the three texts. It
 * joins them into one survey string through SurveyText and refuses that string when Sendable finds
 * a character the code page cannot hold. Otherwise it fetches SurveyUrl of the string through the
 * dialog's own Inet and reports failure or completion in a message box.
 */
#include "infrm.h"

#include "sendable.h"
#include "web_board.h"

#include "core/transfer.h"
#include "common/windows.h"
#include "platform/messagebox.h"
#include "program/pagebase/entrance_widgets.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace Ombrix {

namespace {

using common::placeTwips;

// Only the top-left corner is placed; adjustSize gives the label the width and height of its
// caption.
QLabel* text(const QString& caption, QWidget* parent, int left, int top) {
    auto* label = new QLabel(caption, parent);
    label->adjustSize();
    label->move(common::twipsToPixels(left), common::twipsToPixels(top));
    return label;
}

// Returns the caption of the first checked button, or an empty string when none is checked; the
// group is exclusive and the constructor checks the first button, so one caption is normally
// found.
QString selectedCaption(const std::array<QRadioButton*, 4>& options) {
    for (QRadioButton* option : options)
        if (option->isChecked())
            return option->text();
    return {};
}

} // namespace

infrm::infrm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("infrm"));
    setWindowTitle(QStringLiteral("調査フォーム"));
    // 6240 by 8460 twips, converted once; every position below uses the same twip coordinates.
    setFixedSize(common::twipsToPixels(6240), common::twipsToPixels(8460));

    QLabel* heading = text(QStringLiteral("Vortessa利用調査にご協力下さい"), this, 240, 120);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->adjustSize(); // sized in its bold face, or its last character is cut
    text(QStringLiteral("この調査は必ずではありません"), this, 240, 420);
    text(QStringLiteral("ご協力頂ける方、お願いします"), this, 240, 660);

    text(QStringLiteral("どこでこのソフトウェアの存在にお気づきになりましたか？"), this, 240, 1020);
    const QStringList captions1{QStringLiteral("ホームページで"), QStringLiteral("お天気ちゃんねるで"),
                                QStringLiteral("検索してたら偶然"), QStringLiteral("その他")};
    auto* group1 = new QButtonGroup(this);
    // Each option sits 300 twips below the previous one, giving rows at 1320, 1620, 1920 and 2220,
    // above the caption at 2580.
    for (int i = 0; i < 4; ++i) {
        Option1[i] = new QRadioButton(captions1[i], this);
        placeTwips(Option1[i], 360, 1320 + i * 300, 3600, 285);
        group1->addButton(Option1[i]);
    }
    // A default answer is checked, so the group yields a caption even when the user never touches
    // it.
    Option1[0]->setChecked(true);
    text(QStringLiteral("その他の場合はよろしければどこか入力して下さい"), this, 360, 2580);
    Text1 = new QLineEdit(this);
    placeTwips(Text1, 360, 2840, 5400, 315);

    text(QStringLiteral("ご利用目的は主になんでしょうか？"), this, 240, 3300);
    const QStringList captions2{QStringLiteral("天気情報を収集のため"), QStringLiteral("防災"),
                                QStringLiteral("台風情報"), QStringLiteral("趣味で")};
    auto* group2 = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        Option2[i] = new QRadioButton(captions2[i], this);
        placeTwips(Option2[i], 360, 3600 + i * 300, 3600, 285);
        group2->addButton(Option2[i]);
    }
    Option2[0]->setChecked(true);

    // Wider than the window in one line: two lines, and the fields below move down by one.
    QLabel* name =
        text(QStringLiteral("ユーザ名 ハンドルネームでも結構です 空白の場合は名無しさんとなります"), this, 240, 4860);
    // The room is the window width minus the label's left edge and a 240-twip right margin;
    // heightForWidth then gives the wrapped height at that width.
    const int room = width() - name->x() - common::twipsToPixels(240);
    name->setWordWrap(true);
    name->resize(room, name->heightForWidth(room));
    // Prefilled, so an untouched field gives 名無し.
    Text2 = new QLineEdit(QStringLiteral("名無し"), this);
    placeTwips(Text2, 360, 5420, 3000, 315);
    text(QStringLiteral("その他、何かあればお願いします"), this, 240, 5880);
    Text3 = new QPlainTextEdit(this);
    placeTwips(Text3, 360, 6140, 5400, 1380);

    Send = new ActiveLabel(QStringLiteral("送信"), this);
    Send->setAlignment(Qt::AlignCenter);
    Send->setStyleSheet(QStringLiteral("background: #dfe7f5; border: 1px solid #7f93b8;"));
    placeTwips(Send, 4560, 7680, 1200, 360);
    connect(Send, &ActiveLabel::clicked, this, &infrm::Send_Click);

    Inet1 = new common::Inet(this);
}

// The controls are read at the moment of the click, and the dialog stays open with its answers
// whatever the outcome, so the user can send again.
void infrm::Send_Click() {
    const QString survey = SurveyText(selectedCaption(Option1), Text1->text(), selectedCaption(Option2), Text2->text(),
                                      Text3->toPlainText());
    // The check runs before any network call, so a refused text sends nothing.
    if (!Sendable({survey})) {
        platform::messageBox(kNotSendable);
        return;
    }
    // fetch returns the finished result; only its ok flag is read and the reply body is ignored.
    if (!Inet1->fetch(SurveyUrl(survey)).ok) {
        platform::messageBox(QStringLiteral("エラーが発生しました"), platform::MsgIcon::Warning);
        return;
    }
    platform::messageBox(QStringLiteral("送信を完了しました"));
}

} // namespace Ombrix
