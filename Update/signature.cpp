/*
 * Checks an Ed25519 signature over a whole file with OpenSSL's EVP interface. PackagePublicKey
 * prefers the key configured in the sites settings over the built-in one. VerifyPackage decodes
 * the hex key, checks the sizes, maps the file and verifies it in one call, returning false on any
 * failure.
 */
#include "signature.h"

#include "core/sites.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace Update {

namespace {

// The maker's release key; its private half is kept by the maker alone.
constexpr char kMakerKey[] = "52d051d490aeba3a590058acc27a404e5278f76931ac4144666be2a5a84916a3";

// Let unique_ptr free the OpenSSL key and context on each return.
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

QString PackagePublicKey() {
    const QString configured = common::sites::updatePublicKey();
    return configured.isEmpty() ? QString::fromLatin1(kMakerKey) : configured;
}

bool VerifyPackage(const QString& path, const QByteArray& signature, const QString& publicKeyHex) {
    // Both lengths must hold: 64 hex digits after trimming and 32 decoded bytes.
    const QByteArray raw = QByteArray::fromHex(publicKeyHex.trimmed().toLatin1());
    if (signature.size() != kSignatureBytes || raw.size() != 32 || publicKeyHex.trimmed().size() != 64)
        return false;
    const std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw.constData()), raw.size()));
    const std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Ed25519 verifies the whole message in one call; an empty file has nothing to map.
    static const unsigned char nothing = 0;
    const qint64 size = file.size();
    // The file's size comes from QFile, and with size 0 the pointer to `nothing` still lets an
    // empty file go through EVP_DigestVerify with a length of 0.
    const unsigned char* bytes = size > 0 ? file.map(0, size) : &nothing;
    if (!bytes)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            signature.size(), bytes, static_cast<size_t>(size)) == 1;
}

} // namespace Update
