#pragma once
// What reference remapping hands each visited reference to: the instance ID
// it holds and the meta flags in force at that field. The answer is the
// instance ID the reference should hold instead.
#include "Runtime/Serialize/SerializationMetaFlags.h"

class ReferenceRemapFunctor
{
public:
    virtual ~ReferenceRemapFunctor() {}
    virtual int GenerateInstanceID(int instanceID, TransferMetaFlags flags) = 0;
};
