#pragma once
// A ConstantString is transferred as a plain string through a temporary:
// readers assign what they read under the given label, and leave the string
// as it was when the data lacks the field.
#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Utilities/NorvoStr.h"

template<class TransferFunction>
void TransferConstantString(ConstantString& constantString, const char* name, TransferMetaFlags flags,
                            const MemLabelId& label, TransferFunction& transfer)
{
    NorvoStr text;
    if (!transfer.IsReading())
        text = constantString.c_str();
    transfer.Transfer(text, name, flags);
    if (transfer.IsReading() && transfer.DidReadLastProperty())
        constantString.assign(text.c_str(), label);
}
