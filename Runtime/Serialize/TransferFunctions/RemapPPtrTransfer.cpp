/*
 * Keeps a stack of accumulated meta flags and hands the current combination to the functor with
 * each instance ID. Every stack entry holds the full combination, not just the flags added, so a
 * pop only has to copy the new top. RemapInstanceID adds the write-back choice on top.
 */
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

RemapPPtrTransfer::RemapPPtrTransfer(TransferInstructionFlags flags, bool writeBack)
    : TransferFunctionBase(flags)
    , m_GenerateIDFunctor(nullptr)
    , m_MetaFlagStack(kMemSerialization)
    , m_CurrentMetaFlags(kNoTransferFlags)
    , m_WriteBack(writeBack)
{
    m_MetaFlagStack.reserve(4);
    m_MetaFlagStack.push_back(kNoTransferFlags);
}

void RemapPPtrTransfer::PushMetaFlag(TransferMetaFlags flags)
{
    m_CurrentMetaFlags = m_CurrentMetaFlags | flags;
    m_MetaFlagStack.push_back(m_CurrentMetaFlags);
}

void RemapPPtrTransfer::PopMetaFlag()
{
    // The bottom entry belongs to the transfer itself.
    if (m_MetaFlagStack.size() <= 1)
    {
        ErrorString("RemapPPtrTransfer: PopMetaFlag without a matching PushMetaFlag");
        return;
    }
    m_MetaFlagStack.pop_back();
    m_CurrentMetaFlags = m_MetaFlagStack.back();
}

void RemapPPtrTransfer::AddMetaFlag(TransferMetaFlags flags)
{
    // Widens the open scope in place: 0x40 on top plus 0x1000 gives 0x1040, and the next pop drops
    // both.
    m_MetaFlagStack.back() = m_MetaFlagStack.back() | flags;
    m_CurrentMetaFlags = m_MetaFlagStack.back();
}

int RemapPPtrTransfer::GenerateInstanceID(int instanceID)
{
    if (m_GenerateIDFunctor == nullptr)
        return instanceID;
    return m_GenerateIDFunctor->GenerateInstanceID(instanceID, m_CurrentMetaFlags);
}

bool RemapPPtrTransfer::RemapInstanceID(int& instanceID)
{
    // The functor is asked even without write-back, so it can collect IDs while the references
    // stay unchanged.
    const int remapped = GenerateInstanceID(instanceID);
    if (!m_WriteBack)
        return false;
    instanceID = remapped;
    return true;
}
