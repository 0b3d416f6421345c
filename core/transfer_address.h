#pragma once
// Addresses as a transfer hands them to curl: ASCII only, of an allowed scheme, without
// credentials.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace common::detail {

struct Address {
    QByteArray url;
    QString error;
};

// Parses `address` as curl will, refuses a scheme outside `schemes`, removes any
// user:password@ so that credentials never travel in an address, and for FTP puts the remote
// path in place of the address's path (a relative one joins the address's folder). An empty
// url and the reason when it cannot.
Address cleanAddress(const QString& address, const QStringList& schemes, const QString* ftpRemote = nullptr);

} // namespace common::detail
