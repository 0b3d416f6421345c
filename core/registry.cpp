#include "registry.h"

#include "fileidentity.h"

#include "lockedfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <mutex>

// The store is one JSON document:
//   {"format": 1, "root": <key>}
//   <key> = {"name": "Shown Name", "values": {<folded>: {"name", "type": "sz"|"dword", "data"}},
//            "keys": {<folded>: <key>}}
// Objects are indexed by the case-folded name and keep the name as first written.

namespace platform::registry {
namespace {

const QString kHives[][2] = {
    {QStringLiteral("HKEY_CLASSES_ROOT"), QStringLiteral("HKCR")},
    {QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("HKCU")},
    {QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("HKLM")},
    {QStringLiteral("HKEY_USERS"), QStringLiteral("HKU")},
    {QStringLiteral("HKEY_CURRENT_CONFIG"), QStringLiteral("HKCC")},
};

QString folded(const QString& name) {
    return name.toCaseFolded();
}

// "HKLM\Software\\X\" -> {"HKEY_LOCAL_MACHINE", "Software", "X"}; empty when the root is no hive.
QStringList splitPath(const QString& keyPath) {
    QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    for (const auto& hive : kHives) {
        if (parts[0].compare(hive[0], Qt::CaseInsensitive) == 0 ||
            parts[0].compare(hive[1], Qt::CaseInsensitive) == 0) {
            parts[0] = hive[0];
            return parts;
        }
    }
    return {};
}

QJsonObject emptyKey(const QString& name) {
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("values"), QJsonObject()},
                       {QStringLiteral("keys"), QJsonObject()}};
}

// nullopt when the file exists but is not a store: such a file is never overwritten.
std::optional<QJsonObject> parseStore(const QByteArray& bytes) {
    if (bytes.trimmed().isEmpty())
        return emptyKey(QString());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() ||
        !doc.object().value(QStringLiteral("root")).isObject())
        return std::nullopt;
    return doc.object().value(QStringLiteral("root")).toObject();
}

// The last store read, kept because Setup asks about one key thousands of times in a row.
struct ParsedCopy {
    std::mutex lock;
    QString path;
    QByteArray bytes;
    FileIdentity identity;
    // Whether the file had settled before it was read: only then does an unchanged identity
    // vouch for an unchanged content. Until then the content is read again at every look,
    // through the file it came from, kept open for that.
    bool settled = false;
    int file = -1;
    QJsonObject root;
    quint64 generation = 0; // counts the contents parsed; 0 is no copy
    // Answers given from this copy, by the key path (and value name) as the caller spelled them.
    QHash<QString, bool> keys;
    QHash<QString, std::optional<QVariant>> values;

    void keepFile(int fd) {
        if (file >= 0 && file != fd)
            ::close(file);
        file = fd;
    }
};

ParsedCopy& parsedCopy() {
    static ParsedCopy copy;
    return copy;
}

// The whole file from its start; `size`, its size when last looked at, sizes the buffer so that a
// file that has not grown takes one read.
bool readWhole(int fd, qsizetype size, QByteArray* out) {
    out->resize(size + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == out->size())
            out->resize(out->size() * 2 + 4096);
        const ssize_t n = ::pread(fd, out->data() + filled, size_t(out->size() - filled), filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        filled += n;
        if (n == 0 || filled < out->size()) {
            out->resize(filled);
            return true;
        }
    }
}

std::mutex settleClockLock;
detail::SettleClock& settleClock() {
    static detail::SettleClock clock;
    return clock;
}

timespec settleNow() {
    {
        std::lock_guard<std::mutex> guard(settleClockLock);
        if (settleClock())
            return settleClock()();
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

qint64 nanoseconds(const timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A writer's change shows in the file's times before its data, and two changes within one tick
// of the file system's clock carry the same times. So a copy read while the file's last change
// was recent may hold data older than its identity says; one read after the file lay still for
// a while holds what that identity stands for, since any change after it gets later times.
bool settledBefore(const FileIdentity& identity, const timespec& readFrom) {
    constexpr qint64 kSettledNs = 100'000'000;
    return nanoseconds(identity.modified) + kSettledNs < nanoseconds(readFrom) &&
           nanoseconds(identity.changed) + kSettledNs < nanoseconds(readFrom);
}

// The store as the file holds it now, and the generation of the parsed copy it came from (0
// when it came from no copy: no file, or one that cannot be read).
struct Loaded {
    QJsonObject root;
    quint64 generation = 0;
};

Loaded loadParsed() {
    const QString path = storePath();
    ParsedCopy& copy = parsedCopy();
    // One look at the file answers most calls; a file changed or unsettled since is read below.
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0)
        return {emptyKey(QString()), 0};
    if (!S_ISREG(st.st_mode))
        return {emptyKey(QString()), 0}; // a pipe or a device would hold the read for ever
    const FileIdentity seen = FileIdentity::of(st);
    {
        std::lock_guard<std::mutex> guard(copy.lock);
        if (copy.path == path && copy.identity == seen) {
            if (copy.settled)
                return {copy.root, copy.generation};
            QByteArray bytes;
            const timespec start = settleNow();
            if (copy.file >= 0 && readWhole(copy.file, seen.size, &bytes) && bytes == copy.bytes) {
                copy.settled = settledBefore(seen, start);
                if (copy.settled)
                    copy.keepFile(-1);
                return {copy.root, copy.generation};
            }
        }
    }
    const timespec start = settleNow();
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QByteArray bytes;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !readWhole(fd, st.st_size, &bytes)) {
        if (fd >= 0)
            ::close(fd);
        return {emptyKey(QString()), 0};
    }
    const FileIdentity identity = FileIdentity::of(st);
    const bool settled = settledBefore(identity, start);
    const auto keep = [&] {
        copy.identity = identity;
        copy.settled = settled;
        copy.keepFile(settled ? -1 : fd);
        if (settled)
            ::close(fd);
    };
    {
        // Read again while it settles, the same bytes need no parsing and keep their answers.
        std::lock_guard<std::mutex> guard(copy.lock);
        if (copy.generation != 0 && copy.path == path && copy.bytes == bytes) {
            keep();
            return {copy.root, copy.generation};
        }
    }
    const QJsonObject root = parseStore(bytes).value_or(emptyKey(QString()));
    std::lock_guard<std::mutex> guard(copy.lock);
    copy.path = path;
    copy.bytes = bytes;
    copy.root = root;
    copy.keys.clear();
    copy.values.clear();
    keep();
    return {root, ++copy.generation};
}

// What `answer` says about `asked` in `store`, kept in the copy's `table` while the copy is the
// one the store came from.
template <typename T, typename Answer>
T remembered(QHash<QString, T> ParsedCopy::*table, const Loaded& store, const QString& asked, Answer answer) {
    ParsedCopy& copy = parsedCopy();
    if (store.generation != 0) {
        std::lock_guard<std::mutex> guard(copy.lock);
        if (copy.generation == store.generation)
            if (const auto known = (copy.*table).constFind(asked); known != (copy.*table).constEnd())
                return *known;
    }
    const T found = answer();
    if (store.generation != 0) {
        std::lock_guard<std::mutex> guard(copy.lock);
        if (copy.generation == store.generation)
            (copy.*table).insert(asked, found);
    }
    return found;
}

QJsonObject loadForReading() {
    return loadParsed().root;
}

// The key at `parts` below `root`, or nullopt.
std::optional<QJsonObject> find(const QJsonObject& root, const QStringList& parts) {
    QJsonObject key = root;
    for (const QString& part : parts) {
        const QJsonValue next = key.value(QStringLiteral("keys")).toObject().value(folded(part));
        if (!next.isObject())
            return std::nullopt;
        key = next.toObject();
    }
    return key;
}

const QString kKeys = QStringLiteral("keys");
const QString kValues = QStringLiteral("values");

// What a change did to the key it was given.
enum class Outcome { Changed, Unchanged, Refused };

// A change to the key at `parts`; keys missing on the way are created when `create`, else the
// change counts as `whenMissing`.
struct Edit {
    QStringList parts;
    bool create = false;
    Outcome whenMissing = Outcome::Refused;
    std::function<Outcome(QJsonObject&)> change;
};

// Applies `edit` below `node`. Each level is taken out of its parent and put back, so the change
// works on the only reference rather than on a copy of every level: a batch of changes then costs
// what one does.
Outcome modify(QJsonObject& node, const Edit& edit, qsizetype depth) {
    if (depth == edit.parts.size())
        return edit.change(node);
    const QString id = folded(edit.parts[depth]);
    QJsonObject keys = node.take(kKeys).toObject();
    QJsonValue found = keys.take(id);
    Outcome outcome = edit.whenMissing;
    if (found.isObject() || edit.create) {
        QJsonObject child = found.isObject() ? found.toObject() : emptyKey(edit.parts[depth]);
        const bool existed = found.isObject();
        found = QJsonValue(QJsonValue::Undefined);
        outcome = modify(child, edit, depth + 1);
        if (existed || outcome == Outcome::Changed)
            keys.insert(id, child);
    } else if (!found.isUndefined()) {
        keys.insert(id, found);
    }
    node.insert(kKeys, keys);
    return outcome;
}

// Read-modify-write of the store under its lock: every edit in order, then one write when any
// changed something. False when an edit refuses or the store cannot be written.
bool update(const QList<Edit>& edits) {
    if (std::any_of(edits.begin(), edits.end(), [](const Edit& edit) { return edit.parts.isEmpty(); }))
        return false;
    const auto missingIsFine = [](const Edit& edit) { return edit.whenMissing != Outcome::Refused; };
    const QString path = storePath();
    if (std::none_of(edits.begin(), edits.end(), [](const Edit& edit) { return edit.create; }) &&
        !QFileInfo::exists(path))
        return std::all_of(edits.begin(), edits.end(), missingIsFine); // leave no empty store behind
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    platform::detail::FileLock lock(path);
    QByteArray bytes;
    if (!lock.locked() || !lock.readAll(&bytes))
        return false;
    std::optional<QJsonObject> root = parseStore(bytes);
    if (!root)
        return false;
    bool changed = false;
    for (const Edit& edit : edits) {
        switch (modify(*root, edit, 0)) {
        case Outcome::Refused:
            return false;
        case Outcome::Changed:
            changed = true;
            break;
        case Outcome::Unchanged:
            break;
        }
    }
    if (!changed)
        return true;
    const QJsonObject doc{{QStringLiteral("format"), 1}, {QStringLiteral("root"), *root}};
    return platform::detail::replaceAtomically(path, QJsonDocument(doc).toJson(QJsonDocument::Indented));
}

bool update(Edit edit) {
    return update(QList<Edit>{std::move(edit)});
}

std::optional<QJsonObject> encode(const QString& name, const QVariant& value) {
    QJsonObject stored{{QStringLiteral("name"), name}};
    switch (value.typeId()) {
    case QMetaType::QString:
        stored.insert(QStringLiteral("type"), QStringLiteral("sz"));
        stored.insert(QStringLiteral("data"), value.toString());
        return stored;
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        // A DWORD holds 32 bits; negative ints are stored as their bits, as the system does.
        if (!ok || n < INT32_MIN || n > UINT32_MAX)
            return std::nullopt;
        stored.insert(QStringLiteral("type"), QStringLiteral("dword"));
        stored.insert(QStringLiteral("data"), static_cast<qint64>(static_cast<quint32>(n)));
        return stored;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QString storePath() {
    const QByteArray chosen = qgetenv("OMBRIX_REGISTRY");
    if (!chosen.isEmpty()) {
        // Asked for at every look at the store: the cleaned path is kept while the setting stays.
        static std::mutex lock;
        static QByteArray lastChosen;
        static QString lastPath;
        std::lock_guard<std::mutex> guard(lock);
        if (chosen != lastChosen) {
            lastPath = QDir::cleanPath(QString::fromLocal8Bit(chosen));
            lastChosen = chosen;
        }
        return lastPath;
    }
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/ombrix/registry.json");
}

namespace {

// The edit that sets a value; nullopt when the value or the path cannot be stored.
std::optional<Edit> settingValue(const QString& keyPath, const QString& name, const QVariant& value) {
    std::optional<QJsonObject> stored = encode(name, value);
    if (!stored)
        return std::nullopt;
    return Edit{splitPath(keyPath), true, Outcome::Refused, [id = folded(name), entry = *stored](QJsonObject& key) {
                    QJsonObject values = key.take(kValues).toObject();
                    QJsonObject written = entry;
                    // The name keeps the spelling it was first written with.
                    const QJsonValue old = values.value(id);
                    if (old.isObject())
                        written.insert(QStringLiteral("name"), old.toObject().value(QStringLiteral("name")));
                    values.insert(id, written);
                    key.insert(kValues, values);
                    return Outcome::Changed;
                }};
}

// The edit that deletes a key with everything under it, done to its parent; nullopt for a hive,
// which cannot be deleted.
std::optional<Edit> deletingKey(const QString& keyPath, Outcome whenMissing) {
    QStringList parts = splitPath(keyPath);
    if (parts.size() < 2)
        return std::nullopt;
    const QString last = folded(parts.takeLast());
    return Edit{parts, false, whenMissing, [last, whenMissing](QJsonObject& parent) {
                    QJsonObject keys = parent.take(kKeys).toObject();
                    const bool found = keys.contains(last);
                    keys.remove(last);
                    parent.insert(kKeys, keys);
                    return found ? Outcome::Changed : whenMissing;
                }};
}

} // namespace

bool setValue(const QString& keyPath, const QString& name, const QVariant& value) {
    std::optional<Edit> edit = settingValue(keyPath, name, value);
    return edit && update(std::move(*edit));
}

bool apply(const QList<Change>& changes) {
    QList<Edit> edits;
    edits.reserve(changes.size());
    for (const Change& change : changes) {
        std::optional<Edit> edit = change.kind == Change::Kind::SetValue
                                       ? settingValue(change.keyPath, change.name, change.value)
                                       : deletingKey(change.keyPath, Outcome::Unchanged);
        if (!edit)
            return false;
        edits << std::move(*edit);
    }
    return update(edits);
}

namespace {

std::optional<QVariant> valueIn(const QJsonObject& root, const QString& keyPath, const QString& name) {
    const QStringList parts = splitPath(keyPath);
    if (parts.isEmpty())
        return std::nullopt;
    const std::optional<QJsonObject> key = find(root, parts);
    if (!key)
        return std::nullopt;
    const QJsonValue entry = key->value(QStringLiteral("values")).toObject().value(folded(name));
    if (!entry.isObject())
        return std::nullopt;
    const QJsonObject stored = entry.toObject();
    const QString type = stored.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("sz"))
        return QVariant(stored.value(QStringLiteral("data")).toString());
    if (type == QLatin1String("dword"))
        return QVariant(static_cast<quint32>(stored.value(QStringLiteral("data")).toInteger()));
    return std::nullopt;
}

} // namespace

std::optional<QVariant> value(const QString& keyPath, const QString& name) {
    const Loaded store = loadParsed();
    return remembered(&ParsedCopy::values, store, keyPath + QChar(0) + name,
                      [&] { return valueIn(store.root, keyPath, name); });
}

bool createKey(const QString& keyPath) {
    return update(Edit{splitPath(keyPath), true, Outcome::Refused, [](QJsonObject&) { return Outcome::Changed; }});
}

bool keyExists(const QString& keyPath) {
    const Loaded store = loadParsed();
    return remembered(&ParsedCopy::keys, store, keyPath, [&] {
        const QStringList parts = splitPath(keyPath);
        return !parts.isEmpty() && find(store.root, parts).has_value();
    });
}

bool deleteValue(const QString& keyPath, const QString& name) {
    return update(Edit{splitPath(keyPath), false, Outcome::Refused, [id = folded(name)](QJsonObject& key) {
                           QJsonObject values = key.take(kValues).toObject();
                           const bool found = values.contains(id);
                           values.remove(id);
                           key.insert(kValues, values);
                           return found ? Outcome::Changed : Outcome::Refused;
                       }});
}

bool deleteKey(const QString& keyPath) {
    std::optional<Edit> edit = deletingKey(keyPath, Outcome::Refused);
    return edit && update(std::move(*edit));
}

QStringList subKeys(const QString& keyPath) {
    const QStringList parts = splitPath(keyPath);
    if (parts.isEmpty())
        return {};
    const std::optional<QJsonObject> key = find(loadForReading(), parts);
    if (!key)
        return {};
    QStringList names;
    const QJsonObject keys = key->value(QStringLiteral("keys")).toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it)
        names.append(it.value().toObject().value(QStringLiteral("name")).toString());
    return names;
}

namespace detail {

void setSettleClock(SettleClock clock) {
    std::lock_guard<std::mutex> guard(settleClockLock);
    settleClock() = std::move(clock);
}

} // namespace detail

} // namespace platform::registry
