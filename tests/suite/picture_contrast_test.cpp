// The pictures made here under the texts laid over them, in the texts' own colours: the entrance's
// left bars (the built-in one, the themes' and the sample script's, the arrow at each launcher
// too) and the ticker's backgrounds (the built-in one and the themes'). Every text keeps a
// contrast ratio of at least 3:1 against the average colour of the picture under it.

#include "tests/program/entrance/entrance_fixture.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/text_fit.h"

#include "plugins/BBS/ticklume.h"
#include "plugins/BBS/ui_parts.h"
#include "program/pagebase/entrance_widgets.h"
#include "program/shell/entrance.h"
#include "program/shell/entrance_pictures.h"

#include "platform/testing/clock.h"
#include "platform/testing/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

struct Picture {
    const char* name;
    QString file; // under the assets folder; empty for the built-in picture
};

std::string pictureName(const ::testing::TestParamInfo<Picture>& info) {
    return std::string(info.param.name);
}

QImage assetPicture(const QString& file) {
    return QImage(QStringLiteral(OMBRIX_SOURCE_DIR "/assets/") + file);
}

const Picture kPictures[] = {
    {"BuiltIn", QString()},
    {"Storm", QStringLiteral("Skin/台風19号/LeftBar.jpg")},
    {"Simple", QStringLiteral("Skin/Simple/LeftBar.jpg")},
    {"ScriptMorning", QStringLiteral("Script/Morning.jpg")},
    {"ScriptDay", QStringLiteral("Script/Day.jpg")},
    {"ScriptEvening", QStringLiteral("Script/Evening.jpg")},
    {"ScriptNight", QStringLiteral("Script/Night.jpg")},
};

class LeftBarContrast : public entrance_testing::EntranceTest, public ::testing::WithParamInterface<Picture> {};

// The contrast of a visible text over a picture that `holder` stretches over its area, as
// "text at x,y: ratio" where it is below 3; both lie in one window.
QString lowContrast(QWidget* child, QWidget* holder, const QImage& picture) {
    QWidget* window = holder->window();
    const QRect area(holder->mapTo(window, QPoint(0, 0)), holder->size());
    if (child == holder || !child->isVisibleTo(window) ||
        !area.intersects(QRect(child->mapTo(window, QPoint(0, 0)), child->size())))
        return {};
    child->ensurePolished();
    const QRect ink = testing_support::textInkRect(child);
    if (ink.isEmpty())
        return {};
    const QRect over = QRect(child->mapTo(window, ink.topLeft()), ink.size()) & area;
    const QRect scaled((over.left() - area.left()) * picture.width() / area.width(),
                       (over.top() - area.top()) * picture.height() / area.height(),
                       std::max(1, over.width() * picture.width() / area.width()),
                       std::max(1, over.height() * picture.height() / area.height()));
    const QColor text = child->palette().color(child->foregroundRole());
    // A text with a ground of its own does not stand on the picture.
    const QColor ground = child->autoFillBackground() ? child->palette().color(child->backgroundRole())
                                                      : testing_support::averageColour(picture, scaled);
    const double ratio = testing_support::contrastRatio(text, ground);
    if (ratio >= 3.0)
        return {};
    return QStringLiteral("\"%1\" at %2,%3: %4:1")
        .arg(child->property("text").toString())
        .arg(child->x())
        .arg(child->y())
        .arg(ratio, 0, 'f', 2);
}

QStringList lowContrasts(QWidget* window, QWidget* holder, const QImage& picture) {
    QStringList faults;
    for (QWidget* child : window->findChildren<QWidget*>())
        if (const QString fault = lowContrast(child, holder, picture); !fault.isEmpty())
            faults << fault;
    return faults;
}

TEST_P(LeftBarContrast, EveryLeftBarTextReadsOnThePicture) {
    load();
    window->Label65->setText(QStringLiteral("2003年08月01日"));
    window->Label69->setText(QStringLiteral("台風 19 号 発生\n台風 20 号\n台風 21 号 消滅"));
    window->Label21->setText(QStringLiteral("スクリプトエラー"));
    const QImage bar = GetParam().file.isEmpty() ? Ombrix::pictures::LeftBar(window->Image22->size()).toImage()
                                                 : assetPicture(GetParam().file);
    ASSERT_FALSE(bar.isNull());
    QStringList faults = lowContrasts(window, window->Image22, bar);
    // The arrow follows the pointer down the launchers.
    for (Ombrix::ActiveLabel* launcher :
         {window->Label94, window->Label16, window->Label30, window->Label32, window->Label43, window->Label47}) {
        window->Label103->move(window->Label103->x(), launcher->y());
        if (const QString fault = lowContrast(window->Label103, window->Image22, bar); !fault.isEmpty())
            faults << fault;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pictures, LeftBarContrast, ::testing::ValuesIn(kPictures), pictureName);

const Picture kBoards[] = {
    {"BuiltIn", QString()},
    {"Storm", QStringLiteral("Skin/台風19号/BBSBG.jpg")},
    {"Simple", QStringLiteral("Skin/Simple/BBSBG.jpg")},
};

class BoardContrast : public ::testing::TestWithParam<Picture> {
protected:
    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::RecordingMessageBox> messages;
};

TEST_P(BoardContrast, TheTickersMenuAndLineReadOnTheBackground) {
    ASSERT_TRUE(folder.isValid());
    BBS::Ticklume board;
    // The menu open, as its labels are when the user reads them.
    board.Label7->show();
    board.Label9->show();
    const QImage picture =
        GetParam().file.isEmpty() ? BBS::pictures::boardBackground().toImage() : assetPicture(GetParam().file);
    ASSERT_FALSE(picture.isNull());
    const QStringList faults = lowContrasts(&board, board.Image1, picture);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pictures, BoardContrast, ::testing::ValuesIn(kBoards), pictureName);

} // namespace
