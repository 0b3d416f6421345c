#pragma once
// The install sequence's and the removal's tables, as data: the run-time components, the copy
// steps of both modes with their progress ranges and texts, the file check, the registration
// order and the five removal stages.

#include <QList>
#include <QString>
#include <QStringList>

namespace Setup {

struct RuntimeComponent {
    QString source; // under "inst/" of the maker's web space
    QString target; // in the installer folder, then in the System folder
};
const QList<RuntimeComponent>& runtimeComponents();

enum class Place { Install, System, Programs, Startup };

struct CopyRow {
    QString source; // in the installer folder
    QString target; // relative, backslashes as separators
    Place place = Place::Install;
    bool fillProgramFolder = false; // the theme script names its pictures through %ProgramFolder%
};

struct CopyStep {
    int from = 0;
    int to = 0;
    QString label1;
    QString label2; // null: unchanged
    QString sloganBefore;
    QStringList folders; // created first, relative to the install folder
    QList<CopyRow> rows;
};

// The copy steps of mode 1 (fresh install) or 0 (program files only), with the build's own
// rows (the suite's libraries, the registration tool, the themes' pictures) in their steps.
QList<CopyStep> copySteps(int mode);

// Every file of the program folder as the build lists it: installer name and name there.
struct ProgramFile {
    QString installerName;
    QString name; // relative, '/' separated
};
const QList<ProgramFile>& programFolderFiles();

const QStringList& checkList();
const QStringList& registrationOrder();
const QStringList& unregistrationOrder();

// The folders made inside the install folder at the start.
const QStringList& initialFolders();

inline const QString kRegisterTool = QStringLiteral("ombrix-register");
inline const QString kSettingsFile = QStringLiteral("typhoon.ini");
// The install record: the install folder, read by the wizard and the uninstaller.
inline const QString kLocationRecord = QStringLiteral("C:\\Location.txt");

// Removal stages: each entry is removed in table order, a folder only when it is empty.
struct RemovalEntry {
    Place place = Place::Install;
    QString path; // relative, backslashes as separators; a shortcut names its ".lnk"
    bool folder = false;
};
struct RemovalStage {
    int from = 0;
    int to = 0;
    QList<RemovalEntry> entries;
    bool registry = false; // stage 5: the uninstall entry
};
QList<RemovalStage> removalStages();

} // namespace Setup
