#pragma once
// What the JSON reader and writer offer Transfer code alike.
#include "Runtime/JSONSerialize/JSONSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferFunctionBase.h"

template<class Derived>
class JSONTransferBase : public TransferFunctionBase
{
public:
    using TransferFunctionBase::TransferFunctionBase;

    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char*, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        Self().Transfer(data, name, metaFlags);
    }

    // A base class's fields are members of the same object.
    template<class T>
    void TransferBase(T& data, TransferMetaFlags = kNoTransferFlags)
    {
        JSONSerializeTraits<T>::Transfer(data, Self());
    }

    // A JSON document has no alignment.
    void Align() {}

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};
