/*
 * Carries script calls between peers: boxed arguments are checked against the target method's
 * declaration and packed as bits, and arriving bits are unpacked into an invocation of the method
 * with that name. A type code picks a WireKind, and the kind picks the encoding in both
 * WriteArgument and ReadArgument, so those two must change together. Sending and receiving share
 * one walk over the object's scripts, which looks up the method, skips scripts that lack it and
 * stops at a reported error. On sending, the first script's pass writes and later ones just check;
 * on receiving, the walk goes on until a call succeeds.
 */
#include "Runtime/Network/NetworkRPCArguments.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Element type codes of the runtime's type signatures.
enum
{
    kTypeBoolean = 0x02,
    kTypeByte = 0x05,
    kTypeInt32 = 0x08,
    kTypeSingle = 0x0c,
    kTypeString = 0x0e,
    kTypeValueType = 0x11,
    kTypeSingleDimensionArray = 0x1d
};

// The kind itself is not sent. Sender and receiver each work it out from type information, so a
// new one needs a case in KindOfType or StructKind and a matching pair in WriteArgument and
// ReadArgument.
enum WireKind
{
    kWireBool,
    kWireInt,
    kWireFloat,
    kWireString,
    kWirePlayer,
    kWireViewID,
    kWireVector3,
    kWireQuaternion,
    kWireArray,
    kWireMessageInfo,
    kWireUnsupported
};

std::string TypeName(MonoType* type)
{
    // The runtime hands over the name's memory, so it is copied into the string and then freed
    // here. A null type or name gives an empty string, which error messages can format without a
    // check.
    char* name = type ? scripting_type_get_name(type) : nullptr;
    std::string result = name ? name : "";
    if (name)
        scripting_free(name);
    return result;
}

// Structures are told apart by class identity, not by layout: a script structure of three floats
// that is not the core Vector3 class stays unsupported.
WireKind StructKind(MonoClass* klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // Checked before the comparisons, because a null class would otherwise match a core class
    // pointer that is itself null.
    if (klass == nullptr)
        return kWireUnsupported;
    if (klass == core.networkPlayer)
        return kWirePlayer;
    if (klass == core.networkViewID)
        return kWireViewID;
    if (klass == core.vector3)
        return kWireVector3;
    if (klass == core.quaternion)
        return kWireQuaternion;
    if (klass == core.networkMessageInfo)
        return kWireMessageInfo;
    return kWireUnsupported;
}

// Array elements travel as their memory: only plain values qualify.
bool IsSupportedArrayElement(MonoClass* element)
{
    if (element == nullptr)
        return false;
    switch (scripting_type_get_type(scripting_class_get_type(element)))
    {
        case kTypeBoolean:
        case kTypeByte:
        case kTypeInt32:
        case kTypeSingle:
            return true;
        case kTypeValueType:
        {
            const WireKind kind = StructKind(element);
            return kind != kWireUnsupported && kind != kWireMessageInfo;
        }
        // A string or other reference element ends up here: its memory is a pointer, which means
        // nothing to the other side.
        default:
            return false;
    }
}

// The wire form of a declared parameter type.
WireKind KindOfType(MonoType* type)
{
    switch (scripting_type_get_type(type))
    {
        case kTypeBoolean: return kWireBool;
        case kTypeInt32: return kWireInt;
        case kTypeSingle: return kWireFloat;
        case kTypeString: return kWireString;
        case kTypeValueType: return StructKind(scripting_class_from_type(type));
        case kTypeSingleDimensionArray:
            return IsSupportedArrayElement(scripting_type_get_class_or_element_class(type)) ? kWireArray : kWireUnsupported;
        default: return kWireUnsupported;
    }
}

int ArgumentCount(MonoArray* args) { return args ? int(scripting_array_length_safe(args)) : 0; }

MonoObject* ArgumentAt(MonoArray* args, int index)
{
    // The array holds object references, hence the pointer-sized step. The index is not checked
    // here; PackRPCParameters keeps it below the supplied count.
    return *static_cast<MonoObject**>(scripting_array_element_ptr(args, uint32_t(index), sizeof(MonoObject*)));
}

// Scalars and structures go whole, without thresholds.
void SerializePlain(BitstreamPacker& packer, unsigned int& value) { packer.Serialize(value); }
void SerializePlain(BitstreamPacker& packer, NetworkViewID& value) { packer.Serialize(value); }
void SerializePlain(BitstreamPacker& packer, float& value) { packer.Serialize(value, 0); }
void SerializePlain(BitstreamPacker& packer, Vector3f& value) { packer.Serialize(value, 0); }
void SerializePlain(BitstreamPacker& packer, Quaternionf& value) { packer.Serialize(value, 0); }

// A script view ID is its three fields in order, as ours.
template<typename T>
void WriteUnboxed(BitstreamPacker& packer, const unsigned char* bytes)
{
    T value;
    std::memcpy(static_cast<void*>(&value), bytes, sizeof(value));
    SerializePlain(packer, value);
}

// Expects a non-null argument whose kind PackRPCParameters has already accepted. Strings and
// arrays are handled first because they are references with nothing to unbox; the rest are boxed
// values whose bytes are read in place.
void WriteArgument(BitstreamPacker& packer, WireKind kind, MonoObject* argument)
{
    legacynet::BitStream& stream = packer.GetStream();
    if (kind == kWireString)
    {
        PackString(stream, reinterpret_cast<MonoString*>(argument));
        return;
    }
    if (kind == kWireArray)
    {
        MonoArray* array = scripting_cast_object_to_array(argument);
        const uint32_t length = scripting_array_length_safe(array);
        const uint32_t elementSize = scripting_array_element_size(scripting_object_get_class(argument));
        // The count goes as 32 bits, followed by the raw element memory. For an int[] of {4, 5}
        // that is 32 + 2 * 4 * 8 = 96 bits.
        unsigned int count = length;
        packer.Serialize(count);
        // An empty array sends just its zero count, and the address of an element 0 that does not
        // exist is not asked for.
        if (length && elementSize)
            stream.WriteBytes(scripting_array_element_ptr(array, 0, elementSize), size_t(length) * elementSize);
        return;
    }
    const unsigned char* value = static_cast<const unsigned char*>(scripting_object_unbox(argument));
    switch (kind)
    {
        case kWireBool:
        {
            bool flag = value[0] != 0;
            packer.Serialize(flag);
            break;
        }
        case kWireInt:
        case kWirePlayer: WriteUnboxed<unsigned int>(packer, value); break;
        case kWireFloat: WriteUnboxed<float>(packer, value); break;
        case kWireViewID: WriteUnboxed<NetworkViewID>(packer, value); break;
        case kWireVector3: WriteUnboxed<Vector3f>(packer, value); break;
        case kWireQuaternion: WriteUnboxed<Quaternionf>(packer, value); break;
        default: break;
    }
}

// Room for one received value: the largest is the message record.
struct ArgumentSlot
{
    alignas(8) unsigned char bytes[sizeof(NetworkMessageInfo)];
};

// A structure argument lives in its slot for the call.
template<typename T>
void ReadIntoSlot(BitstreamPacker& packer, T value, ArgumentSlot& slot, ScriptingArguments& arguments)
{
    // Fails the build if a structure type outgrows the slot, before the copy below could run past
    // its end.
    static_assert(sizeof(T) <= sizeof(slot.bytes));
    SerializePlain(packer, value);
    std::memcpy(slot.bytes, static_cast<const void*>(&value), sizeof(value));
    arguments.AddStruct(slot.bytes);
}

// Reads one parameter into the invocation; false marks a mismatch.
bool ReadArgument(BitstreamPacker& packer, MonoType* type, ArgumentSlot& slot, ScriptingArguments& arguments,
                  const NetworkMessageInfo& info)
{
    legacynet::BitStream& stream = packer.GetStream();
    // The kind comes from the declared type here, while the sender used the argument's type. The
    // sender's checks make the two agree, except for the element type of arrays.
    switch (KindOfType(type))
    {
        // Scalars return true even when the stream runs short. The packer remembers the failure,
        // and UnpackAndInvokeRPCMethod asks it once after the last argument.
        case kWireBool:
        {
            bool flag = false;
            packer.Serialize(flag);
            arguments.AddBoolean(flag);
            return true;
        }
        case kWireInt:
        {
            unsigned int number = 0;
            packer.Serialize(number);
            // Travels as unsigned and is turned back by the cast: -7 goes as 0xFFFFFFF9 and is
            // read as -7 again.
            arguments.AddInt(int(number));
            return true;
        }
        case kWireFloat:
        {
            float number = 0;
            packer.Serialize(number, 0);
            arguments.AddFloat(number);
            return true;
        }
        case kWireString:
        {
            MonoString* text = nullptr;
            if (!UnpackString(stream, text))
                return false;
            arguments.AddObject(reinterpret_cast<MonoObject*>(text));
            return true;
        }
        case kWirePlayer: ReadIntoSlot(packer, 0u, slot, arguments); return true;
        case kWireViewID: ReadIntoSlot(packer, NetworkViewID(), slot, arguments); return true;
        case kWireVector3: ReadIntoSlot(packer, Vector3f(0, 0, 0), slot, arguments); return true;
        case kWireQuaternion: ReadIntoSlot(packer, Quaternionf(0, 0, 0, 1), slot, arguments); return true;
        case kWireMessageInfo:
            std::memcpy(slot.bytes, &info, sizeof(info));
            arguments.AddStruct(slot.bytes);
            return true;
        case kWireArray:
        {
            MonoClass* element = scripting_type_get_class_or_element_class(type);
            // A zero size has to be refused below, since it would make any count need zero bits
            // and pass. The product is taken in 64 bits because in 32 a count of 0x08000000 with
            // 4-byte elements, 2^32 bits, would wrap to 0.
            const uint32_t elementSize = scripting_class_array_element_size(element);
            unsigned int count = 0;
            packer.Serialize(count);
            // The count is the peer's: it must fit the bits that are left
            // before any script array is made for it.
            if (!packer.HasNoErrors() || elementSize == 0 ||
                uint64_t(count) * elementSize * 8 > uint64_t(stream.GetNumberOfUnreadBits()))
                return false;
            MonoArray* array = scripting_array_new(element, elementSize, count);
            if (array == nullptr)
                return false;
            if (count && !stream.ReadBytes(scripting_array_element_ptr(array, 0, elementSize), size_t(count) * elementSize))
                return false;
            arguments.AddArray(array);
            return true;
        }
        default:
            return false;
    }
}
}

// Missing is the one result that logs nothing, since another script on the object may still have
// the method. Failed means the error is already reported, so callers add none.
int FindRPCMethod(const char* name, Norvo::Component& component, ScriptingMethodMono& method, Object* view)
{
    method = ScriptingMethodMono::Null;
    if (component.GetClassID() != MonoBehaviour::kClassID)
    {
        ErrorStringObject("RPC call failed because the observed object is not a script.", view);
        return kRPCMethodFailed;
    }
    MonoBehaviour& script = static_cast<MonoBehaviour&>(component);
    const ScriptingMethodMono found = script.FindMethod(name);
    if (!found.IsNull())
    {
        MonoClass* rpc = GetCoreScriptingClasses().rpc;
        if (rpc != nullptr && scripting_method_has_attribute(found, rpc))
        {
            method = found;
            return kRPCMethodFound;
        }
        ErrorStringObject(Format("RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You need to "
                                 "add the RPC attribute in front of the function declaration",
                                 name, scripting_class_get_name(scripting_method_get_class(found)))
                              .c_str(),
                          view);
        return kRPCMethodFailed;
    }
    if (script.GetInstance() != nullptr)
        return kRPCMethodMissing;
    ErrorStringObject(Format("RPC call failed because the script couldn't be loaded. The function was '%s'.", name).c_str(), view);
    return kRPCMethodFailed;
}

bool PackRPCParameters(MonoBehaviour& script, const ScriptingMethodMono& method, legacynet::BitStream& stream, MonoArray* args,
                       Object* view, bool write)
{
    (void)script;
    const char* name = scripting_method_get_name(method);
    const int supplied = ArgumentCount(args);
    const int declared = scripting_method_get_argument_count(method);
    // One argument fewer is let through for now, as the last parameter may be a message record
    // that the receiver supplies. For a method taking (int, NetworkMessageInfo), one argument
    // gives 1 + 1 == 2 and goes on to the loop.
    if (supplied != declared && supplied + 1 != declared)
    {
        ErrorStringObject(Format("Sending RPC '%s' failed because the number of supplied parameters doesn't match the rpc "
                                 "declaration. Expected %d but got %zd parameters.",
                                 name, declared, size_t(supplied))
                              .c_str(),
                          view);
        return false;
    }
    // Every argument is checked before the first is written, so a refused
    // call leaves nothing in the stream.
    std::vector<WireKind> kinds;
    kinds.reserve(size_t(supplied));
    for (int i = 0; i < declared; ++i)
    {
        MonoType* parameterType = scripting_method_get_nth_argumenttype(method, i);
        // Reached only when one argument is short, so i is the last parameter here. The break
        // leaves kinds with one entry for each supplied argument.
        if (i == supplied)
        {
            if (scripting_type_get_type(parameterType) == kTypeValueType &&
                StructKind(scripting_class_from_type(parameterType)) == kWireMessageInfo)
                break;
            ErrorStringObject(Format("Sending RPC '%s' failed because the number of supplied parameters doesn't match the RPC "
                                     "declaration. Expected %d but got %zd parameters.",
                                     name, declared, size_t(supplied))
                                  .c_str(),
                              view);
            return false;
        }
        MonoObject* argument = ArgumentAt(args, i);
        // The comparison below needs the object's class, and the encoding has no mark for a null
        // value.
        if (argument == nullptr)
        {
            ErrorStringObject(Format("Sending RPC failed because '%s' parameter %d was null", name, i).c_str(), view);
            return false;
        }
        MonoClass* argumentClass = scripting_object_get_class(argument);
        MonoType* argumentType = scripting_class_get_type(argumentClass);
        const int argumentCode = scripting_type_get_type(argumentType);
        // Codes alone do not tell two structures apart, since both are kTypeValueType, so those
        // must also share the class. For arrays the code is all that is compared.
        const bool sameKind = argumentCode == scripting_type_get_type(parameterType);
        const bool sameStruct = argumentCode != kTypeValueType || argumentClass == scripting_class_from_type(parameterType);
        if (!sameKind || !sameStruct)
        {
            ErrorStringObject(Format("Sending RPC failed because '%s' parameter %d didn't match the RPC declaration. Expected '%s' "
                                     "but got '%s'",
                                     name, i, TypeName(parameterType).c_str(), TypeName(argumentType).c_str())
                                  .c_str(),
                              view);
            return false;
        }
        // The argument decides an array's element type: an int[] may go for a float[].
        const WireKind kind = KindOfType(argumentType);
        // Matching the declaration is not enough: a byte given for a byte parameter gets this far
        // and is refused, and so is a message record that the caller tried to supply.
        if (kind == kWireUnsupported || kind == kWireMessageInfo)
        {
            ErrorStringObject(
                Format("Sending RPC failed because '%s' parameter %d (%s) is not supported.", name, i, TypeName(argumentType).c_str())
                    .c_str(),
                view);
            return false;
        }
        kinds.push_back(kind);
    }
    if (!write)
        return true;
    BitstreamPacker packer(stream, false);
    for (size_t i = 0; i < kinds.size(); ++i)
        WriteArgument(packer, kinds[i], ArgumentAt(args, int(i)));
    return true;
}

namespace
{
// Walks the object's scripts that have the method, in component order, until
// `visit` answers true. Failed when a search reported an error.
template<class Visit>
int VisitRPCScripts(Norvo::GameObject& gameObject, const char* name, Object* view, Visit visit)
{
    int result = kRPCMethodMissing;
    // The IDs are taken up front, because an object destroyed by a call can no longer be asked for
    // its own.
    const int gameObjectID = gameObject.GetInstanceID();
    const int viewID = view != nullptr ? view->GetInstanceID() : 0;
    // The count is asked for again on each round, since the code of a visited script may have
    // added or removed components.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != MonoBehaviour::kClassID)
            continue;
        Norvo::Component* component = gameObject.GetComponentPtrAtIndex(i);
        ScriptingMethodMono method;
        const int search = FindRPCMethod(name, *component, method, view);
        if (search == kRPCMethodMissing)
            continue;
        if (search == kRPCMethodFailed)
            return kRPCMethodFailed;
        result = kRPCMethodFound;
        // The two callers use the stop differently: packing stops at the first refusal, receiving
        // at the first call that succeeds.
        if (visit(static_cast<MonoBehaviour&>(*component), method))
            break;
        // A call may destroy the object it ran on, or the view it came
        // through: then the search ends.
        if (Object::IDToPointer(gameObjectID) != &gameObject || (view != nullptr && Object::IDToPointer(viewID) != view))
            break;
    }
    return result;
}
}

bool PackRPCParameters(Norvo::GameObject& gameObject, const char* name, legacynet::BitStream& stream, MonoArray* args,
                       Object* view)
{
    // Holds the verdict of the last script visited. The walk stops at a refusal, so a true value
    // afterwards means that all visited scripts agreed.
    bool accepted = true;
    bool first = true;
    const int search = VisitRPCScripts(gameObject, name, view, [&](MonoBehaviour& script, const ScriptingMethodMono& method) {
        // Every script's declaration must accept the arguments; the first writes them.
        accepted = PackRPCParameters(script, method, stream, args, view, first);
        // Later passes run with `write` false: with two matching scripts the arguments are in the
        // stream once, not twice.
        first = false;
        return !accepted;
    });
    if (search == kRPCMethodFound)
        return accepted;
    if (search == kRPCMethodMissing)
        ErrorStringObject(Format("RPC call failed because the function '%s' does not exist in the any script attached to'%s'", name,
                                 gameObject.GetName())
                              .c_str(),
                          view);
    return false;
}

bool UnpackAndInvokeRPCMethod(MonoBehaviour& script, const ScriptingMethodMono& method, legacynet::BitStream& stream, int sender,
                              const NetworkViewID& viewID, double timestamp, Object* view)
{
    const int declared = scripting_method_get_argument_count(method);
    NetworkMessageInfo info;
    info.timestamp = timestamp;
    info.sender = sender;
    info.viewID = viewID;

    BitstreamPacker packer(stream, true);
    ScriptingInvocation invocation(script.GetInstance(), method);
    // The slots stay in this frame until Invoke has returned, because the invocation is given
    // their addresses.
    ArgumentSlot slots[ScriptingArguments::kMaxArgs];
    // One invocation carries at most that many arguments.
    bool mismatch = declared < 0 || declared > int(ScriptingArguments::kMaxArgs);
    // A refused count keeps the loop from starting, so slots is not indexed past its end; an
    // argument that fails to read ends the loop early.
    for (int i = 0; i < declared && !mismatch; ++i)
    {
        if (!ReadArgument(packer, scripting_method_get_nth_argumenttype(method, i), slots[i], invocation.arguments, info))
            mismatch = true;
    }
    // The checks come together after the loop, so a scalar that ran out of bits, a refused string
    // or array and a missing instance all end in the same error before script code runs.
    if (mismatch || !packer.HasNoErrors() || script.GetInstance() == nullptr)
    {
        ErrorStringObject(Format("Failed to invoke arriving RPC method because the parameters didn't match the function "
                                 "declaration. '%s' of '%s'.",
                                 scripting_method_get_name(method), script.GetScriptClassName().c_str())
                              .c_str(),
                          view);
        return false;
    }
    invocation.logExceptions = true;
    invocation.errorContextInstanceID = script.GetInstanceID();
    MonoException* exception = nullptr;
    MonoObject* result = invocation.Invoke(&exception);
    if (exception != nullptr)
        return false;
    if (result != nullptr)
        script.HandleCoroutineReturnValue(method, result);
    return true;
}

void UnpackAndInvokeRPCMethod(Norvo::GameObject& gameObject, const char* name, legacynet::BitStream& stream, int sender,
                              const NetworkViewID& viewID, double timestamp, Object* view)
{
    // The arguments may follow other data that was already read. The reset goes back to the
    // stream's beginning, so this many bits are skipped again: with start at 40, each script reads
    // from bit 40.
    const size_t start = stream.GetReadOffset();
    const int search = VisitRPCScripts(gameObject, name, view, [&](MonoBehaviour& script, const ScriptingMethodMono& method) {
        // A later script reads the same arguments again when this call fails.
        stream.ResetReadPointer();
        stream.IgnoreBits(start);
        return UnpackAndInvokeRPCMethod(script, method, stream, sender, viewID, timestamp, view);
    });
    if (search == kRPCMethodMissing)
        ErrorStringObject(
            Format("RPC call failed because the function '%s' does not exist in any script attached to'%s'", name, gameObject.GetName())
                .c_str(),
            view);
}

bool PackString(legacynet::BitStream& stream, MonoString* text)
{
    // Null is sent as an empty string, so the receiver cannot tell the two apart.
    const std::string utf8 = text ? scripting_cpp_string_for(text) : std::string();
    // The limit counts UTF-8 bytes, not characters: "hé" counts as 3. Going over it is reported
    // but does not stop the send, and the result stays true.
    if (utf8.size() > size_t(legacynet::kMaxWireStringLength))
        ErrorString("Strings sent via RPC calls may not be larger than 4096 UTF8 characters");
    legacynet::WriteWireString(stream, utf8);
    return true;
}

bool UnpackString(legacynet::BitStream& stream, MonoString*& text)
{
    text = nullptr;
    std::string utf8;
    if (!legacynet::ReadWireString(stream, utf8))
        return false;
    // The text ends at the first zero byte, so "ab\0cd" arrives as "ab".
    const size_t zero = utf8.find('\0');
    if (zero != std::string::npos)
        utf8.resize(zero);
    text = scripting_string_new(utf8.c_str(), uint32_t(utf8.size()));
    return text != nullptr;
}
