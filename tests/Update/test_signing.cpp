/*
 * Generates an Ed25519 key pair through OpenSSL's EVP interface when a TestKey is built and frees
 * it when the TestKey is destroyed. The key is kept as an opaque pointer and serves two uses: the
 * raw public key as hex text, and one-shot signatures over whole messages. When OpenSSL fails, the
 * key stays null, and both uses give an empty result instead of throwing.
 */
#include "test_signing.h"

#include <openssl/evp.h>

namespace update_testing {

TestKey::TestKey() {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY* key = nullptr;
    if (context && EVP_PKEY_keygen_init(context) == 1)
        EVP_PKEY_keygen(context, &key);
    EVP_PKEY_CTX_free(context);
    // Stays null if context creation, keygen init or keygen fails; publicHex then returns an empty
    // string, which it checks for first.
    key_ = key;
}

TestKey::~TestKey() {
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
}

QString TestKey::publicHex() const {
    unsigned char raw[32];
    size_t length = sizeof raw;
    if (!key_ || EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY*>(key_), raw, &length) != 1)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), int(length)).toHex());
}

QByteArray TestKey::sign(const QByteArray& message) const {
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 signs the message itself, so the digest type is null and the one-shot EVP_DigestSign
    // call is used; `length` goes in as the 64-byte buffer size.
    const bool ok =
        context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(key_)) == 1 &&
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size())) == 1;
    EVP_MD_CTX_free(context);
    return ok ? signature : QByteArray();
}

} // namespace update_testing
