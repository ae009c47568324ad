#pragma once
// A test certificate authority and a server certificate for 127.0.0.1 and
// localhost it signs, made in memory with OpenSSL (P-256 keys, one day).
#include <string>

class TestCertificates
{
public:
    TestCertificates() = default;
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    bool Create();
    // Gives a server context the leaf certificate and its key.
    bool Install(void* sslContext) const;
    std::string GetAuthorityPem() const;

private:
    void* m_AuthorityKey = nullptr;
    void* m_Authority = nullptr;
    void* m_LeafKey = nullptr;
    void* m_Leaf = nullptr;
};
