#pragma once
// The component update list (window Update, caption "Form3"): the components for which
// "Info.txt" of the program folder names a newer version than the one installed. Nothing in
// the program opens it; it loads on first reference through updateListWindow().

#include "common/load_once.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QListWidget;

namespace Ombrix {

class ActiveLabel;

// The installed versions, one slot per component in the entrance's order (entrance.List5).
// The program fills this in once; reading it references the entrance.
std::function<QStringList()>& entranceComponentVersions();

// The lines of Info.txt whose component has a newer version than `installed` holds for it:
// line i belongs to slot i (an empty or missing slot is beaten by any version); a line whose
// version field is missing or no dotted numbers is passed over.
QStringList NewerComponentLines(const QStringList& infoLines, const QStringList& installed);

class Update : public QWidget {
    Q_OBJECT
public:
    explicit Update(QWidget* parent = nullptr);

    static constexpr int kWidth = 7815;
    static constexpr int kHeight = 6330;

    void Form_Load();
    void Label11_Click(); // "Load"
    void Label7_Click();  // "Exit"

    QListWidget* List1 = nullptr; // the components with a newer version, a check box each
    QListWidget* List2 = nullptr; // hidden: the installed versions
    ActiveLabel* Label11 = nullptr;
    ActiveLabel* Label6 = nullptr; // "Update", without action
    ActiveLabel* Label7 = nullptr;
    ActiveLabel* Image2 = nullptr;
    ActiveLabel* Image3 = nullptr;
    // The lines of the listed components, as read.
    QStringList listedLines;
};

common::LoadOnce<Update>& updateListWindow();

} // namespace Ombrix
