#pragma once
// Ed25519 keys made for one build or one test, and signatures by them.

#include <QByteArray>
#include <QString>

namespace update_testing {

class TestKey {
public:
    TestKey(); // a fresh key pair
    ~TestKey();
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    QString publicHex() const;
    QByteArray sign(const QByteArray& message) const; // 64 bytes

private:
    void* key_ = nullptr;
};

} // namespace update_testing
