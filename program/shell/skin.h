#pragma once
// The theme chooser `Skin`: picks the theme file ([Setting] Skin) from the program folder's
// "Skin" folder and registers a theme script ([Setting] Script) after checking it.

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace Ombrix {

class Skin : public QDialog {
    Q_OBJECT
public:
    explicit Skin(QWidget* parent = nullptr);

    // Fills File1 again from the Skin folder (also done on construction).
    void Form_Load();
    void Command1_Click(); // 適用
    void Command2_Click(); // スクリプト指定
    void Command3_Click(); // クリアー

    QLabel* Image1 = nullptr; // background picture
    QLabel* Label1 = nullptr; // heading "Change Theme"
    QListWidget* File1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* List1 = nullptr; // hidden: the lines of the script being checked
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
};

// Shows the chooser, loading it when it is not loaded; closing it unloads it.
Skin* ShowSkin(QWidget* owner = nullptr);

} // namespace Ombrix
