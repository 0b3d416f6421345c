#pragma once
// The news of the maker's web space on the entrance's first page.

#include <QFrame>

class QPlainTextEdit;

namespace common {
class Inet;
}

namespace Ombrix {

class ActiveLabel;

class NewsPanel : public QFrame {
public:
    explicit NewsPanel(common::Inet& inet, QWidget* parent = nullptr);

    void Label27_Click();

    ActiveLabel* Label27 = nullptr;   // "情報を受信する"
    QPlainTextEdit* Text15 = nullptr; // the news

private:
    common::Inet& inet_;
};

} // namespace Ombrix
