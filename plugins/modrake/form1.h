#pragma once
// Modrake's window "Modrake Analyzer": opens a model forecast file, plots its positions on the
// East Asia map with a track and hour labels, lists them and saves the map as a bitmap.

#include <QStringList>
#include <QWidget>

class QListWidget;
class QMouseEvent;

namespace common {
class ClickLabel;
}
namespace eastasia {
class MapPicture;
}

namespace Modrake {

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The window while it is loaded; a fresh one after "閉じる".
    static Form1* loaded();
    static Form1* load();

public Q_SLOTS:
    void Image4_MouseDown(QMouseEvent* event);
    void Label21_Click();
    void Label15_Click();
    void Label18_Click();
    void Label6_Click();

private:
    common::ClickLabel* Image4;
    common::ClickLabel* Label21;
    common::ClickLabel* Label18;
    common::ClickLabel* Label15;
    common::ClickLabel* Label6;
    eastasia::MapPicture* Picture1;
    QListWidget* List1;

    // The lines of the file opened last.
    QStringList lines_;
};

} // namespace Modrake
