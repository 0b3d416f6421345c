#pragma once
// infrm: the usage survey, sent to the maker's server. Nothing in the program opens it.

#include <QWidget>

#include <array>

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace common {
class Inet;
}

namespace Ombrix {

class ActiveLabel;

class infrm : public QWidget {
    Q_OBJECT
public:
    explicit infrm(QWidget* parent = nullptr);

    // "送信": the answers go to the maker; "送信を完了しました" once the server took them.
    void Send_Click();

    std::array<QRadioButton*, 4> Option1{}; // where the user found the software
    std::array<QRadioButton*, 4> Option2{}; // what it is used for
    QLineEdit* Text1 = nullptr;             // the "その他" place
    QLineEdit* Text2 = nullptr;             // name
    QPlainTextEdit* Text3 = nullptr;        // comment
    ActiveLabel* Send = nullptr;            // "送信"
    common::Inet* Inet1 = nullptr;
};

} // namespace Ombrix
