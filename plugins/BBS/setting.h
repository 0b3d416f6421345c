#pragma once
// The style window: chooses the board style that the next start of the board uses.

#include <QWidget>

class QLabel;
class QRadioButton;

namespace common {
class LineLabel;
}

namespace BBS {

using ClickLabel = common::LineLabel;

class Setting : public QWidget {
    Q_OBJECT
public:
    explicit Setting(QWidget* parent = nullptr);

    void Form_Load();

    // The chosen value, "0" (new style) or "1" (classic).
    QString chosenStyle() const;

    ClickLabel* Image2;
    ClickLabel* Label4;
    ClickLabel* Image3;
    QLabel* Image58;
    QLabel* Label1;
    QLabel* Image4;
    QLabel* Label5;
    QRadioButton* Option1;
    QRadioButton* Option2;
    ClickLabel* Image39;
    ClickLabel* Label96;
    ClickLabel* Image1;
    ClickLabel* Label2;
    QLabel* Label3;

public Q_SLOTS:
    void Option1_Click();
    void Option2_Click();
    void Label96_Click(); // OK
    void Label2_Click();  // Cancel

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace BBS
