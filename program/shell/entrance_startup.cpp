// The entrance's staged start-up behind the splash epp, and its open and close effects.
#include "entrance.h"

#include "entrance_logic.h"
#include "entrance_pictures.h"
#include "program/pagebase/entrance_widgets.h"
#include "epp.h"
#include "settings_page.h"
#include "theme.h"
#include "typhoon_choice.h"
#include "program/imagery/cloud_animation_page.h"
#include "program/imagery/weather_images_page.h"
#include "program/services/bug_report_page.h"

#include "common/wait.h"
#include "common/pictures.h"
#include "core/settings.h"
#include "core/settings_keys.h"
#include "common/windows.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "core/filenames.h"
#include "core/folders.h"
#include "platform/versioninfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>

namespace Ombrix {

namespace keys = settings::keys;
using common::twipsToPixels;

namespace {

// The splash's column of stage pictures: the running stage stands one line (240 twips) lower.
class StageColumn : public QWidget {
public:
    explicit StageColumn(QWidget* splash) : QWidget(splash) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, splash->width(), twipsToPixels(5400));
        const QList<StartupStage>& stages = StartupStages();
        for (int i = 0; i < stages.size(); ++i) {
            auto* picture = new QLabel(this);
            picture->setPixmap(pictures::StagePicture(i, QSize(twipsToPixels(240), twipsToPixels(240))));
            auto* caption = new QLabel(QString::fromUtf8(stages[i].caption), this);
            caption->setTextFormat(Qt::PlainText);
            caption->setStyleSheet(QStringLiteral("color: white;"));
            pairs_.append(qMakePair(picture, caption));
            // The first stage runs at once, so its pair starts lowered.
            setTop(i, 360 + i * 480 + (i == 0 ? 240 : 0));
        }
        show();
    }

    void begin(int stage) {
        if (stage <= 0 || stage >= pairs_.size())
            return;
        setTop(stage - 1, top(stage - 1) - 240);
        setTop(stage, top(stage) + 240);
    }

private:
    int top(int i) const { return tops_.value(i); }
    void setTop(int i, int twips) {
        tops_[i] = twips;
        pairs_[i].first->setGeometry(twipsToPixels(240), twipsToPixels(twips), twipsToPixels(240), twipsToPixels(240));
        pairs_[i].second->setGeometry(twipsToPixels(600), twipsToPixels(twips), twipsToPixels(3000),
                                      twipsToPixels(240));
    }

    QList<QPair<QLabel*, QLabel*>> pairs_;
    QMap<int, int> tops_;
};

} // namespace

void entrance::Form_Load() {
    if (loading_ || started_)
        return;
    loading_ = true;
    started_ = true;
    // The pauses only let the splash's stages be read; unseen, they would freeze the program
    // for seconds with nothing on screen.
    paced_ = eppLoaded() && eppWindow()->isVisible();
    // Building the window took a while: the splash and the desktop get their turn first.
    yieldToEvents();
    epp* splash = eppWindow();
    eppStages_ = new StageColumn(splash);
    Timer9.start();

    // Prologue.
    bugReportPage->Combo2->clear();
    const QString url = settings::read(keys::ImageURL);
    if (!url.isEmpty())
        settingsPage->Text9->setText(url);
    for (int i = 1; i <= 8; ++i) {
        auto* copy = new QLabel(Label100[0]->text(), Label100[0]->parentWidget());
        copy->setTextFormat(Qt::PlainText);
        copy->setGeometry(Label100[i - 1]->geometry().translated(0, twipsToPixels(240)));
        copy->show();
        Label100.append(copy);
    }
    cloudAnimationPage->ShwFollowsAnimation = false;
    cloudAnimationPage->LoadImageCancelled = false;
    cloudAnimationPage->blendCounter = 0;
    settingsPage->setFile1Path(platform::programFolder());

    stageHeader();
    stageWeather();
    stageTyphoonList();
    stageSystem();
    stageInterface();
    stageSettings();
    stageComponents();
    stageTheme();
    if (!finalSteps())
        errorEnding();
    if (paced_ && platform::pacingFactor() > 0)
        showSplashNow();
    unloadEpp();

    loading_ = false;
    if (unloadRequested_)
        Unload();
}

// The start-up runs to its end whatever happens meanwhile: the accessor hands its window out.
// A close during it hides the window at once and takes effect when the start-up has left; from
// then on the start-up neither yields nor pauses.
void entrance::yieldToEvents() {
    (void)common::yieldAlive(this);
}

void entrance::stagePause(int milliseconds) {
    if (!paced_ || !pauseFor)
        return;
    // The pause is a wait that paints (common/wait.h): the splash shows each stage's text
    // while it lasts.
    pauseFor(milliseconds);
}

void entrance::showSplashNow() {
    if (!eppLoaded() || !eppWindow()->isVisible())
        return;
    eppWindow()->Label3->repaint();
    eppWindow()->ProgressBar1->repaint();
}

void entrance::splashStatus(const QString& status) {
    splashStatus_ = status;
    if (eppLoaded())
        eppWindow()->Label3->setText(status);
    Q_EMIT splashChanged(splashStatus_, splashProgress_);
}

void entrance::splashProgress(int value) {
    splashProgress_ = value;
    if (eppLoaded())
        eppWindow()->ProgressBar1->setValue(value);
    Q_EMIT splashChanged(splashStatus_, splashProgress_);
}

void entrance::beginStage(int stage) {
    if (auto* column = static_cast<StageColumn*>(eppStages_.data()))
        column->begin(stage);
    const StartupStage& s = StartupStages().at(stage);
    splashStatus(QString::fromUtf8(s.status));
    stagePause(500);
    splashProgress(s.progress);
}

QLabel* entrance::frontHeaderPicture() const {
    QLabel* front = nullptr;
    qsizetype frontIndex = -1;
    for (QLabel* header : headerPictures) {
        const qsizetype index = children().indexOf(header);
        if (index > frontIndex) {
            frontIndex = index;
            front = header;
        }
    }
    return front;
}

void entrance::stageHeader() {
    beginStage(0);
    const int front = HeaderPictureForHour(platform::clock().now().time().hour());
    for (int i = 0; i < 4; ++i)
        if (i != front)
            headerPictures[size_t(i)]->lower();
    headerPictures[size_t(front)]->raise();
    // The caption and the tabs stand on the header.
    Label39->raise();
}

void entrance::stageWeather() {
    beginStage(1);
    weatherImagesPage->WeatherFileNames = WeatherFileNames();
    switch (CheckSavedWeatherImageFiles(platform::inProgramFolder(QStringLiteral("\\weather")),
                                        [this] { yieldToEvents(); })) {
    case SavedImages::EmptyFile:
        weatherImagesPage->Label38->setText(QStringLiteral("画像が不正です"));
        break;
    case SavedImages::Complete:
        splashStatus(QStringLiteral("気象画像の取り込みを初期化しています..."));
        stagePause(500);
        splashProgress(20);
        weatherImagesPage->WeatherTilesLoaded = false;
        break;
    case SavedImages::Incomplete:
        break;
    }
}

void entrance::stageTyphoonList() {
    beginStage(2);
    Label65->setText(platform::clock().now().date().toString(QStringLiteral("yyyy年MM月dd日")));
    bool shown = false;
    if (platform::files::presentExact(platform::programFolder(), kTyphoonListFile)) {
        QFile file(platform::files::resolve(platform::inProgramFolder(QStringLiteral("\\") + kTyphoonListFile)));
        if (file.open(QIODevice::ReadOnly)) {
            QString text = platform::codepage::fromCp932(file.readAll());
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            Label69->setText(text);
            splashStatus(QStringLiteral("台風リストをフォーマットしています..."));
            stagePause(500);
            splashProgress(40);
            Label69->setText(Label69->text().remove(QStringLiteral("　第")));
            shown = true;
        }
    }
    if (!shown)
        Label69->setText(QStringLiteral("エラーが発生しました"));

    const int left = common::pixelsToTwips(Image1->width()) + 100;
    for (QFrame* page : std::as_const(Frame1))
        page->setGeometry(twipsToPixels(left), twipsToPixels(1450), twipsToPixels(kWidth - 1800),
                          height() - twipsToPixels(1750));
}

void entrance::stageSystem() {
    beginStage(3);
    const bool translucency = VersionAtLeast(systemVersion ? systemVersion() : QString(), kTranslucencyMinimumVersion);
    settingsPage->Check3->setEnabled(translucency);
    settingsPage->Option6->setEnabled(translucency);
    if (const std::optional<platform::VersionRecord> own = platform::readVersionRecord(ownProgramFile))
        Label5->setText(MainVersionLabel(*own));
}

void entrance::stageInterface() {
    beginStage(4);
    for (int k : kPages) {
        if (k == 0)
            continue;
        Frame1.value(k)->hide();
        yieldToEvents();
    }
    stagePause(500);
    splashProgress(70);
    cloudAnimationPage->ListCloudFrames([this] { yieldToEvents(); });
    settingsPage->Check6->setChecked(settings::isOn(keys::UpdateGet));
}

void entrance::stageSettings() {
    beginStage(5);
    SettingsPage& page = *settingsPage;
    page.Check7->setChecked(settings::isOn(keys::Clip));
    page.HScroll1->setValue(SliderValueForSetting(settings::read(keys::T)));
    page.Label12->setText(settings::read(keys::UpdateTime));
    if (page.Label12->text() == QLatin1String("3"))
        page.Option2->setChecked(true);
    if (page.Label12->text() == QLatin1String("1"))
        page.Option1->setChecked(true);
    page.Check4->setChecked(settings::isOn(keys::Memory));
    page.Label13->setText(settings::read(keys::ImageData));
    page.Check12->setChecked(settings::isOn(keys::Filler));
    if (page.Label13->text() == QLatin1String("1"))
        page.Option3->setChecked(true);
    if (page.Label13->text() == QLatin1String("2"))
        page.Option4->setChecked(true);
}

void entrance::stageComponents() {
    if (auto* column = static_cast<StageColumn*>(eppStages_.data()))
        column->begin(6);
    splashProgress(StartupStages().at(6).progress);
    List5.clear();
    for (int i = 0; i < List4.size(); ++i) {
        splashStatus(QString::fromUtf8(StartupStages().at(6).status));
        stagePause(500);
        // One slot per component, so that List5's readers pair versions with components.
        const QString version = ComponentVersion(platform::inProgramFolder(QStringLiteral("\\") + List4[i]));
        List5.append(version);
        Label100[i]->setText(ComponentLabel(List6.value(i), version));
    }
}

void entrance::stageTheme() {
    beginStage(7);
    ThemeTargets targets;
    auto into = [](QLabel* label) {
        return [label](const QImage& image) { label->setPixmap(QPixmap::fromImage(image)); };
    };
    targets.titleStrip = into(L3);
    targets.leftBar = into(Image22);
    targets.tabBar = into(Image62);
    targets.closePicture = into(Image60);
    targets.minimisePicture = into(Image65);
    targets.themeSwitch = [this](bool on) { settingsPage->Check8->setChecked(on); };
    targets.unstoredThemeFile = [this] { return settingsPage->unstoredSkin(); };
    targets.pause = [this](int milliseconds) { stagePause(milliseconds); };
    const ThemeOutcome outcome = ApplyTheme(targets, [this](const QString& status) { splashStatus(status); });
    Label21->setText(outcome.scriptStatus);
}

bool entrance::finalSteps() {
    // Each step runs on its own: a failure is remembered for the error ending, and the steps
    // after it still take up their settings.
    bool ok = true;
    if (!TyphoonNumberValue(settings::typhoonNumber()))
        ok = false;
    SettingsPage& page = *settingsPage;
    page.Check1->setChecked(settings::isOn(keys::PictureData));
    if (settings::isOn(keys::FBGME)) {
        for (QWidget* w : std::initializer_list<QWidget*>{page.Label106, page.Text1, page.File1})
            w->setEnabled(true);
        page.Check13->setChecked(true);
        page.Text1->setText(settings::read(keys::FBGM, 1000));
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{page.Label106, page.Text1, page.File1})
            w->setEnabled(false);
        page.Check13->setChecked(false);
    }
    Check10->setChecked(settings::isOn(keys::Tr));
    if (ok && !page.SelectCurrentTyphoon())
        ok = false;
    if (settings::isOn(keys::Defrag))
        ok = false;

    effectMode = WholeNumberOr(settings::read(keys::Effect), 0);
    switch (effectMode) {
    case 0:
        page.Option5->setChecked(true);
        break;
    case 1:
        applyOpacity(page.HScroll1->value());
        page.Option6->setChecked(true);
        firstPaintDone = false;
        break;
    case 2:
        page.Option7->setChecked(true);
        splashStatus(QStringLiteral("完了"));
        // The zoom opens from the centre of the screen.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        break;
    default:
        break;
    }
    return ok;
}

void entrance::errorEnding() {
    splashProgress(100);
    splashStatus(QStringLiteral("エラーを処理中です..."));
    stagePause(500);
    if (settingsPage->Combo1->count() > 0)
        settingsPage->Combo1->setCurrentIndex(0);
}

void entrance::applyOpacity(int value) {
    opacity_ = std::clamp(value, 0, 255);
    setWindowOpacity(opacity_ / 255.0);
}

void entrance::fade(int from, int to) {
    for (int value : FadeSteps(from, to)) {
        applyOpacity(value);
        // Each step has to reach the screen before the next one.
        if (isVisible() && !common::yieldAlive(this, QEventLoop::ExcludeUserInputEvents))
            return; // closed meanwhile: it goes once the fade has left
        platform::pause(10);
    }
}

void entrance::Form_Paint() {
    effectMode = WholeNumberOr(settings::read(keys::Effect), 0);
    if (effectMode != 1 || firstPaintDone)
        return;
    firstPaintDone = true;
    // The fade ends fully opaque: the translucency box starts unchecked at every load, so the
    // slider's value is not what the user sees now.
    fade(0, 255);
}

void entrance::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Only a pending fade needs the open effect; it runs after the paint, not inside it.
    // effectMode follows the stored effect (read at start-up, written by its options), so a
    // window with the translucency on but no fade reads no file at every paint.
    if (firstPaintDone || paintQueued_ || loading_ || effectMode != 1)
        return;
    paintQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        paintQueued_ = false;
        Form_Paint();
    });
}

void entrance::Form_Unload() {
    if (QLabel* tray = trayNumberLabel())
        tray->setText(settings::typhoonNumber());
    // The zoom into the tray (effect 2) has no counterpart on this desktop.
    if (effectMode == 1)
        fade(opacity_, 0);
}

} // namespace Ombrix
