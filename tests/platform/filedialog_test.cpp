/*
 * Checks how Windows-style "description|pattern|" filters become Qt's "description (patterns)"
 * form, and checks the scripted dialog double that tests install in place of the real dialog. The
 * double hands out its queued answers in order and answers nullopt (cancel) once they run out. It
 * records each request's mode, filter and initial folder as passed, without conversion.
 */
#include "platform/filedialog.h"
#include "platform/testing/filedialog.h"
#include "tests/support/installed.h"

#include <gtest/gtest.h>

namespace {

// Pairs become "description (patterns)" joined by ";;", semicolons between patterns become spaces,
// a trailing '|' adds no empty filter, and empty input stays empty.
TEST(FileDialogFilter, WindowsStyleFiltersBecomeQtFilters) {
    const struct {
        const char* windowsStyle;
        const char* qt;
    } cases[] = {
        {"テーマスクリプト (*.tsc)|*.tsc|", "テーマスクリプト (*.tsc)"},
        {"音楽ファイル (*.mp3;*.wav;*.mid)|*.mp3;*.wav;*.mid|", "音楽ファイル (*.mp3 *.wav *.mid)"},
        {"Text|*.txt|All|*.*", "Text (*.txt);;All (*.*)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::toQtFilter(QString::fromUtf8(c.windowsStyle)), QString::fromUtf8(c.qt)) << c.windowsStyle;
}

TEST(FileDialogDouble, AnswersInOrderThenCancelsAndRecordsRequests) {
    testing_support::Installed<platform::ScriptedFileDialog> dialog;
    dialog.answers << QStringLiteral("/tmp/a.tsc") << std::nullopt;

    EXPECT_EQ(platform::getOpenFileName(nullptr, QStringLiteral("A|*.a|"), QStringLiteral("/tmp")),
              std::optional<QString>(QStringLiteral("/tmp/a.tsc")));
    // The queued nullopt answers this call; the next call finds the queue empty and also gets
    // nullopt.
    EXPECT_EQ(platform::getSaveFileName(nullptr, QString()), std::nullopt);
    EXPECT_EQ(platform::getOpenFileName(nullptr, QString()), std::nullopt);

    ASSERT_EQ(dialog.requests.size(), 3);
    EXPECT_EQ(dialog.requests[0].mode, platform::FileDialogRequest::Mode::Open);
    EXPECT_EQ(dialog.requests[0].filter, QStringLiteral("A|*.a|"));
    EXPECT_EQ(dialog.requests[0].initialFolder, QStringLiteral("/tmp"));
    // Save requests are recorded like opens, and only the mode tells them apart.
    EXPECT_EQ(dialog.requests[1].mode, platform::FileDialogRequest::Mode::Save);
}

} // namespace
