#include "PlatformDependent/CommonWebPlugin/Verification.h"

#include <openssl/evp.h>

#include <cstdio>

std::string GenerateHash(const unsigned char* data, unsigned long length)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int written = 0;
    static const unsigned char kNothing = 0;
    if (EVP_Digest(data != nullptr ? data : &kNothing, data != nullptr ? length : 0, digest, &written, EVP_sha1(),
                   nullptr) != 1)
        return std::string();
    std::string text;
    text.reserve(written * 2);
    char pair[3];
    for (unsigned int i = 0; i < written; ++i)
    {
        std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
        text += pair;
    }
    return text;
}
