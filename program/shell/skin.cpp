/*
 * Lets the user pick a theme file and register a theme script, writing each choice to its settings
 * key at once. The constructor lays out the controls in twips and calls Form_Load, which fills
 * File1 with the theme files found. Command1 stores the selected theme, Command2 checks a chosen
 * script before storing it, and Command3 writes an empty script value. A refused write shows a
 * warning box through storeScriptOrTheme, and the controls then return to what is stored. ShowSkin
 * loads the dialog through a LoadOnce and brings it to the front.
 */
#include "program/shell/skin.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QtMath>

#include "common/load_once.h"
#include "core/settings_keys.h"
#include "common/windows.h"
#include "platform/filedialog.h"
#include "core/folders.h"
#include "platform/messagebox.h"
#include "program/shell/theme.h"

namespace Ombrix {

namespace {

const QString kScriptFilter = QStringLiteral("テーマスクリプト (*.tsc)|*.tsc|");
const QString kScriptAccepted = QStringLiteral("このスクリプトは利用できます 登録されました");
const QString kScriptRefused = QStringLiteral("このスクリプトは無効です 登録されませんでした");

// A deep-sea gradient with a faint storm spiral, drawn rather than shipped as a file.
QPixmap backgroundPicture(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0.0, QColor(12, 32, 72));
    sky.setColorAt(1.0, QColor(40, 96, 150));
    painter.fillRect(image.rect(), sky);
    QPainterPath spiral;
    const QPointF centre(size.width() * 0.78, size.height() * 0.22);
    // With angle = step·π/45, the 361 points run through 8π, which is four turns, while the radius
    // grows from 2 to 2 + 360·0.42 = 153.2 pixels.
    for (int step = 0; step <= 360; ++step) {
        const double angle = step * M_PI / 45.0;
        const double radius = 2.0 + step * 0.42;
        const QPointF point = centre + QPointF(radius * qCos(angle), radius * qSin(angle));
        step == 0 ? spiral.moveTo(point) : spiral.lineTo(point);
    }
    // An alpha of 40 out of 255 keeps the six-pixel stroke faint against the gradient.
    painter.setPen(QPen(QColor(255, 255, 255, 40), 6));
    painter.drawPath(spiral);
    return QPixmap::fromImage(image);
}

QLabel* whiteLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

} // namespace

Skin::Skin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Skin"));
    setWindowTitle(QStringLiteral("テーマの変更"));
    // A fixed dialog kept out of the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // At 96 dots per inch, 15 twips make a pixel, so the dialog is 290 by 285 pixels.
    setFixedSize(common::twipsToPixels(4350), common::twipsToPixels(4275));

    // Created first, the background sits below every later sibling, so the other controls paint
    // over it.
    Image1 = new QLabel(this);
    Image1->setGeometry(rect());
    Image1->setPixmap(backgroundPicture(size()));

    Label1 = whiteLabel(QStringLiteral("Change Theme"), this);
    common::placeTwips(Label1, 120, 120, 4080, 420);
    QFont heading = Label1->font();
    heading.setPointSize(14);
    heading.setBold(true);
    Label1->setFont(heading);

    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    common::placeTwips(File1, 120, 600, 4080, 1650);

    Command1 = new QPushButton(QStringLiteral("適用"), this);
    common::placeTwips(Command1, 3000, 2340, 1200, 375);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true); // filled by the dialog; typing here would register nothing
    common::placeTwips(Text1, 120, 2820, 4080, 330);

    Label2 = whiteLabel(QStringLiteral("スクリプト検査"), this);
    common::placeTwips(Label2, 120, 3210, 4080, 300);

    // Holds the lines of the chosen script and is never shown.
    List1 = new QListWidget(this);
    List1->hide();

    Command2 = new QPushButton(QStringLiteral("スクリプト指定"), this);
    common::placeTwips(Command2, 120, 3600, 1980, 375);
    Command3 = new QPushButton(QStringLiteral("クリアー"), this);
    common::placeTwips(Command3, 2220, 3600, 1980, 375);

    connect(Command1, &QPushButton::clicked, this, &Skin::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Skin::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Skin::Command3_Click);

    Form_Load();
}

namespace {

// A choice of theme or script that cannot be stored (text CP932 cannot hold, a read-only folder)
// is reported, not dropped.
bool storeScriptOrTheme(const settings::Key& key, const QString& value) {
    if (settings::write(key, value))
        return true;
    platform::messageBox(QStringLiteral("設定を保存できませんでした"), platform::MsgIcon::Warning);
    return false;
}

} // namespace

void Skin::Form_Load() {
    File1->clear();
    QDir folder(platform::inProgramFolder(QStringLiteral("\\Skin")));
    // The pattern matches as on the original file system, without regard to case.
    folder.setNameFilters({QStringLiteral("*.tme")});
    // Hidden files count too, and the sort ignores case, so "a.tme" comes before "B.tme".
    folder.setFilter(QDir::Files | QDir::Hidden);
    folder.setSorting(QDir::Name | QDir::IgnoreCase);
    File1->addItems(folder.entryList());
}

void Skin::Command1_Click() {
    const QListWidgetItem* item = File1->currentItem();
    // A current item that is not selected applies nothing, so Enter alone on a cleared list does
    // no harm.
    if (!item || !item->isSelected())
        return;
    if (!storeScriptOrTheme(settings::keys::Skin,
                            platform::inProgramFolder(QStringLiteral("\\Skin\\") + item->text()))) {
        // The list shows the theme that stays in use.
        const QString current = settings::read(settings::keys::Skin);
        // Only the file name is matched. For example, a stored path "…\Skin\Blue.tme" gives
        // "Blue.tme", and Qt's fixed-string match finds it without regard to case.
        const QList<QListWidgetItem*> same =
            File1->findItems(current.section(QLatin1Char('\\'), -1), Qt::MatchFixedString);
        File1->setCurrentItem(same.isEmpty() ? nullptr : same.first());
        // With no match, the current item and the selection are both cleared, so no theme looks
        // chosen.
        if (same.isEmpty())
            File1->clearSelection();
    }
}

void Skin::Command2_Click() {
    const std::optional<QString> chosen =
        platform::getOpenFileName(this, kScriptFilter, platform::inProgramFolder(QStringLiteral("\\Script")));
    if (!chosen)
        return;
    // The path is shown before the read, so it stays visible even when the check ends early.
    Text1->setText(*chosen);
    // The previous script's lines are cleared first, and they stay cleared if this file cannot be
    // read.
    List1->clear();
    const std::optional<QStringList> lines = ReadThemeScriptLines(*chosen);
    // A file that cannot be read ends the check silently, as a cancelled dialog does.
    if (!lines)
        return;
    List1->addItems(*lines);
    Label2->setText(QStringLiteral("スクリプトを検査しています・・・"));
    if (!IsRegistrableScript(ParseThemeScript(*lines))) {
        Label2->setText(kScriptRefused);
        return;
    }
    const bool written = storeScriptOrTheme(settings::keys::Script, Text1->text());
    // A valid script that cannot be stored is still reported as refused, after
    // storeScriptOrTheme's warning box.
    Label2->setText(written ? kScriptAccepted : kScriptRefused);
}

void Skin::Command3_Click() {
    // The result is not checked, because the warning box already tells the user of a failure.
    storeScriptOrTheme(settings::keys::Script, QString());
}

Skin* ShowSkin(QWidget* owner) {
    // The call that loads the chooser lends it its owner.
    static QWidget* lentOwner = nullptr;
    static common::LoadOnce<Skin> chooser([] {
        auto* window = new Skin(lentOwner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    // The owner only matters if this call creates the window. Resetting it to null afterwards
    // means a stale pointer is never left in the static.
    lentOwner = owner;
    Skin* loaded = chooser.load();
    lentOwner = nullptr;
    loaded->show();
    loaded->raise();
    loaded->activateWindow();
    return loaded;
}

} // namespace Ombrix
