// libcurl is opened on the first transfer, not when the library or a transfer control loads.
#include "core/transfer_curl.h"
#include "core/transfer.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

bool curlMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcurl.so");
}

TEST(CurlLibrary, LoadsOnTheFirstTransferOnly) {
    ASSERT_FALSE(curlMapped());
    common::Inet inet;
    EXPECT_FALSE(curlMapped());
    // A refused address fails before any connection is tried, yet the library is needed to parse it.
    const common::TransferResult result = inet.fetch(QStringLiteral("gopher://127.0.0.1/"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(curlMapped());
    EXPECT_NE(common::curlLibrary(), nullptr);
}

TEST(CurlLibrary, MissingLibraryGivesNoTable) {
    EXPECT_EQ(common::loadCurlLibrary("libombrix-no-such-library.so.0"), nullptr);
    // A library that loads but lacks the entries (here the C library) is as good as missing.
    EXPECT_EQ(common::loadCurlLibrary("libc.so.6"), nullptr);
    EXPECT_NE(common::loadCurlLibrary("libcurl.so.4"), nullptr);
}

} // namespace
