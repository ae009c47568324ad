#pragma once
// The script-data part of a script component's transfer (its script
// reference, name and the managed instance's fields) belongs to the managed
// serializer, which installs these at start-up. Without it a behaviour
// transfers only its Behaviour fields.
#include "Runtime/Core/Hook.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

class MonoBehaviour;

struct MonoBehaviourTransferHooks
{
    void (*streamedWrite)(MonoBehaviour& behaviour, StreamedBinaryWrite<false>& transfer);
    void (*streamedRead)(MonoBehaviour& behaviour, StreamedBinaryRead<false>& transfer);
    void (*streamedReadSwapped)(MonoBehaviour& behaviour, StreamedBinaryRead<true>& transfer);
    void (*safeRead)(MonoBehaviour& behaviour, SafeBinaryRead& transfer);
    void (*typeTree)(MonoBehaviour& behaviour, ProxyTransfer& transfer);
    void (*remap)(MonoBehaviour& behaviour, RemapPPtrTransfer& transfer);
};

// Null uninstalls. The table must outlive its installation.
extern HookSlot<const MonoBehaviourTransferHooks*> gMonoBehaviourTransferHooks;

inline void TransferMonoBehaviourScriptData(MonoBehaviour& behaviour, StreamedBinaryWrite<false>& transfer)
{
    if (const MonoBehaviourTransferHooks* hooks = gMonoBehaviourTransferHooks.Get())
        hooks->streamedWrite(behaviour, transfer);
}
inline void TransferMonoBehaviourScriptData(MonoBehaviour& behaviour, StreamedBinaryRead<false>& transfer)
{
    if (const MonoBehaviourTransferHooks* hooks = gMonoBehaviourTransferHooks.Get())
        hooks->streamedRead(behaviour, transfer);
}
inline void TransferMonoBehaviourScriptData(MonoBehaviour& behaviour, StreamedBinaryRead<true>& transfer)
{
    if (const MonoBehaviourTransferHooks* hooks = gMonoBehaviourTransferHooks.Get())
        hooks->streamedReadSwapped(behaviour, transfer);
}
inline void TransferMonoBehaviourScriptData(MonoBehaviour& behaviour, SafeBinaryRead& transfer)
{
    if (const MonoBehaviourTransferHooks* hooks = gMonoBehaviourTransferHooks.Get())
        hooks->safeRead(behaviour, transfer);
}
inline void TransferMonoBehaviourScriptData(MonoBehaviour& behaviour, ProxyTransfer& transfer)
{
    if (const MonoBehaviourTransferHooks* hooks = gMonoBehaviourTransferHooks.Get())
        hooks->typeTree(behaviour, transfer);
}
inline void TransferMonoBehaviourScriptData(MonoBehaviour& behaviour, RemapPPtrTransfer& transfer)
{
    if (const MonoBehaviourTransferHooks* hooks = gMonoBehaviourTransferHooks.Get())
        hooks->remap(behaviour, transfer);
}
