#pragma once
// The redirects DECLARE_OBJECT_SERIALIZE (BaseObject.h) declares. A class's
// .cpp defines its Transfer template, then says
// IMPLEMENT_OBJECT_SERIALIZE(Class), which writes the redirects and
// instantiates Transfer for every kind. A kind that joins the scheme adds a
// line here and one to DECLARE_OBJECT_SERIALIZE.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"

#define IMPLEMENT_OBJECT_SERIALIZE(ClassName)                                  \
    template void ClassName::Transfer(ProxyTransfer& transfer);               \
    void ClassName::VirtualRedirectTransfer(ProxyTransfer& transfer)           \
    {                                                                          \
        RedirectProxyTransfer(*this, transfer, ClassName::GetClassStringStatic()); \
    }

// The whole object is the root "Base", typed by the class's registered name.
template<class T>
void RedirectProxyTransfer(T& object, ProxyTransfer& transfer, const char* registeredName)
{
    transfer.BeginTransfer("Base", registeredName, reinterpret_cast<char*>(&object), kNoTransferFlags);
    object.Transfer(transfer);
    transfer.EndTransfer();
}
