/*
 * Turns the virtual redirect call that an object receives for one kind of transfer into a call of
 * its class's own Transfer template. Proxy and safe binary transfers pass through the two Redirect
 * templates, which wrap the object's fields in a root; the other kinds call Transfer directly. The
 * three reading redirects hold a local allocation scope on the object while they work, and the
 * proxy, remap and write redirects do not.
 */
#pragma once
// The redirects DECLARE_OBJECT_SERIALIZE (BaseObject.h) declares; writing in
// swapped byte order keeps Object's empty redirect. A class's
// .cpp defines its Transfer template, then says
// IMPLEMENT_OBJECT_SERIALIZE(Class), which writes the redirects and
// instantiates Transfer for every kind. A kind that joins the scheme adds a
// line here and one to DECLARE_OBJECT_SERIALIZE.
#include "Runtime/Allocator/AllocationRootScope.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

// Use this after the body of Transfer has been defined, because the explicit instantiations need
// it in view. The scope class and the Redirect templates may stand below the macro, since their
// names are looked up where it is expanded. Inside a redirect, the type of the transfer argument
// selects the matching Transfer.
#define IMPLEMENT_OBJECT_SERIALIZE(ClassName)                                  \
    template void ClassName::Transfer(ProxyTransfer& transfer);               \
    void ClassName::VirtualRedirectTransfer(ProxyTransfer& transfer)           \
    {                                                                          \
        RedirectProxyTransfer(*this, transfer, ClassName::GetClassStringStatic()); \
    }                                                                          \
    template void ClassName::Transfer(SafeBinaryRead& transfer);              \
    void ClassName::VirtualRedirectTransfer(SafeBinaryRead& transfer)          \
    {                                                                          \
        RedirectSafeBinaryRead(*this, transfer, ClassName::GetClassStringStatic()); \
    }                                                                          \
    template void ClassName::Transfer(RemapPPtrTransfer& transfer);           \
    void ClassName::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)       \
    {                                                                          \
        Transfer(transfer);                                                    \
    }                                                                          \
    template void ClassName::Transfer(StreamedBinaryRead<false>& transfer);   \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) \
    {                                                                          \
        ObjectAllocationRootScope root(*this);                                 \
        Transfer(transfer);                                                    \
    }                                                                          \
    template void ClassName::Transfer(StreamedBinaryRead<true>& transfer);    \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) \
    {                                                                          \
        ObjectAllocationRootScope root(*this);                                 \
        Transfer(transfer);                                                    \
    }                                                                          \
    template void ClassName::Transfer(StreamedBinaryWrite<false>& transfer);  \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) \
    {                                                                          \
        Transfer(transfer);                                                    \
    }

// What readers allocate for an object belongs to it while they run.
class ObjectAllocationRootScope : public AllocationRootScope
{
public:
    // The object must already be constructed, as it is asked here whether it has a profiler
    // header.
    explicit ObjectAllocationRootScope(Object& object) : AllocationRootScope(&object, object.HasProfilerHeader()) {}
};

// The whole object is the root "Base", typed by the class's registered name.
template<class T>
void RedirectProxyTransfer(T& object, ProxyTransfer& transfer, const char* registeredName)
{
    // The object's own address is given as the start of the root. The fields have to be
    // transferred between this call and EndTransfer, or they would not lie inside the root.
    transfer.BeginTransfer("Base", registeredName, reinterpret_cast<char*>(&object), kNoTransferFlags);
    object.Transfer(transfer);
    transfer.EndTransfer();
}

// The stored root is matched by name only.
template<class T>
void RedirectSafeBinaryRead(T& object, SafeBinaryRead& transfer, const char* registeredName)
{
    // Declared before the first read, so that allocations made by Transfer or by a converter fall
    // inside the scope, whichever way the function is left.
    ObjectAllocationRootScope root(object);
    SafeBinaryRead::ConversionFunction* converter = nullptr;
    const int result = transfer.BeginTransfer("Base", registeredName, &converter, true);
    // A root that is not found returns without EndTransfer, and the object keeps the values it
    // had.
    if (result == SafeBinaryRead::kNotFound)
        return;
    // A positive result lets Transfer read the fields. Otherwise a converter does so if one was
    // supplied; with neither, the object stays as it was, yet the root is still closed.
    if (result > 0)
        object.Transfer(transfer);
    else if (converter != nullptr)
        converter(&object, transfer);
    transfer.EndTransfer();
}
