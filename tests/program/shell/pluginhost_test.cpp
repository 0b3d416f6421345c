// The plug-in host against a real plug-in library and a registry store of the test's own.
#include "program/shell/startplugin.h"

#include "platform/pluginhost.h"
#include "core/registry.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using namespace platform::plugins;

const QString kProbe = QStringLiteral(SHELL_PROBE_PLUGIN);

// Scans every top-level widget for the object name that the probe's ProbeWindow gives its window
// in main. A nullptr result means no such window exists, for example once a closed window's
// deferred delete has run.
QWidget* probeWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ProbeWindow"))
            return w;
    return nullptr;
}

class PluginHostTest : public ::testing::Test {
protected:
    // Points OMBRIX_REGISTRY at a file inside this test's own temporary directory, so each test
    // starts with an empty store and leaves nothing for the next one. The ASSERT stops the test if
    // the directory could not be created.
    void SetUp() override {
        ASSERT_TRUE(store.isValid());
        qputenv("OMBRIX_REGISTRY", store.filePath("registry.json").toUtf8());
    }
    void TearDown() override { qunsetenv("OMBRIX_REGISTRY"); }
    QTemporaryDir store;
};

TEST_F(PluginHostTest, RegistersEveryClassUnderItsProgId) {
    ASSERT_TRUE(registerServer(kProbe));
    const QString canonical = QFileInfo(kProbe).canonicalFilePath();
    // Lookup ignores case: mixed, lower and upper spellings all resolve to the canonical path.
    // Project1.Absent is registered even though its factory returns nullptr, because registration
    // only reads the declared names.
    for (const char* progId : {"Project1.ProbeWindow", "project1.probewindow", "PROJECT1.FAILING", "Project1.Absent"})
        EXPECT_EQ(registeredLibrary(QString::fromLatin1(progId)), canonical) << progId;
    // The registration is stored as the empty-named value of the class key's InprocServer32
    // subkey.
    EXPECT_EQ(platform::registry::value("HKEY_CLASSES_ROOT\\Project1.ProbeWindow\\InprocServer32", QString()),
              QVariant(canonical));
}

TEST_F(PluginHostTest, StartedWindowOutlivesTheObjectAndTheLibraryStays) {
    ASSERT_TRUE(registerServer(kProbe));
    ASSERT_TRUE(Ombrix::StartPlugin(QStringLiteral("project1.PROBEWINDOW")));
    // The probe keeps its live-object count in an application property, so zero here shows that
    // StartPlugin released the object before returning.
    EXPECT_EQ(qApp->property("probeObjectsAlive").toInt(), 0); // the reference was dropped at once
    QWidget* window = probeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());

    window->close(); // deletes itself
    // WA_DeleteOnClose only posts a deferred delete. Delivering DeferredDelete events now runs it,
    // so probeWindow can no longer find the window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(probeWindow(), nullptr);
    // With RTLD_NOLOAD, dlopen returns a handle only for a library that is already loaded. A
    // non-null result therefore shows the host still holds the library after both the object and
    // its window are gone.
    void* stillLoaded = ::dlopen(QFile::encodeName(kProbe).constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(stillLoaded, nullptr);
    if (stillLoaded)
        ::dlclose(stillLoaded); // only the reference NOLOAD added
}

TEST_F(PluginHostTest, UnregisteringRemovesTheClasses) {
    ASSERT_TRUE(registerServer(kProbe));
    ASSERT_TRUE(unregisterServer(kProbe));
    EXPECT_TRUE(registeredLibrary(QStringLiteral("Project1.ProbeWindow")).isEmpty());
    EXPECT_FALSE(platform::registry::keyExists("HKEY_CLASSES_ROOT\\Project1.ProbeWindow"));
    QString error;
    // Besides returning nullptr, createObject fills in the error text.
    EXPECT_EQ(createObject(QStringLiteral("Project1.ProbeWindow"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Ombrix::StartPlugin(QStringLiteral("Project1.ProbeWindow")));
}

TEST_F(PluginHostTest, FailedStartsAreReportedToTheCaller) {
    ASSERT_TRUE(registerServer(kProbe));
    // Project1.Gone names a library file that was never created.
    platform::registry::setValue("HKEY_CLASSES_ROOT\\Project1.Gone\\InprocServer32", QString(),
                                 store.filePath("Gone.dll"));
    // Covers an unknown ProgID, a missing library, a factory returning nullptr, a main that
    // throws, an empty name and a name with backslash path segments. None of them may leave a
    // probe window open.
    for (const char* progId : {"Project1.Unknown", "Project1.Gone", "Project1.Absent", "Project1.Failing", "",
                               "Project1.ProbeWindow\\..\\Project1.ProbeWindow"}) {
        SCOPED_TRACE(progId);
        EXPECT_FALSE(Ombrix::StartPlugin(QString::fromLatin1(progId)));
    }
    EXPECT_EQ(probeWindow(), nullptr);
}

TEST_F(PluginHostTest, RegistrationRefusesWhatIsNotAPlugIn) {
    EXPECT_FALSE(registerServer(store.filePath("missing.dll")));
    EXPECT_FALSE(registerServer(QStringLiteral(OMBRIX_COMMON_LIBRARY))); // a library, but no classes
    EXPECT_FALSE(unregisterServer(store.filePath("missing.dll")));
    // Every call above failed, so none of them wrote the store file.
    EXPECT_FALSE(QFileInfo::exists(store.filePath("registry.json")));
}

// Registration reads the ProgIDs from the library's file and runs none of its code.
TEST(PluginRegistration, ReadsTheDeclaredClassesWithoutLoadingTheLibrary) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Not part of the fixture, so this test sets its own store path and unsets it at the end.
    qputenv("OMBRIX_REGISTRY", folder.filePath("registry.json").toUtf8());
    const QString copy = folder.filePath("Probe.dll");
    ASSERT_TRUE(QFile::copy(kProbe, copy));
    // Names come back in the order the library declares them.
    EXPECT_EQ(declaredClasses(copy), (QStringList{"Project1.ProbeWindow", "Project1.Failing", "Project1.Absent"}));
    ASSERT_TRUE(registerServer(copy));
    // A null result from RTLD_NOLOAD shows that registering the copy did not load it.
    EXPECT_EQ(::dlopen(QFile::encodeName(copy).constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_EQ(registeredLibrary(QStringLiteral("Project1.Failing")), QFileInfo(copy).canonicalFilePath());
    qunsetenv("OMBRIX_REGISTRY");
}

// A damaged file declares nothing, whatever part of it is cut or altered.
TEST(PluginRegistration, ADamagedLibraryDeclaresNoClass) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile probe(kProbe);
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
    const QByteArray whole = probe.readAll();
    // The names stand in the section and, maybe in the same order, among the library's texts:
    // each change is made wherever they stand.
    const QByteArray names("Project1.ProbeWindow\0Project1.Failing\0Project1.Absent\0", 54);
    ASSERT_TRUE(whole.contains(names));
    // Returns a copy of the file with every occurrence replaced, so the section and any copy among
    // the library's strings change together.
    const auto everywhere = [&](const QByteArray& from, const QByteArray& to) {
        return QByteArray(whole).replace(from, to);
    };
    QByteArray unended = names;
    // Overwriting the final NUL leaves the last name without a terminator.
    unended.back() = 'x';
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"the header alone", whole.left(64)},
        {"cut before the section headers", whole.left(whole.size() / 2)},
        {"cut inside the section headers", whole.left(whole.size() - 100)},
        {"the section's name changed", everywhere("ombrix_classes", "ombrix_clazzes")},
        {"a ProgID holding a separator", everywhere(names, QByteArray(names).replace("1.Failing", "1\\Failing"))},
        {"the names not ended", everywhere(names, unended)},
        {"another machine's kind", QByteArray(whole).replace(4, 1, QByteArray(1, char(1)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath("Damaged.dll");
        QFile out(path);
        // Truncate clears any bytes left over from a longer earlier case at the same path.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        // A damaged file must yield an empty list, never a partial one.
        EXPECT_EQ(declaredClasses(path), QStringList());
    }
}

} // namespace
