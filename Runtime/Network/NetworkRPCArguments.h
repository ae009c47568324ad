#pragma once
// Script RPC arguments. Nothing on the wire describes them: both sides take
// the encoding from the method's declared parameters, so the sender checks
// the arguments against the declaration before anything is written.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class MonoBehaviour;
class NetworkViewID;
class Object;
namespace legacynet { class BitStream; }
namespace Norvo { class Component; class GameObject; }

enum RPCMethodSearch { kRPCMethodFailed = -1, kRPCMethodMissing = 0, kRPCMethodFound = 1 };

// Errors name `view` as their context object.
int FindRPCMethod(const char* name, Norvo::Component& component, ScriptingMethodMono& method, Object* view);

// Checks every script method of that name on the object and writes once.
bool PackRPCParameters(Norvo::GameObject& gameObject, const char* name, legacynet::BitStream& stream, MonoArray* args,
                       Object* view);
bool PackRPCParameters(MonoBehaviour& script, const ScriptingMethodMono& method, legacynet::BitStream& stream, MonoArray* args,
                       Object* view, bool write);

// The stream stands at the first argument. `sender` is the sending player's
// number, `timestamp` the sender's time in seconds.
void UnpackAndInvokeRPCMethod(Norvo::GameObject& gameObject, const char* name, legacynet::BitStream& stream, int sender,
                              const NetworkViewID& viewID, double timestamp, Object* view);
// True when the method ran without an exception.
bool UnpackAndInvokeRPCMethod(MonoBehaviour& script, const ScriptingMethodMono& method, legacynet::BitStream& stream, int sender,
                              const NetworkViewID& viewID, double timestamp, Object* view);

bool PackString(legacynet::BitStream& stream, MonoString* text);
// False and a null string when the text does not decode.
bool UnpackString(legacynet::BitStream& stream, MonoString*& text);
