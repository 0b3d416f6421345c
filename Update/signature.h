#pragma once
// Downloaded code is never run unchecked: a package runs only with a valid Ed25519 signature
// (64 bytes over the whole file) by the maker's key.

#include <QByteArray>
#include <QString>

namespace Update {

constexpr int kSignatureBytes = 64;

// The maker's public key as 64 hex digits: Sites.ini [Update] PublicKey, else the key built in.
QString PackagePublicKey();

// True when `signature` is the signature of the file at `path` by `publicKeyHex`.
bool VerifyPackage(const QString& path, const QByteArray& signature, const QString& publicKeyHex);

} // namespace Update
