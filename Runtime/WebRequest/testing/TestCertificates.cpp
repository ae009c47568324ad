/*
 * Makes a self-signed authority and a leaf certificate signed by it, and hands them to a TLS
 * server and to clients. Create has to succeed first: it fills the four members that Install and
 * GetAuthorityPem read. Both certificates come from MakeCertificate, which adds its extensions
 * through AddExtension. The object keeps ownership of its keys and certificates until the
 * destructor.
 */
#include "Runtime/WebRequest/testing/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace
{
    bool AddExtension(X509* certificate, X509* issuer, int id, const char* value)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        // The context names both certificates because "hash" is worked out from the subject's key
        // and "keyid" is read from the issuer.
        X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
        if (extension == nullptr)
            return false;
        const bool added = X509_add_ext(certificate, extension, -1) == 1;
        // X509_add_ext stores a copy, so this extension is freed whether or not the adding worked.
        X509_EXTENSION_free(extension);
        return added;
    }

    X509* MakeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey,
                          bool authority)
    {
        X509* certificate = X509_new();
        // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
        // Starting an hour in the past keeps a slightly slow clock from finding the certificate
        // not yet valid.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Norvo tests"), -1,
                                   -1, 0);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                                   -1, 0);
        // Without an issuer the certificate signs itself. Its own subject name must then be
        // complete before it is copied as the issuer name below.
        X509* signer = issuer != nullptr ? issuer : certificate;
        X509_set_issuer_name(certificate, X509_get_subject_name(signer));
        bool ok;
        if (authority)
            ok = AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE") &&
                 AddExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
                 AddExtension(certificate, signer, NID_subject_key_identifier, "hash");
        else
            ok = AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:FALSE") &&
                 AddExtension(certificate, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
                 AddExtension(certificate, signer, NID_ext_key_usage, "serverAuth") &&
                 AddExtension(certificate, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
                 AddExtension(certificate, signer, NID_authority_key_identifier, "keyid:always");
        // Signing comes last because the signature covers every field and extension set above. A
        // null issuerKey means the certificate's own key signs.
        if (!ok || X509_sign(certificate, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0)
        {
            X509_free(certificate);
            return nullptr;
        }
        return certificate;
    }
}

TestCertificates::~TestCertificates()
{
    // The OpenSSL free functions accept null, so this also cleans up after a Create that stopped
    // half way.
    X509_free(static_cast<X509*>(m_Leaf));
    X509_free(static_cast<X509*>(m_Authority));
    EVP_PKEY_free(static_cast<EVP_PKEY*>(m_LeafKey));
    EVP_PKEY_free(static_cast<EVP_PKEY*>(m_AuthorityKey));
}

bool TestCertificates::Create()
{
    EVP_PKEY* authorityKey = EVP_EC_gen("P-256");
    EVP_PKEY* leafKey = EVP_EC_gen("P-256");
    // Both keys go into the members before the check, so if just one was made the destructor still
    // frees it.
    m_AuthorityKey = authorityKey;
    m_LeafKey = leafKey;
    if (authorityKey == nullptr || leafKey == nullptr)
        return false;
    // The authority comes first: the leaf needs its name, its key for signing and its subject key
    // identifier.
    X509* authority = MakeCertificate(authorityKey, "Norvo Test Authority", 1, nullptr, nullptr, true);
    m_Authority = authority;
    if (authority == nullptr)
        return false;
    m_Leaf = MakeCertificate(leafKey, "127.0.0.1", 2, authority, authorityKey, false);
    return m_Leaf != nullptr;
}

bool TestCertificates::Install(void* sslContext) const
{
    SSL_CTX* context = static_cast<SSL_CTX*>(sslContext);
    // The certificate goes in before the key, so OpenSSL can check that the two match. The context
    // takes its own references, so it may outlive this object.
    return SSL_CTX_use_certificate(context, static_cast<X509*>(m_Leaf)) == 1 &&
           SSL_CTX_use_PrivateKey(context, static_cast<EVP_PKEY*>(m_LeafKey)) == 1 &&
           SSL_CTX_add1_chain_cert(context, static_cast<X509*>(m_Authority)) == 1;
}

std::string TestCertificates::GetAuthorityPem() const
{
    BIO* memory = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(memory, static_cast<X509*>(m_Authority));
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory, &data);
    // `data` points into the BIO's own buffer, so the text is copied before BIO_free releases it.
    std::string pem(data, static_cast<size_t>(length));
    BIO_free(memory);
    return pem;
}
