#pragma once
// The plug-in's window "台風自動検出": runs the detection on "検出" and lets the user pick the
// typhoon to follow from the result list.

#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace common {
class ClickLabel;
class Inet;
} // namespace common

namespace Presaro {

class PickList;

class Ombrix : public QWidget {
    Q_OBJECT
public:
    explicit Ombrix(QWidget* parent = nullptr);
    ~Ombrix() override;

    // The window while it is loaded; a fresh one after "閉じる".
    static Ombrix* loaded();
    static Ombrix* load();

public Q_SLOTS:
    void Form_Load();
    void Command1_Click();
    void Label8_Click();
    void List3_Click();

private:
    void showStatus(const QString& text);

    common::ClickLabel* Command1;
    common::ClickLabel* Label8;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QListWidget* List1;
    QListWidget* List2;
    PickList* List3;
    QPlainTextEdit* Text1;
    common::Inet* Inet1;
};

} // namespace Presaro
