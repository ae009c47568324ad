#include "Runtime/AssetBundles/WWW.h"

namespace
{
    WWW::Factory gFactory = nullptr;
}

void WWW::SetFactory(Factory factory)
{
    gFactory = factory;
}

WWW* WWW::Create(const char* url, bool storeInCache, const Hash128& version, std::uint32_t crc)
{
    return gFactory != nullptr ? gFactory(url, storeInCache, version, crc) : nullptr;
}
