#pragma once
// A ConstantString is transferred as a plain string through a temporary:
// readers assign what they read under the given label, and leave the string
// as it was when the data lacks the field.
#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <vector>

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

// A list of them, transferred as a list of plain strings: readers replace the
// list with what they read (each string under the label), and leave it as it
// was when the data lacks the field.
template<class TransferFunction>
void TransferConstantStrings(std::vector<ConstantString>& constantStrings, const char* name, const MemLabelId& label,
                             TransferFunction& transfer)
{
    std::vector<NorvoStr> texts;
    if (!transfer.IsReading())
    {
        for (const ConstantString& constantString : constantStrings)
            texts.push_back(NorvoStr(constantString.c_str()));
    }
    transfer.Transfer(texts, name);
    if (transfer.IsReading() && transfer.DidReadLastProperty())
    {
        constantStrings.clear();
        for (const NorvoStr& text : texts)
            constantStrings.push_back(ConstantString(text.c_str(), label));
    }
}
