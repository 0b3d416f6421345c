// ombrix-register against what may lie at a plug-in's path: a pipe, which it refuses without
// waiting for a writer, and a library that declares a thousand classes.
#include "core/registration.h"
#include "core/registry.h"

#include "tests/support/temp_program_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Pads each number to four digits (7 gives "Thousand.Class0007"), so the sorted list of keys the
// tool writes compares equal to this one in order.
QStringList thousandClasses() {
    QStringList names;
    for (int i = 0; i < 1000; ++i)
        names << QStringLiteral("Thousand.Class%1").arg(i, 4, 10, QLatin1Char('0'));
    return names;
}

// The steps share one registry and depend on their order: "-u library" must remove what "pipe
// library" registered, and the last step registers the classes again.
TEST(OmbrixRegister, RefusesAPipeAndWritesAThousandClasses) {
    testing_support::TempProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString pipe = folder.path() + "/Presaro.dll";
    // No writer ever opens this pipe, so a tool that opened it to read would block; the timeout
    // below turns that into a failure instead of a hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString library = QStringLiteral(THOUSAND_CLASSES_LIBRARY);
    const QString canonical = QFileInfo(library).canonicalFilePath();

    const struct {
        QStringList arguments;
        int exitCode;
        bool registeredAfter;
    } steps[] = {
        {{pipe}, 1, false},          {{"-u", pipe}, 1, false},
        {{pipe, library}, 1, true}, // the pipe holds up nothing after it
        {{"-u", library}, 0, false}, {{library}, 0, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.arguments.join(' ').toStdString());
        QProcess tool;
        tool.start(QStringLiteral(OMBRIX_REGISTER), step.arguments);
        const bool ended = tool.waitForFinished(60000); // only against a hang
        if (!ended)
            tool.kill();
        ASSERT_TRUE(ended);
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tool.exitCode(), step.exitCode) << tool.readAllStandardError().toStdString();

        // Sorted here because the comparison must not depend on the order in which subKeys lists
        // keys.
        QStringList registered = platform::registry::subKeys("HKEY_CLASSES_ROOT");
        registered.sort();
        EXPECT_EQ(registered, step.registeredAfter ? thousandClasses() : QStringList());
        if (step.registeredAfter) {
            // The middle name is in lower case, so it checks that the lookup ignores case.
            for (const char* progId : {"Thousand.Class0000", "thousand.class0500", "Thousand.Class0999"})
                EXPECT_EQ(platform::plugins::registeredLibrary(progId), canonical);
        }
    }
}

} // namespace
