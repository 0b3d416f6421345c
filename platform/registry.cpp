#include "registry.h"

#include "fileidentity.h"

#include "lockedfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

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
    FileIdentity identity;
    QJsonObject root;
    quint64 generation = 0; // counts the copies read; 0 is no copy
    // Answers given from this copy, by the key path (and value name) as the caller spelled them.
    QHash<QString, bool> keys;
    QHash<QString, std::optional<QVariant>> values;
};

ParsedCopy& parsedCopy() {
    static ParsedCopy copy;
    return copy;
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
    // One look at the file answers most calls; a file replaced since is read below.
    const FileIdentity seen = FileIdentity::ofPath(path);
    if (!seen.exists())
        return {emptyKey(QString()), 0};
    {
        std::lock_guard<std::mutex> guard(copy.lock);
        if (copy.path == path && copy.identity == seen)
            return {copy.root, copy.generation};
    }
    QByteArray bytes;
    FileIdentity identity;
    if (!detail::readWholeFile(path, &bytes, nullptr, &identity))
        return {emptyKey(QString()), 0};
    const QJsonObject root = parseStore(bytes).value_or(emptyKey(QString()));
    std::lock_guard<std::mutex> guard(copy.lock);
    copy.path = path;
    copy.identity = identity;
    copy.root = root;
    copy.keys.clear();
    copy.values.clear();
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

// Applies `change` to the key at `parts` (created on the way when `create`), then writes the
// key back up the tree. False when the key is missing or `change` refuses.
bool modify(QJsonObject& node, const QStringList& parts, qsizetype depth, bool create,
            const std::function<bool(QJsonObject&)>& change) {
    if (depth == parts.size())
        return change(node);
    QJsonObject keys = node.value(QStringLiteral("keys")).toObject();
    const QString id = folded(parts[depth]);
    QJsonObject child;
    if (keys.value(id).isObject())
        child = keys.value(id).toObject();
    else if (create)
        child = emptyKey(parts[depth]);
    else
        return false;
    if (!modify(child, parts, depth + 1, create, change))
        return false;
    keys.insert(id, child);
    node.insert(QStringLiteral("keys"), keys);
    return true;
}

// Read-modify-write of the store under its lock.
bool update(const QStringList& parts, bool create, const std::function<bool(QJsonObject&)>& change) {
    if (parts.isEmpty())
        return false;
    const QString path = storePath();
    if (!create && !QFileInfo::exists(path))
        return false; // nothing to delete: leave no empty store behind
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    detail::FileLock lock(path);
    QByteArray bytes;
    if (!lock.locked() || !lock.readAll(&bytes))
        return false;
    std::optional<QJsonObject> root = parseStore(bytes);
    if (!root)
        return false;
    if (!modify(*root, parts, 0, create, change))
        return false;
    const QJsonObject doc{{QStringLiteral("format"), 1}, {QStringLiteral("root"), *root}};
    return detail::replaceAtomically(path, QJsonDocument(doc).toJson(QJsonDocument::Indented));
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

bool setValue(const QString& keyPath, const QString& name, const QVariant& value) {
    const std::optional<QJsonObject> stored = encode(name, value);
    if (!stored)
        return false;
    return update(splitPath(keyPath), true, [&](QJsonObject& key) {
        QJsonObject values = key.value(QStringLiteral("values")).toObject();
        QJsonObject entry = *stored;
        // The name keeps the spelling it was first written with.
        const QJsonValue old = values.value(folded(name));
        if (old.isObject())
            entry.insert(QStringLiteral("name"), old.toObject().value(QStringLiteral("name")));
        values.insert(folded(name), entry);
        key.insert(QStringLiteral("values"), values);
        return true;
    });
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
    return update(splitPath(keyPath), true, [](QJsonObject&) { return true; });
}

bool keyExists(const QString& keyPath) {
    const Loaded store = loadParsed();
    return remembered(&ParsedCopy::keys, store, keyPath, [&] {
        const QStringList parts = splitPath(keyPath);
        return !parts.isEmpty() && find(store.root, parts).has_value();
    });
}

bool deleteValue(const QString& keyPath, const QString& name) {
    return update(splitPath(keyPath), false, [&](QJsonObject& key) {
        QJsonObject values = key.value(QStringLiteral("values")).toObject();
        if (!values.contains(folded(name)))
            return false;
        values.remove(folded(name));
        key.insert(QStringLiteral("values"), values);
        return true;
    });
}

bool deleteKey(const QString& keyPath) {
    QStringList parts = splitPath(keyPath);
    if (parts.size() < 2)
        return false; // a hive cannot be deleted
    const QString last = folded(parts.takeLast());
    return update(parts, false, [&](QJsonObject& parent) {
        QJsonObject keys = parent.value(QStringLiteral("keys")).toObject();
        if (!keys.contains(last))
            return false;
        keys.remove(last);
        parent.insert(QStringLiteral("keys"), keys);
        return true;
    });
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

} // namespace platform::registry
