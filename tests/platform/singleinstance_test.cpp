#include "platform/singleinstance.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::SingleInstance;

TEST(SingleInstance, OneHolderPerFolderUntilItLetsGo) {
    QTemporaryDir a, b;
    auto first = std::make_unique<SingleInstance>(a.path());
    EXPECT_EQ(first->acquire(), SingleInstance::Result::First);

    SingleInstance again(a.path() + QStringLiteral("/")); // the same folder, spelled otherwise
    EXPECT_EQ(again.acquire(), SingleInstance::Result::AlreadyRunning);
    EXPECT_FALSE(again.held());

    SingleInstance other(b.path());
    EXPECT_EQ(other.acquire(), SingleInstance::Result::First);

    first.reset();
    EXPECT_EQ(again.acquire(), SingleInstance::Result::First);
}

TEST(SingleInstance, LockFileLivesInTheRuntimeFolderNotTheProgramFolder) {
    QTemporaryDir a;
    const QString path = SingleInstance::lockPathFor(a.path());
    EXPECT_FALSE(path.startsWith(a.path()));
    EXPECT_NE(path, SingleInstance::lockPathFor(a.path() + QStringLiteral("x")));
}

} // namespace
