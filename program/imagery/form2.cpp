#include "form2.h"

#include "common/load_once.h"
#include "common/pictures.h"
#include "common/windows.h"
#include "platform/filedialog.h"
#include "platform/titlebar.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QScrollBar>
#include <algorithm>

namespace Ombrix {

using common::twipsToPixels;

namespace {

common::LoadOnce<Form2>& loader() {
    static common::LoadOnce<Form2> once;
    return once;
}

} // namespace

Form2Picture::Form2Picture(Form2& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setMouseTracking(true);
}

void Form2Picture::setPicture(const QImage& picture) {
    loaded = picture;
    drawn = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
    resize(picture.isNull() ? QSize(0, 0) : picture.size());
    update();
}

void Form2Picture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!drawn.isNull())
        p.drawImage(0, 0, drawn);
}

void Form2Picture::mousePressEvent(QMouseEvent*) {
    owner_.Picture1_MouseDown();
}

void Form2Picture::mouseReleaseEvent(QMouseEvent*) {
    owner_.Picture1_MouseUp();
}

void Form2Picture::mouseMoveEvent(QMouseEvent* event) {
    owner_.Picture1_MouseMove(event->position().toPoint());
}

Form2::Form2(QWidget* parent)
    : QMainWindow(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("標準サイズ"));
    setAttribute(Qt::WA_DeleteOnClose);

    QMenuBar* bar = menuBar();
    Print = bar->addAction(QStringLiteral("印刷(&P)"));
    connect(Print, &QAction::triggered, this, &Form2::Print_Click);
    pallette = bar->addMenu(QStringLiteral("パレット(&L)"));
    NoDraw = pallette->addAction(QStringLiteral("描かない"));
    red = pallette->addAction(QStringLiteral("赤"));
    blue = pallette->addAction(QStringLiteral("青"));
    for (QAction* item : {NoDraw, red, blue})
        item->setCheckable(true);
    NoDraw->setChecked(true);
    // The handlers keep the ticks themselves: a click on a ticked item leaves it ticked.
    connect(NoDraw, &QAction::triggered, this, [this] { NoDraw_Click(); });
    connect(red, &QAction::triggered, this, [this] { red_Click(); });
    connect(blue, &QAction::triggered, this, [this] { blue_Click(); });
    Save = bar->addAction(QStringLiteral("保存(&S)"));
    connect(Save, &QAction::triggered, this, &Form2::Save_Click);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    Picture1 = new Form2Picture(*this, client);
    Picture1->move(0, 0);
    Picture3 = new QLabel(client);
    Picture3->hide();
    HScroll1 = new QScrollBar(Qt::Horizontal, Picture3);
    HScroll1->setRange(0, 255);
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form2::HScroll1_Change);

    resize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    Timer1.setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, &Form2::Timer1_Timer);
    Timer1.start();
    Timer2.setInterval(1000);
    connect(&Timer2, &QTimer::timeout, this, &Form2::Timer2_Timer);
}

Form2::~Form2() {
    loader().forget(this);
}

void Form2::fit() {
    // The client area: the picture and the menu bar above it. A window fitted to no picture
    // would have no width, and a window that small is never mapped: an empty picture gets the
    // margins of the window's frame in its place, and the menu bar stays whole.
    const int menuHeight = menuBar()->sizeHint().height();
    if (Picture1->loaded.isNull()) {
        setFixedSize(std::max(twipsToPixels(kEmptyWidth), textRoom()), twipsToPixels(kEmptyHeight) + menuHeight);
        return;
    }
    setFixedSize(std::max(Picture1->width(), textRoom()), Picture1->height() + menuHeight);
}

int Form2::textRoom() const {
    // A small picture must not push "保存(&S)" behind the menu bar's overflow button nor cut
    // the caption in the title bar.
    return std::max(menuBar()->sizeHint().width(), platform::titleBarWidth(windowTitle(), font()));
}

void Form2::Timer1_Timer() {
    fit();
    Timer1.setInterval(0);
    Timer1.stop();
}

void Form2::Timer2_Timer() {
    fit();
}

void Form2::Picture1_MouseDown() {
    pen_ = true;
}

void Form2::Picture1_MouseUp() {
    pen_ = false;
}

void Form2::Picture1_MouseMove(const QPoint& position) {
    if (!pen_ || NoDraw->isChecked() || !penColour_.isValid() || Picture1->drawn.isNull())
        return;
    QPainter p(&Picture1->drawn);
    p.setPen(penColour_);
    p.setBrush(penColour_);
    const int r = twipsToPixels(kMarkRadius);
    p.drawEllipse(position, r, r);
    p.end();
    Picture1->update();
}

void Form2::NoDraw_Click() {
    if (NoDraw->isChecked() && !red->isChecked() && !blue->isChecked())
        return;
    NoDraw->setChecked(true);
    red->setChecked(false);
    blue->setChecked(false);
    penColour_ = QColor();
}

void Form2::red_Click() {
    red->setChecked(true);
    NoDraw->setChecked(false);
    blue->setChecked(false);
    penColour_ = QColor(255, 0, 0);
}

void Form2::blue_Click() {
    blue->setChecked(true);
    NoDraw->setChecked(false);
    red->setChecked(false);
    penColour_ = QColor(0, 0, 255);
}

void Form2::Print_Click() {
    std::unique_ptr<QPrinter> printer = printerSource_ ? printerSource_() : defaultPrinter();
    // No printer, or a job that fails, ends quietly: the window stays as it was.
    if (!printer || Picture1->loaded.isNull())
        return;
    printPicture(*printer, Picture1->loaded);
}

void Form2::Save_Click() {
    const std::optional<QString> name = platform::getSaveFileName(this, QStringLiteral("BMP File (*.bmp)|*.bmp|"));
    if (!name || name->isEmpty() || Picture1->drawn.isNull())
        return;
    // Whole or not at all; the name as typed, without an added extension.
    QSaveFile file(*name);
    if (!file.open(QIODevice::WriteOnly) || !Picture1->drawn.save(&file, "BMP"))
        return;
    file.commit();
}

void Form2::HScroll1_Change() {
    const QImage& first = Picture1->drawn;
    Picture3Image = QImage(first.size(), QImage::Format_RGB32);
    Picture3Image.fill(Qt::black);
    common::AlphaBlendPictures(Picture3Image, first, 0, 0, first.width(), first.height(), Picture2, 0, 0,
                               HScroll1->value());
    Picture3->setPixmap(QPixmap::fromImage(Picture3Image));
}

void Form2::closeEvent(QCloseEvent* event) {
    // The close box unloads the window with its picture and marks.
    loader().forget(this);
    event->accept();
}

Form2* form2() {
    return loader().load();
}

Form2* loadedForm2() {
    return loader().loaded();
}

} // namespace Ombrix
