// The internal calls of the audio mixer, its snapshots and its groups, on
// the common frame of every binding: main-thread check with the member's
// name, then the native object or a NullReferenceException.
#include "Runtime/Audio/AudioMixerBindings.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <mono/metadata/object.h>

using namespace bindings;

namespace
{
    // Snapshot and group bindings report under this same unit name too, so the line number is what
    // tells two sites apart.
    BindingSite AudioMixerSite(int line)
    {
        return BindingSite{NORVO_BINDINGS_UNIT("AudioMixer"), line};
    }

// This has to be a macro: __LINE__ expands where the macro is used, so each check carries the line
// of its own binding. Inside a function it would give the same line for every caller.
#define AUDIO_MIXER_MAIN_THREAD(member) CheckMainThread(member, AudioMixerSite(__LINE__))

    // Returns a reference because a missing native object raises here. Callers therefore use the
    // result without a null test.
    AudioMixer& MixerOf(MonoObject* self) { return InstanceOrRaise<AudioMixer>(self); }

    // A script object's engine object, loaded when it is not in memory; null
    // for a null element or one whose engine object is gone.
    template<class T>
    T* Resolved(MonoObject* object)
    {
        // Only the instance ID is taken from this pointer, so the plain Object type is enough. The
        // typed pointer comes from converting the PPtr built on that ID.
        Object* native = NativeOf<Object>(object);
        return native != nullptr ? static_cast<T*>(PPtr<T>(native->GetInstanceID())) : nullptr;
    }

    MonoObject* AudioMixer_Get_Custom_PropOutputAudioMixerGroup(MonoObject* self)
    {
        AUDIO_MIXER_MAIN_THREAD("get_outputAudioMixerGroup");
        // The group travels as an instance ID, so this getter never dereferences it.
        return Scripting::GetScriptingWrapperForInstanceID(MixerOf(self).GetOutputAudioMixerGroup().GetInstanceID());
    }

    void AudioMixer_Set_Custom_PropOutputAudioMixerGroup(MonoObject* self, MonoObject* group)
    {
        AUDIO_MIXER_MAIN_THREAD("set_outputAudioMixerGroup");
        AudioMixer& mixer = MixerOf(self);
        // Unlike self, the group may be null. A null group, or one without a native object,
        // becomes instance ID 0 instead of raising.
        Object* native = NativeOf<Object>(group);
        mixer.SetOutputAudioMixerGroup(PPtr<AudioMixerGroup>(native != nullptr ? native->GetInstanceID() : 0));
    }

    MonoArray* AudioMixer_CUSTOM_FindMatchingGroups(MonoObject* self, MonoString* subPath)
    {
        AUDIO_MIXER_MAIN_THREAD("FindMatchingGroups");
        AudioMixer& mixer = MixerOf(self);
        // Holds plain pointers for the length of this call; the script receives a separate managed
        // array.
        dynamic_array<AudioMixerGroup*> groups(kMemTempAlloc);
        {
            // The inner scope ends the converted string's life before the managed array is
            // allocated.
            ICallString path(subPath);
            mixer.FindGroupsWithPartialPath(path.AsUTF8().c_str(), groups);
        }
        // The element class makes the result an array of AudioMixerGroup on the script side, not
        // one of plain objects.
        MonoClass* klass = GetScriptingManager().ClassIDToScriptingClass(AudioMixerGroup::kClassID);
        MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), uint32_t(groups.size()));
        // Slot i receives the wrapper of groups[i], so the mixer's order is kept, and no matches
        // give an array of length zero, not null. The store goes through the write barrier because
        // a generational collector could otherwise miss a reference written into a heap array.
        for (size_t i = 0; i < groups.size(); ++i)
            scripting_gc_wbarrier_set_arrayref(array, scripting_array_element_ptr(array, uint32_t(i), sizeof(MonoObject*)),
                                               Scripting::ScriptingWrapperFor(groups[i]));
        return array;
    }

    MonoObject* AudioMixer_CUSTOM_FindSnapshot(MonoObject* self, MonoString* name)
    {
        AUDIO_MIXER_MAIN_THREAD("FindSnapshot");
        AudioMixer& mixer = MixerOf(self);
        // Only the ID leaves the inner scope, so the converted string is gone before the wrapper
        // is looked up.
        int snapshot = 0;
        {
            ICallString text(name);
            snapshot = mixer.FindSnapshotFromName(text.AsUTF8().c_str()).GetInstanceID();
        }
        return Scripting::GetScriptingWrapperForInstanceID(snapshot);
    }

    // Every check runs before the list is made: a raise skips its destructor.
    void AudioMixer_CUSTOM_TransitionToSnapshots(MonoObject* self, MonoArray* snapshots, MonoArray* weights,
                                                 float timeToReach)
    {
        AUDIO_MIXER_MAIN_THREAD("TransitionToSnapshots");
        AudioMixer& mixer = MixerOf(self);
        const uint32_t count = scripting_array_length_safe(snapshots);
        // The whole array is checked before the mixer is touched. With three snapshots of which
        // the last belongs to another mixer, the raise comes at i = 2 and the current mix is
        // unchanged.
        for (uint32_t i = 0; i < count; ++i)
        {
            AudioMixerSnapshot* snapshot =
                Resolved<AudioMixerSnapshot>(Scripting::GetScriptingArrayObjectElementNoRefImpl(snapshots, i));
            // Catches both a null element and a wrapper whose engine object is gone. The raise
            // does not return, so the code below can dereference the snapshot.
            if (snapshot == nullptr)
                Scripting::RaiseArgumentException(
                    "null Snapshot passed to AudioMixer.TransitionToSnapshots of AudioMixer '%s'", mixer.GetName());
            // Ownership is compared by instance ID, which needs no resolving of the snapshot's
            // mixer reference.
            if (snapshot->GetAudioMixerReference().GetInstanceID() != mixer.GetInstanceID())
                Scripting::RaiseArgumentException(
                    "Snapshot '%s' passed to AudioMixer.TransitionToSnapshots is not a snapshot from AudioMixer '%s'",
                    snapshot->GetName(), mixer.GetName());
        }
        // The weights go on as a bare pointer without a length, so this check is what keeps reads
        // within the array: three snapshots with two weights raise here. As it follows the loop, a
        // bad snapshot is reported ahead of a length mismatch.
        if (scripting_array_length_safe(weights) != count)
            Scripting::RaiseArgumentException("Number of items in name and weight lists don't match!");
        // Element 0 exists only when count is above zero. For empty input the mixer gets a null
        // pointer together with an empty list.
        const float* weightValues =
            count > 0 ? static_cast<const float*>(scripting_array_element_ptr(weights, 0, sizeof(float))) : nullptr;
        // The first pass kept no pointers, so the snapshots are resolved again here. Entry i must
        // stay at index i, because weightValues[i] is its weight.
        dynamic_array<PPtr<AudioMixerSnapshot> > list(kMemTempAlloc);
        list.resize_initialized(count);
        for (uint32_t i = 0; i < count; ++i)
            list[i] = Resolved<AudioMixerSnapshot>(Scripting::GetScriptingArrayObjectElementNoRefImpl(snapshots, i));
        mixer.SetWeightedMix(list, weightValues, timeToReach);
    }

    unsigned char AudioMixer_CUSTOM_SetFloat(MonoObject* self, MonoString* name, float value)
    {
        AUDIO_MIXER_MAIN_THREAD("SetFloat");
        AudioMixer& mixer = MixerOf(self);
        ICallString text(name);
        // ToBool turns the mixer's answer into the one-byte value that the binding returns to
        // script.
        return ToBool(mixer.SetFloat(text.AsUTF8().c_str(), value));
    }

    unsigned char AudioMixer_CUSTOM_ClearFloat(MonoObject* self, MonoString* name)
    {
        AUDIO_MIXER_MAIN_THREAD("ClearFloat");
        AudioMixer& mixer = MixerOf(self);
        ICallString text(name);
        return ToBool(mixer.ClearFloat(text.AsUTF8().c_str()));
    }

    // The value pointer goes straight to the mixer and nothing is written to it here, so what it
    // holds after a false result is up to AudioMixer::GetFloat.
    unsigned char AudioMixer_CUSTOM_GetFloat(MonoObject* self, MonoString* name, float* value)
    {
        AUDIO_MIXER_MAIN_THREAD("GetFloat");
        AudioMixer& mixer = MixerOf(self);
        ICallString text(name);
        return ToBool(mixer.GetFloat(text.AsUTF8().c_str(), value));
    }

    MonoObject* AudioMixerSnapshot_Get_Custom_PropAudioMixer(MonoObject* self)
    {
        AUDIO_MIXER_MAIN_THREAD("get_audioMixer");
        AudioMixerSnapshot& snapshot = InstanceOrRaise<AudioMixerSnapshot>(self);
        // Passes on the ID of the stored reference without resolving it to a mixer first, unlike
        // TransitionTo, which needs the object itself.
        return Scripting::GetScriptingWrapperForInstanceID(snapshot.GetAudioMixerReference().GetInstanceID());
    }

    // A snapshot whose mixer is gone has no one to ask: nothing happens.
    void AudioMixerSnapshot_CUSTOM_TransitionTo(MonoObject* self, float timeToReach)
    {
        AUDIO_MIXER_MAIN_THREAD("TransitionTo");
        AudioMixerSnapshot& snapshot = InstanceOrRaise<AudioMixerSnapshot>(self);
        // Converting the reference to a pointer is the test: the body runs only if it yields a
        // mixer.
        if (AudioMixer* mixer = snapshot.GetAudioMixerReference())
            mixer->TransitionToSnapshot(&snapshot, timeToReach);
    }

    MonoObject* AudioMixerGroup_Get_Custom_PropAudioMixer(MonoObject* self)
    {
        // The member name equals the one in the snapshot's getter; only the line in the site
        // separates the two.
        AUDIO_MIXER_MAIN_THREAD("get_audioMixer");
        AudioMixerGroup& group = InstanceOrRaise<AudioMixerGroup>(self);
        return Scripting::GetScriptingWrapperForInstanceID(group.GetAudioMixerReference().GetInstanceID());
    }

    // Each row ties a script method's full name to its function. The text must match the managed
    // declaration exactly, and the function's parameters must match in order and type, with self
    // first for these instance methods.
    const ICallEntry kAudioMixerCalls[] = {
        NORVO_ICALL("NorvoEngine.Audio.AudioMixer::get_outputAudioMixerGroup", AudioMixer_Get_Custom_PropOutputAudioMixerGroup),
        NORVO_ICALL("NorvoEngine.Audio.AudioMixer::set_outputAudioMixerGroup", AudioMixer_Set_Custom_PropOutputAudioMixerGroup),
        NORVO_ICALL("NorvoEngine.Audio.AudioMixer::FindMatchingGroups", AudioMixer_CUSTOM_FindMatchingGroups),
        NORVO_ICALL("NorvoEngine.Audio.AudioMixer::FindSnapshot", AudioMixer_CUSTOM_FindSnapshot),
        NORVO_ICALL("NorvoEngine.Audio.AudioMixer::TransitionToSnapshots", AudioMixer_CUSTOM_TransitionToSnapshots),
        NORVO_ICALL("NorvoEngine.Audio.AudioMixer::SetFloat", AudioMixer_CUSTOM_SetFloat),
        NORVO_ICALL("NorvoEngine.Audio.AudioMixer::ClearFloat", AudioMixer_CUSTOM_ClearFloat),
        NORVO_ICALL("NorvoEngine.Audio.AudioMixer::GetFloat", AudioMixer_CUSTOM_GetFloat),
    };
    const ICallEntry kAudioMixerSnapshotCalls[] = {
        NORVO_ICALL("NorvoEngine.Audio.AudioMixerSnapshot::get_audioMixer", AudioMixerSnapshot_Get_Custom_PropAudioMixer),
        NORVO_ICALL("NorvoEngine.Audio.AudioMixerSnapshot::TransitionTo", AudioMixerSnapshot_CUSTOM_TransitionTo),
    };
    const ICallEntry kAudioMixerGroupCalls[] = {
        NORVO_ICALL("NorvoEngine.Audio.AudioMixerGroup::get_audioMixer", AudioMixerGroup_Get_Custom_PropAudioMixer),
    };
}

// The bindings have internal linkage, so other code reaches them only through the tables
// registered by this function and the two below. A function without a row in its table is not
// registered.
void ExportAudioMixerBindings()
{
    RegisterICalls(kAudioMixerCalls);
}

void ExportAudioMixerSnapshotBindings()
{
    RegisterICalls(kAudioMixerSnapshotCalls);
}

void ExportAudioMixerGroupBindings()
{
    RegisterICalls(kAudioMixerGroupCalls);
}
