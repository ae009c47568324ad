#include "Runtime/Serialize/IDCollectorFunctor.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

int IDCollectorFunctor::GenerateInstanceID(int instanceID, TransferMetaFlags flags)
{
    if ((flags & kMetaOwningReference) == 0 || instanceID == 0)
        return instanceID;
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        object = ReadObjectFromPersistentManager(instanceID);
    if (object == nullptr || !m_IDs->insert(instanceID).second)
        return instanceID;

    m_Pending.push_back(object);
    if (m_Collecting)
        return instanceID;
    m_Collecting = true;
    while (!m_Pending.empty())
    {
        Object* next = m_Pending.back();
        m_Pending.pop_back();
        RemapPPtrTransfer transfer(kNoTransferInstructionFlags, false);
        transfer.SetGenerateIDFunctor(this);
        next->VirtualRedirectTransfer(transfer);
    }
    m_Collecting = false;
    return instanceID;
}
