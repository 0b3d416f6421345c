#pragma once
// The removal of the uninstaller page, headless: the page gives it a view.

#include <QString>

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

// The install folder of "C:\Location.txt" (its first item), or "" when there is no record or
// the record names no folder that may be removed from: empty, relative, a root, the home
// folder or one of the suite's own mapped roots.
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
};

} // namespace Setup
