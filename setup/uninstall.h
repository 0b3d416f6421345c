#pragma once
// The removal of the uninstaller page, headless: the page gives it a view.

#include <QHash>
#include <QString>

#include "core/fileidentity.h"

namespace Setup {

class RemovalView {
public:
    virtual ~RemovalView() = default;
    virtual void setMaximum(int maximum) {}
    virtual void setValue(int value) {}
    virtual void yield() {}
};

// "設定ファイルが見つかりません" CR LF "再度インストールしてからアンインストールを実行してみてください"
QString missingRecordMessage();

// Whether the removal may remove from this folder: not empty, absolute, and neither a root,
// the home folder nor one of the suite's own mapped roots. The folder page asks the same.
bool isRemovableInstallFolder(const QString& folder);

// The install record's first item (up to a comma or the line's end); "" without a record.
QString readLocationRecord();

// The install folder of "C:\Location.txt" (its first item), or "" when there is no record or
// the record names no folder that may be removed from.
QString recordedInstallFolder();

class Removal {
public:
    explicit Removal(RemovalView& view, QString registerTool = {});

    enum class Outcome { Done, NoRecord, Running };
    // The whole removal; NoRecord removes nothing (the caller shows the message).
    Outcome run();

private:
    bool removeInside(const QString& base, const QString& relative, bool folder) const;

    RemovalView& view_;
    QString registerTool_;
    QString installFolder_;
    bool running_ = false;
    // An entry found missing, and the deepest folder on its way that existed then: while that
    // folder is unchanged, nothing can have appeared below it.
    struct Absent {
        QString folder;
        platform::FileIdentity identity;
    };
    mutable QHash<QString, Absent> absent_;
};

} // namespace Setup
