// The left-bar pictures made here (the built-in one, the themes' and the sample script's) under
// the entrance's left-bar texts in their own colours: every text keeps a contrast ratio of at
// least 3:1 against the average colour of the picture under it, the arrow at each launcher too.

#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/text_fit.h"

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

struct LeftBarPicture {
    const char* name;
    QString file; // under the assets folder; empty for the built-in picture
};

const LeftBarPicture kPictures[] = {
    {"BuiltIn", QString()},
    {"Storm", QStringLiteral("Skin/台風19号/LeftBar.jpg")},
    {"Simple", QStringLiteral("Skin/Simple/LeftBar.jpg")},
    {"ScriptMorning", QStringLiteral("Script/Morning.jpg")},
    {"ScriptDay", QStringLiteral("Script/Day.jpg")},
    {"ScriptEvening", QStringLiteral("Script/Evening.jpg")},
    {"ScriptNight", QStringLiteral("Script/Night.jpg")},
};

class LeftBarContrast : public ::testing::TestWithParam<LeftBarPicture> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        clock.set(QDateTime(QDate(2003, 8, 1), QTime(12, 0, 0)));
        Ombrix::setTrayNumberLabel(&trayNumber);
    }
    void TearDown() override {
        delete window.data();
        Ombrix::unloadEntrance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Ombrix::setTrayNumberLabel(nullptr);
    }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::ManualClock> clock;
    testing_support::Installed<platform::RecordingMessageBox> messages;
    QLabel trayNumber;
    QPointer<Ombrix::entrance> window;
};

// The contrast of a visible text over the left bar, as "name: ratio" where it is below 3.
QString lowContrast(QWidget* child, Ombrix::entrance& w, const QImage& bar) {
    const QRect barArea = w.Image22->geometry();
    if (child == w.Image22 || !child->isVisibleTo(&w) || !barArea.intersects(child->geometry()))
        return {};
    child->ensurePolished();
    const QRect ink = testing_support::textInkRect(child);
    if (ink.isEmpty())
        return {};
    // The part of the text on the bar, in the picture's own pixels (the bar stretches it).
    const QRect onBar = QRect(child->mapTo(&w, ink.topLeft()), ink.size()) & barArea;
    const QRect scaled((onBar.left() - barArea.left()) * bar.width() / barArea.width(),
                       (onBar.top() - barArea.top()) * bar.height() / barArea.height(),
                       std::max(1, onBar.width() * bar.width() / barArea.width()),
                       std::max(1, onBar.height() * bar.height() / barArea.height()));
    const QColor text = child->palette().color(child->foregroundRole());
    const double ratio = testing_support::contrastRatio(text, testing_support::averageColour(bar, scaled));
    if (ratio >= 3.0)
        return {};
    return QStringLiteral("\"%1\" at %2,%3: %4:1")
        .arg(child->property("text").toString())
        .arg(child->x())
        .arg(child->y())
        .arg(ratio, 0, 'f', 2);
}

TEST_P(LeftBarContrast, EveryLeftBarTextReadsOnThePicture) {
    window = new Ombrix::entrance;
    window->systemVersion = [] { return QStringLiteral("6.1.0"); };
    window->Form_Load();
    window->Label65->setText(QStringLiteral("2003年08月01日"));
    window->Label69->setText(QStringLiteral("台風 19 号 発生\n台風 20 号\n台風 21 号 消滅"));
    window->Label21->setText(QStringLiteral("スクリプトエラー"));
    const QImage bar = GetParam().file.isEmpty()
                           ? Ombrix::pictures::LeftBar(window->Image22->size()).toImage()
                           : QImage(QStringLiteral(OMBRIX_SOURCE_DIR "/assets/") + GetParam().file);
    ASSERT_FALSE(bar.isNull());
    QStringList faults;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (const QString fault = lowContrast(child, *window, bar); !fault.isEmpty())
            faults << fault;
    // The arrow follows the pointer down the launchers.
    for (Ombrix::ActiveLabel* launcher :
         {window->Label94, window->Label16, window->Label30, window->Label32, window->Label43, window->Label47}) {
        window->Label103->move(window->Label103->x(), launcher->y());
        if (const QString fault = lowContrast(window->Label103, *window, bar); !fault.isEmpty())
            faults << fault;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pictures, LeftBarContrast, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<LeftBarPicture>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
