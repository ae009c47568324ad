#pragma once
// A named script call placed at a time of a clip. FireEvent calls the method
// of that name on every script of the receiving game object, with at most one
// argument taken from the event.
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>

class AnimationState;
namespace Norvo { class Component; }

struct AnimationEvent
{
    float time = 0.0f;
    NorvoStr functionName;
    NorvoStr data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    std::int32_t intParameter = 0;
    // Stored and passed to scripts; firing does not look at it.
    std::int32_t messageOptions = 0;

    // Set only while the event is being fired.
    AnimationState* m_StateSender = nullptr;
    AnimatorStateInfo* m_AnimatorStateInfo = nullptr;
    AnimatorClipInfo* m_AnimatorClipInfo = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(time);
        TRANSFER(functionName);
        TRANSFER(data);
        TRANSFER(objectReferenceParameter);
        TRANSFER(floatParameter);
        TRANSFER(intParameter);
        TRANSFER(messageOptions);
    }
};

// Orders events by time alone.
struct EventSorter
{
    bool operator()(const AnimationEvent& lhs, const AnimationEvent& rhs) const { return lhs.time < rhs.time; }
};

// The script object of a legacy state that fires an event; the legacy
// animation installs it when its state class starts. Null until then, and
// the event then reaches scripts without its state.
typedef MonoObject* (*AnimationStateScriptObjectHook)(AnimationState* state);
extern HookSlot<AnimationStateScriptObjectHook> gAnimationStateScriptObjectHook;

// The script-side event, with the firing source and what fired it (the
// legacy state, or the animator's state and clip); null without the script
// class.
MonoObject* AnimationEventToMono(const AnimationEvent& event);
// The stored fields of a script-side event; the firing source is not read.
void AnimationEventFromMono(MonoObject* object, AnimationEvent& event);

// Calls the event's method on the owner's game object; false when that game
// object is inactive. A missing receiver is not reported.
bool FireEvent(AnimationEvent& event, Norvo::Component& owner, AnimationState* state, AnimatorStateInfo* stateInfo,
               AnimatorClipInfo* clipInfo);
