// The modules are built with hidden symbols: an entry point that lost its export would be found
// missing only when the capability is first used on the user's machine.
#include <gtest/gtest.h>

#include <QLibrary>

namespace {

struct ModuleEntry {
    const char* file;
    const char* entry;
};

const ModuleEntry kEntries[] = {
    {OMBRIX_MODULE_QTPLAYER, "ombrixCreateQtMediaPlayer"},  {OMBRIX_MODULE_QTSPEECH, "ombrixCreateQtSpeech"},
    {OMBRIX_MODULE_VIDEOPLAYER, "ombrixCreateVideoPlayer"}, {OMBRIX_MODULE_NETPROBE, "ombrixConnectionFlags"},
    {OMBRIX_MODULE_PRINTING, "ombrixPrintModule"},          {OMBRIX_MODULE_QTSPEECH, "ombrixEndQtSpeech"},
};

TEST(ModuleEntries, EachModuleOffersItsEntryPoint) {
    for (const auto& [file, entry] : kEntries) {
        QLibrary module(QString::fromLocal8Bit(file));
        ASSERT_TRUE(module.load()) << qPrintable(module.errorString());
        EXPECT_NE(module.resolve(entry), nullptr) << file << ": " << entry;
    }
}

} // namespace
