#pragma once
// The install sequence of the copying page, headless: the page and the staging tool give it
// the folders and a view; every pause goes through the pacing object.

#include "tables.h"

#include "core/fileidentity.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

namespace common {
class Inet;
}

namespace Setup {

// What the copying page shows; every call has a default that shows nothing.
class InstallView {
public:
    virtual ~InstallView() = default;
    virtual void setOverall(int value) {}
    virtual void setStepMaximum(int maximum) {}
    virtual void setStep(int value) {}
    virtual void showMark(int index) {}
    virtual void setSlogan(const QString& text) {}
    virtual void setSloganBold() {}
    virtual void startSlogan() {}
    virtual void setCopying(bool visible, bool boldTitle) {}
    virtual void setCopyTexts(const QString& label1, const QString& label2) {}
    // A failure the user must see: a record the removal needs could not be written.
    virtual void showFailure(const QString& message) {}
    // One yield to the message loop per pass.
    virtual void yield() {}
};

struct InstallPlan {
    QString installFolder;   // native, absolute
    QString installerFolder; // where the sources are and the run-time files land
    int mode = 0;
    QString registerTool; // the registration program; "" for the one beside this program
};

// The check's messages.
QString missingMessage(const QString& name);
QString sizeMessage(const QString& name);
QString contentMessage(const QString& name);
QString registrationFailedMessage(const QString& name);
QString recordFailedMessage(const QString& name);

// Whether a folder text may be installed into: absolute, held by CP932, free of "%" (desktop
// entries that hold one are refused by GLib-based desktops) and none the removal refuses.
bool isUsableInstallFolder(const QString& folder);

class InstallSequence {
public:
    InstallSequence(InstallPlan plan, InstallView& view, common::Inet& inet);

    // The whole sequence; false when it was running already (it never starts twice).
    bool run();

    // The check list's names written to Log.txt by this run, in order (the file keeps the last).
    const QStringList& logged() const { return logged_; }
    bool registrationFailed() const { return registrationFailed_; }
    bool recordFailed() const { return recordFailed_; }
    // Whether anything but the check's lines about the settings file was logged: a fresh
    // install, or one that keeps the user's own settings file, always trips those.
    bool failed() const;

private:
    QString target(const QString& relative) const;
    bool copyRow(const CopyRow& row);
    bool copyRaw(const CopyRow& row, const QString& source, const QString& target);
    void initialise();
    void surveyDownloadAndUpdate();
    void copyFiles();
    void checkFiles();
    void createShortcut();
    void writeUninstallEntry();
    void registerPlugins();
    void writeLocation();
    void provideSettings();
    void log(const QString& message);
    void recordFailure(const QString& message);

    InstallPlan plan_;
    InstallView& view_;
    common::Inet& inet_;
    bool running_ = false;
    QSet<QString> copied_;
    // What each copy of the running step left, so a pass that finds the copy as it was left
    // does not write the same bytes again.
    QHash<QString, platform::FileIdentity> left_;
    QStringList logged_;
    bool registrationFailed_ = false;
    bool recordFailed_ = false;
};

// Copies source over target through a temporary beside it, so a failed copy leaves no half
// file; an existing target of another case is the one replaced.
bool copyReplacing(const QString& source, const QString& target, const QByteArray* content = nullptr);

} // namespace Setup
