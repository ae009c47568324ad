#pragma once
// The six transfer kinds a script object moves with, and the signature that
// keys each kind's queue.
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationCommand.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include <type_traits>

template<class TransferFunction>
struct TransferKindTraits;

template<>
struct TransferKindTraits<StreamedBinaryRead<false>>
{
    static constexpr TransferRequestSignature kSignature = {kTransferKindStreamedRead, false};
};
template<>
struct TransferKindTraits<StreamedBinaryRead<true>>
{
    static constexpr TransferRequestSignature kSignature = {kTransferKindStreamedReadSwapped, false};
};
template<>
struct TransferKindTraits<StreamedBinaryWrite<false>>
{
    static constexpr TransferRequestSignature kSignature = {kTransferKindStreamedWrite, false};
};
template<>
struct TransferKindTraits<SafeBinaryRead>
{
    static constexpr TransferRequestSignature kSignature = {kTransferKindSafeRead, false};
};
template<>
struct TransferKindTraits<ProxyTransfer>
{
    static constexpr TransferRequestSignature kSignature = {kTransferKindTypeTree, false};
};
template<>
struct TransferKindTraits<RemapPPtrTransfer>
{
    static constexpr TransferRequestSignature kSignature = {kTransferKindRemap, true};
};

// The JSON kinds live above this library; their commands and queue builder
// are instantiated there.
class JSONWrite;
class JSONRead;
template<>
struct TransferKindTraits<JSONWrite>
{
    static constexpr TransferRequestSignature kSignature = {kTransferKindJSONWrite, false};
};
template<>
struct TransferKindTraits<JSONRead>
{
    static constexpr TransferRequestSignature kSignature = {kTransferKindJSONRead, false};
};

template<class TransferFunction>
inline constexpr bool kIsStreamedRead =
    std::is_same_v<TransferFunction, StreamedBinaryRead<false>> || std::is_same_v<TransferFunction, StreamedBinaryRead<true>>;
template<class TransferFunction>
inline constexpr bool kIsReadKind = kIsStreamedRead<TransferFunction> || std::is_same_v<TransferFunction, SafeBinaryRead>;
template<class TransferFunction>
inline constexpr bool kIsWriteKind = std::is_same_v<TransferFunction, StreamedBinaryWrite<false>>;
template<class TransferFunction>
inline constexpr bool kIsTypeTreeKind = std::is_same_v<TransferFunction, ProxyTransfer>;
template<class TransferFunction>
inline constexpr bool kIsRemapKind = std::is_same_v<TransferFunction, RemapPPtrTransfer>;

// Calls f(transfer) for each kind: the instantiation lists of the kind
// templates. The binary kinds are instantiated in this library, the JSON
// kinds by the JSON library.
#define NORVO_FOR_EACH_SCRIPT_TRANSFER_KIND(MACRO) \
    MACRO(StreamedBinaryRead<false>)               \
    MACRO(StreamedBinaryRead<true>)                \
    MACRO(StreamedBinaryWrite<false>)              \
    MACRO(SafeBinaryRead)                          \
    MACRO(ProxyTransfer)                           \
    MACRO(RemapPPtrTransfer)

#define NORVO_FOR_EACH_JSON_TRANSFER_KIND(MACRO) \
    MACRO(JSONWrite)                             \
    MACRO(JSONRead)
