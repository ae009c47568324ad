// The internal calls of NorvoEngine.Experimental.Director.Playable: the
// engine node behind a script playable, its connections, weights, time and
// play state.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/PlayableNode.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <mono/metadata/class.h>

#include <atomic>
#include <cstring>
#include <vector>

using namespace bindings;

namespace
{
    // The script class's first field, the same in every load of it.
    int NodeFieldOffset()
    {
        // -1 stands for not found yet. The value is atomic because ReleaseEnginePlayable can get
        // here from the finaliser thread. Two threads that both miss the cache do the lookup twice
        // and store the same offset, which is harmless.
        static std::atomic<int> offset{-1};
        int known = offset.load();
        if (known >= 0)
            return known;
        // Either lookup can come back null, for the class or for its field, and both cases end as
        // -1.
        MonoClass* klass = GetCoreScriptingClasses().playable;
        MonoClassField* field = klass != nullptr ? mono_class_get_field_from_name(klass, "m_Ptr") : nullptr;
        known = field != nullptr ? int(mono_field_get_offset(field)) : -1;
        // Only a successful lookup is cached, so a call made before the class is available does
        // not fix the failure, and the next call tries again.
        if (known >= 0)
            offset.store(known);
        return known;
    }
}

namespace bindings
{
    // Copies the native pointer out of the script object's memory at the field's offset. Returns
    // null for a null object, for an unresolved field and for a playable whose field is empty, so
    // callers cannot tell these apart.
    Playable* PlayableNodeOf(MonoObject* self)
    {
        const int offset = NodeFieldOffset();
        Playable* node = nullptr;
        // Mono measures field offsets from the start of the object, header included, so a real
        // field is above 0. The test therefore turns away both -1 and an offset that would land on
        // the header.
        if (self != nullptr && offset > 0)
            std::memcpy(&node, reinterpret_cast<char*>(self) + offset, sizeof(node));
        return node;
    }

    // Overwrites the field without releasing the node it held, so a caller that still owes that
    // node a destruction must read it first, as ReleaseEnginePlayable and AttachNewNode do. With a
    // null object or an unresolved field nothing is written.
    void SetPlayableNode(MonoObject* self, Playable* node)
    {
        const int offset = NodeFieldOffset();
        if (self != nullptr && offset > 0)
            std::memcpy(reinterpret_cast<char*>(self) + offset, &node, sizeof(node));
    }
}

namespace
{
    // The released check.
    Playable& NodeOrRaise(MonoObject* self)
    {
        // The bindings:: prefix is needed. Without it, name lookup would stop at this function,
        // which is not a template, and never reach the template of the same name.
        return bindings::NodeOrRaise<Playable>(self);
    }

    MonoObject* ConnectedScriptObject(const Playable* playable) { return Playable::GetScriptInstance(playable); }

    // Gives one element per connection, in the order of GetInputs, so element i is the object that
    // GetInput returns for index i.
    std::vector<MonoObject*> InputObjects(const Playable& node)
    {
        std::vector<MonoObject*> objects;
        for (const PlayableConnection& input : node.GetInputs())
            objects.push_back(ConnectedScriptObject(input.playable));
        return objects;
    }

    // The counterpart of InputObjects for outputs, with the same index match to GetOutput.
    std::vector<MonoObject*> OutputObjects(const Playable& node)
    {
        std::vector<MonoObject*> objects;
        for (const PlayableConnection& output : node.GetOutputs())
            objects.push_back(ConnectedScriptObject(output.playable));
        return objects;
    }

    // Builds a new script array exactly as long as the vector. A node without connections gives an
    // array of length 0.
    MonoArray* PlayableArray(const std::vector<MonoObject*>& objects)
    {
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().playable, sizeof(MonoObject*), uint32_t(objects.size()));
        for (size_t i = 0; i < objects.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), objects[i]);
        return array;
    }

    // The list keeps its backing array when it is long enough; elements
    // past the count stay as they were.
    void FillResults(MonoObject* results, const std::vector<MonoObject*>& objects)
    {
        // Without a known list layout the fields cannot be located, so the caller's list is left
        // as it was.
        if (!Scripting::HasScriptingListLayout())
            return;
        const uint32_t count = uint32_t(objects.size());
        MonoArray* items = Scripting::GetScriptingListItems(results);
        // The backing array is replaced only when it is too short. With a backing length of 4 and
        // 3 objects, slots 0 to 2 are written, slot 3 is kept and the size becomes 3. With 5
        // objects, a new array of exactly 5 takes its place.
        if (scripting_array_length_safe(items) < count)
        {
            items = scripting_array_new(GetCoreScriptingClasses().playable, sizeof(MonoObject*), count);
            Scripting::SetScriptingListItems(results, items);
        }
        for (uint32_t i = 0; i < count; ++i)
            Scripting::SetScriptingArrayObjectElementImpl(items, i, objects[i]);
        Scripting::SetScriptingListSize(results, int(count));
        // A script list's enumerator compares this version with the one it started from, so the
        // increase makes a foreach already running over the list fail instead of reading mixed
        // contents.
        Scripting::SetScriptingListVersion(results, Scripting::GetScriptingListVersion(results) + 1);
    }

    // Has to run before FillResults, which reads and writes the list's fields with no null check
    // of its own.
    void RaiseIfNoResultsList(MonoObject* results)
    {
        if (results == nullptr)
            Scripting::RaiseArgumentException("The results list cannot be null");
    }

    // The ID is the node's address. It is distinct among nodes alive at the same time, but an
    // address can be used again after a node is freed. It is unrelated to the number from
    // GenerateUniqueId.
    void* Playable_CUSTOM_GetUniqueIDInternal(MonoObject* self)
    {
        CheckMainThread("GetUniqueIDInternal");
        return &NodeOrRaise(self);
    }

    // Any thread (the collector's finaliser): the field is cleared first, so
    // the node is handed over once.
    void Playable_CUSTOM_ReleaseEnginePlayable(MonoObject* self)
    {
        Playable* node = PlayableNodeOf(self);
        // A playable that never got a node, or has already given it up, ends here, so repeated
        // releases do nothing.
        if (node == nullptr)
            return;
        SetPlayableNode(self, nullptr);
        // The node is only scheduled here, not deleted on the calling thread. From the script side
        // it is already gone: the empty field makes NodeOrRaise raise on later calls.
        node->ScheduleForDestruction();
    }

    void Playable_CUSTOM_InstantiateEnginePlayable(MonoObject* self)
    {
        CheckMainThread("InstantiateEnginePlayable");
        // AttachNewNode schedules any earlier node for destruction before storing the new one, and
        // does nothing for a null object.
        bindings::AttachNewNode<Playable>(self);
    }

    int Playable_CUSTOM_GenerateUniqueId()
    {
        CheckMainThread("GenerateUniqueId");
        return DirectorManager::GenerateUniqueId();
    }

    // The result is 1 whenever the call returns. A null or released playable raises instead of
    // giving 0, and the index is passed on without a check here.
    unsigned char Playable_CUSTOM_SetInputWeightInternal(MonoObject* self, int index, float weight)
    {
        CheckMainThread("SetInputWeightInternal");
        NodeOrRaise(self).SetInputWeight(index, weight);
        return 1;
    }

    void Playable_Set_Custom_PropState(MonoObject* self, int state)
    {
        CheckMainThread("set_state");
        // Any number other than the paused state is treated as playing, so the node never receives
        // a value outside these two states.
        NodeOrRaise(self).SetPlayState(state == kPlayStatePaused ? kPlayStatePaused : kPlayStatePlaying);
    }

    unsigned char Playable_CUSTOM_ConnectInternal(MonoObject* source, MonoObject* target, int sourceOutputPort, int targetInputPort)
    {
        CheckMainThread("ConnectInternal");
        // PlayableNodeOf is used here, not NodeOrRaise, so a null or released playable reaches
        // Connect as a null node, and the outcome comes back as 0 or 1 instead of a raise from
        // this function.
        return ToBool(Playable::Connect(PlayableNodeOf(source), PlayableNodeOf(target), sourceOutputPort, targetInputPort));
    }

    void Playable_CUSTOM_DisconnectInternal(MonoObject* target, int index)
    {
        CheckMainThread("DisconnectInternal");
        // As in ConnectInternal, a released target is passed on as a null node and does not raise
        // here.
        Playable::Disconnect(PlayableNodeOf(target), index);
    }

    MonoObject* Playable_CUSTOM_GetInput(MonoObject* self, int index)
    {
        CheckMainThread("GetInput");
        const dynamic_array<PlayableConnection>& inputs = NodeOrRaise(self).GetInputs();
        // An index out of range gives null, not an exception. With two inputs, 0 and 1 are looked
        // up, while -1 and 2 return null. A released playable has already raised on the line
        // above.
        if (index < 0 || size_t(index) >= inputs.size())
            return nullptr;
        return ConnectedScriptObject(inputs[size_t(index)].playable);
    }

    MonoArray* Playable_CUSTOM_GetInputs(MonoObject* self)
    {
        CheckMainThread("GetInputs");
        // Allocates a new script array on each call, whereas GetInputsInternal can reuse the list
        // it is given.
        return PlayableArray(InputObjects(NodeOrRaise(self)));
    }

    int Playable_Get_Custom_PropInputCount(MonoObject* self)
    {
        CheckMainThread("get_inputCount");
        return int(NodeOrRaise(self).GetInputs().size());
    }

    int Playable_Get_Custom_PropOutputCount(MonoObject* self)
    {
        CheckMainThread("get_outputCount");
        return int(NodeOrRaise(self).GetOutputs().size());
    }

    MonoObject* Playable_CUSTOM_GetOutput(MonoObject* self, int index)
    {
        CheckMainThread("GetOutput");
        const dynamic_array<PlayableConnection>& outputs = NodeOrRaise(self).GetOutputs();
        // Applies the same range rule as GetInput: a bad index gives null.
        if (index < 0 || size_t(index) >= outputs.size())
            return nullptr;
        return ConnectedScriptObject(outputs[size_t(index)].playable);
    }

    MonoArray* Playable_CUSTOM_GetOutputs(MonoObject* self)
    {
        CheckMainThread("GetOutputs");
        return PlayableArray(OutputObjects(NodeOrRaise(self)));
    }

    void Playable_CUSTOM_GetInputsInternal(MonoObject* self, MonoObject* results)
    {
        CheckMainThread("GetInputsInternal");
        // The list is checked before the node is resolved, so when both are bad the caller sees
        // the argument exception and not the null reference.
        RaiseIfNoResultsList(results);
        FillResults(results, InputObjects(NodeOrRaise(self)));
    }

    void Playable_CUSTOM_GetOutputsInternal(MonoObject* self, MonoObject* results)
    {
        CheckMainThread("GetOutputsInternal");
        RaiseIfNoResultsList(results);
        FillResults(results, OutputObjects(NodeOrRaise(self)));
    }

    // The entries that name a Playable member directly pass NodeOrRaise as their resolver, so they
    // raise for a released playable just as the handwritten functions do. set_state has its own
    // function because it must narrow the number first.
    const ICallEntry s_PlayableICalls[] = {
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::GetUniqueIDInternal",
                    Playable_CUSTOM_GetUniqueIDInternal),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::ReleaseEnginePlayable",
                    Playable_CUSTOM_ReleaseEnginePlayable),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::InstantiateEnginePlayable",
                    Playable_CUSTOM_InstantiateEnginePlayable),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::GenerateUniqueId", Playable_CUSTOM_GenerateUniqueId),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::SetInputWeightInternal",
                    Playable_CUSTOM_SetInputWeightInternal),
        NORVO_ICALL_OF("NorvoEngine.Experimental.Director.Playable::GetInputWeightInternal",
                       Invoke<&Playable::GetInputWeight, &bindings::NodeOrRaise<Playable>>),
        NORVO_ICALL_OF("NorvoEngine.Experimental.Director.Playable::get_time",
                       Get<&Playable::GetTime, &bindings::NodeOrRaise<Playable>>),
        NORVO_ICALL_OF("NorvoEngine.Experimental.Director.Playable::set_time",
                       Set<&Playable::SetTime, &bindings::NodeOrRaise<Playable>>),
        NORVO_ICALL_OF("NorvoEngine.Experimental.Director.Playable::get_state",
                       Get<&Playable::GetPlayState, &bindings::NodeOrRaise<Playable>>),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::set_state", Playable_Set_Custom_PropState),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::ConnectInternal", Playable_CUSTOM_ConnectInternal),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::DisconnectInternal",
                    Playable_CUSTOM_DisconnectInternal),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::GetInput", Playable_CUSTOM_GetInput),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::GetInputs", Playable_CUSTOM_GetInputs),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::get_inputCount", Playable_Get_Custom_PropInputCount),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::get_outputCount", Playable_Get_Custom_PropOutputCount),
        NORVO_ICALL_OF("NorvoEngine.Experimental.Director.Playable::ClearInputs",
                       Invoke<&Playable::ClearInputs, &bindings::NodeOrRaise<Playable>>),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::GetOutput", Playable_CUSTOM_GetOutput),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::GetOutputs", Playable_CUSTOM_GetOutputs),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::GetInputsInternal", Playable_CUSTOM_GetInputsInternal),
        NORVO_ICALL("NorvoEngine.Experimental.Director.Playable::GetOutputsInternal",
                    Playable_CUSTOM_GetOutputsInternal),
    };
}

// Both steps belong together. Once the hook has cleared the field, a script that still holds the
// playable gets a raise from NodeOrRaise, not a pointer to a destroyed node.
void ExportPlayableBindings()
{
    // The director clears a destroyed playable's native reference through this.
    gScriptReferenceClearerHook.Install([](MonoObject* playable) { SetPlayableNode(playable, nullptr); });
    // Registration comes last, so the hook is already in place when scripts can create nodes
    // through this table.
    RegisterICalls(s_PlayableICalls);
}
