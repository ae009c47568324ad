/*
 * Defines the templates that read and write an input together with its nested value and enum
 * items. The order of fields and their names form the stored layout, so changing either affects
 * existing data.
 */
#pragma once
// The stored forms of a procedural input and its parts, for the material's
// transfer.
#include "Runtime/Graphics/Substance/SubstanceInput.h"
#include "Runtime/Graphics/Texture2D.h"

template<class TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    TRANSFER(texture);
}

template<class TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    TRANSFER(value);
    TRANSFER(text);
}

template<class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(label);
    TRANSFER(group);
    TRANSFER(visibleIf);
    TRANSFER(type);
    TRANSFER(value);
    TRANSFER(internalType);
    TRANSFER(internalIndex);
    TRANSFER(internalIdentifier);
    TRANSFER(componentLabels);
    TRANSFER(minimum);
    TRANSFER(maximum);
    TRANSFER(step);
    TRANSFER(flags);
    TRANSFER(alteredTexturesUID);
    TRANSFER(enumValues);
    // Other flags survive reading: stored 22 (range, cached, changed) loses cached, gains apply
    // and becomes 26.
    if (transfer.IsReading())
        flags = (flags & ~uint32_t(kFlagCached | kFlagApply)) | kFlagApply;
}
