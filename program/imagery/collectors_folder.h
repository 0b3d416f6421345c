#pragma once
// The folders the collector and the weather download write into only grow: "\GMS" gains a
// frame an hour up to 32,767, "\weather" a dated folder a download. Listing such a folder at
// each write costs in proportion to its whole history. A WatchedFolder lists its folder once
// and then follows the kernel's notices (inotify) of each entry added or removed, so a look
// costs in proportion to what changed since the last one, changes behind the suite's back
// included. Where no notice can be had (no inotify, a network file system whose other clients
// send none, notices lost to an overflow) it lists the folder again.
//
// Its lookups answer as the platform's file names do (core/filenames.h), and its writer
// replaces a file as common::textfile::writeBytes does, finding the temporaries a killed
// writer left among the names it holds instead of reading the whole folder.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <mutex>

namespace Ombrix {

class WatchedFolder {
public:
    // The folder's one watch in this process, held locked for as long as the access lives.
    class Access {
    public:
        WatchedFolder* operator->() const { return folder_.get(); }
        WatchedFolder& operator*() const { return *folder_; }

    private:
        friend class WatchedFolder;
        explicit Access(std::shared_ptr<WatchedFolder> folder);
        std::shared_ptr<WatchedFolder> folder_;
        std::unique_lock<std::mutex> lock_;
    };

    // `path` is the folder as written (no case matching is done on it). Any thread.
    static Access open(const QString& path);

    ~WatchedFolder();
    WatchedFolder(const WatchedFolder&) = delete;
    WatchedFolder& operator=(const WatchedFolder&) = delete;

    const QString& path() const { return path_; }

    // Takes in the changes since the last look; lists the folder when it has no watch. A
    // missing folder has no names. Blocking file work: call it off the user-interface thread.
    void refresh();

    // The names added or removed since the last call, or `relisted` when the folder was listed
    // again meanwhile and any name may have changed. Kept only after followChanges().
    struct Changes {
        bool relisted = false;
        QSet<QString> names;
    };
    void followChanges();
    Changes takeChanges();

    // The entry for `name` as platform::files::resolve names it: `name` when that exact entry
    // exists, else the first entry in name order that matches it without regard to case, else
    // `name`.
    QString entryName(const QString& name) const;
    QString entryPath(const QString& name) const { return path_ + QLatin1Char('/') + entryName(name); }
    QStringList names() const;

    // The entries "<prefix>XXXXXX" (six letters or digits): the temporaries of a writer that
    // replaces "<name>" through ".<name>.XXXXXX".
    QList<QByteArray> temporaries(const QByteArray& prefix) const;

    // Whether the last refresh had a watch to follow (false: it read the whole folder).
    bool watched() const { return watch_ >= 0; }

private:
    explicit WatchedFolder(QString path);
    void drop();
    void relist();
    void add(const QByteArray& raw);
    void remove(const QByteArray& raw);
    void noteChange(const QString& name);

    QString path_;
    std::mutex mutex_;
    int notices_ = -1; // the inotify descriptor
    int watch_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    QSet<QByteArray> raw_;
    QHash<QString, QStringList> byFoldedName_;         // every name under its case-folded form
    QHash<QByteArray, QList<QByteArray>> temporaries_; // candidate temporaries by prefix
    bool following_ = false;
    Changes changes_;
};

// Replaces the file `name` of `folder` with `bytes` as common::textfile::writeBytes does: a
// temporary ".<name>.XXXXXX" beside it, flushed and renamed over it, keeping the old file's
// mode; the temporaries of that name older than ten minutes go first. False when it could not
// be written. The caller has refreshed the folder.
bool replaceInWatchedFolder(WatchedFolder& folder, const QString& name, const QByteArray& bytes);

// Removes in `folder` (listed by the caller as `names`, raw) the temporaries "<prefix>XXXXXX"
// of each prefix that are regular files older than ten minutes against `now`, as the shared
// writer's clean-up does. True when no name of that form is left.
bool removeStaleTemporaries(const QByteArray& folder, const QList<QByteArray>& names, const QList<QByteArray>& prefixes,
                            const timespec& now);

// The file system's time now in `folder`, read from a fresh temporary made and removed there
// (the clean-up's clock, as the shared writer's); false when nothing can be made there.
bool fileSystemNow(const QByteArray& folder, timespec* now);

} // namespace Ombrix
