#pragma once
// The window "台風進路予想図作成": forecast entries typed in, listed, drawn on the East Asia map
// as centre dots, range circles, day labels and a track, and saved or loaded as text.

#include <QList>
#include <QPoint>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QMouseEvent;

namespace common {
class ClickLabel;
}
namespace eastasia {
class MapPicture;
}

namespace Previnta {

class Previnta : public QWidget {
    Q_OBJECT
public:
    explicit Previnta(QWidget* parent = nullptr);
    ~Previnta() override;

    // The window while it is loaded; a fresh one after "閉じる".
    static Previnta* loaded();
    static Previnta* load();

    // Projects one entry, draws it and records its centre; false when the projection leaves
    // the 16-bit range, which ends the draw run.
    bool PlotForecastEntry(qint16 lonC, qint16 latC, qint16 lonR, qint16 latR);
    // One entry's marks, in twips; a failure here is reported and the run goes on.
    void DrawForecastMarker(qint16 x1, qint16 y1, qint16 x2, qint16 y2);

public Q_SLOTS:
    void Form_Load();
    void Image4_MouseDown(QMouseEvent* event);
    void Label21_Click();
    void Label15_Click();
    void Label16_Click();
    void Label26_Click();
    void Label18_Click();
    void Label27_Click();
    void Label28_Click();
    void Label24_Click();

private:
    void clearDrawing();

    common::ClickLabel* Image4;
    QLabel* Label6;
    QLabel* Label1;
    QLineEdit* Text1;
    QLabel* Label2;
    QLineEdit* Text2;
    QLabel* Label3;
    QLabel* Label5;
    QLineEdit* Text4;
    QLabel* Label4;
    QLineEdit* Text3;
    common::ClickLabel* Label21;
    common::ClickLabel* Label15;
    common::ClickLabel* Label28;
    common::ClickLabel* Label18;
    common::ClickLabel* Label27;
    common::ClickLabel* Label16;
    common::ClickLabel* Label26;
    common::ClickLabel* Label24;
    eastasia::MapPicture* Picture1;
    QListWidget* List1;

    qint16 drawn_ = 0;
    QList<QPoint> centres_;
};

} // namespace Previnta
