#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Profiler/AllocationRootReference.h"
#include "Runtime/Profiler/MemoryProfilerStats.h"

// Instance ID and flags word stay 32-bit each; pointers take 8 bytes here.
static_assert(sizeof(ClassIDType) == 4 && sizeof(ScriptingGCHandle) == 4, "identity fields keep their sizes");
static_assert(sizeof(void*) != 8 || sizeof(Object) == 48, "Object: vtable, ID, flags, events, handle, wrapper, stats index");

namespace
{
    // Whether the allocator behind the label keeps an owner word for the
    // block the object lives in; objects outside its heap (on the stack,
    // inside another block) have none.
    bool AllocatorKeepsProfilerHeader(const void* block, const MemLabelId& label)
    {
        BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
        return allocator != nullptr && allocator->Contains(block) && allocator->GetProfilerHeader(block) != nullptr;
    }
}

Object::Object(MemLabelId label, ObjectCreationMode)
    : m_InstanceID(0), m_MemLabelIdentifier(uint32_t(label.identifier) & 0xFFF), m_HasProfilerHeader(0), m_TemporaryFlag(0),
      m_HideFlags(0), m_IsPersistent(0), m_CachedClassID(0), m_EventList(nullptr), m_ScriptingGCHandle(0),
      m_CachedScriptingObject(nullptr), m_ProfilerStatsIndex(-1)
{
    m_HasProfilerHeader = AllocatorKeepsProfilerHeader(this, label) ? 1 : 0;
}

Object::~Object()
{
}

MemLabelId Object::GetMemoryLabel() const
{
    MemLabelIdentifier identifier = MemLabelIdentifier(m_MemLabelIdentifier);
    if (m_HasProfilerHeader)
        return CreateMemLabel(identifier, const_cast<Object*>(this));
    return MakeMemLabel(identifier);
}

size_t Object::GetRuntimeMemorySize() const
{
    if (!m_HasProfilerHeader)
        return 0;
    AllocationRootReference* root = get_root_reference(const_cast<Object*>(this), MakeMemLabel(MemLabelIdentifier(m_MemLabelIdentifier)));
    return root ? root->GetSize() : 0;
}

const char* Object::GetClassName() const
{
    return ClassIDToString(GetClassID());
}

void Object::SetIsPersistent(bool persistent)
{
    profiler_change_persistancy(m_InstanceID, m_IsPersistent != 0, persistent);
    m_IsPersistent = persistent ? 1 : 0;
}

void Object::SetCachedScriptingObject(ScriptingObjectPtr wrapper)
{
    if (wrapper != nullptr)
    {
        // A wrapper replacing another lets the old one go first.
        if (m_CachedScriptingObject != nullptr && m_CachedScriptingObject != wrapper)
            SetCachedScriptingObject(nullptr);
        if (m_ScriptingGCHandle != 0)
            objectscripting::FreeHandle(m_ScriptingGCHandle);
        m_ScriptingGCHandle = objectscripting::NewStrongHandle(wrapper);
        m_CachedScriptingObject = wrapper;
        return;
    }
    if (m_CachedScriptingObject == nullptr)
        return;
    objectscripting::SetCachedPtrOnScriptingWrapper(m_CachedScriptingObject, nullptr);
    ReleaseScriptingHandle();
}

void Object::ReleaseScriptingHandle()
{
    objectscripting::FreeHandle(m_ScriptingGCHandle);
    m_ScriptingGCHandle = 0;
    m_CachedScriptingObject = nullptr;
}

bool Object::SetupWeakHandle()
{
    if (m_ScriptingGCHandle == 0)
        return false;
    ScriptingObjectPtr wrapper = m_CachedScriptingObject;
    ScriptingGCHandle weak = objectscripting::NewWeakHandle(wrapper);
    SetCachedScriptingObject(nullptr);
    m_ScriptingGCHandle = weak;
    return true;
}

bool Object::RevertWeakHandle()
{
    if (m_ScriptingGCHandle == 0)
        return false;
    ScriptingObjectPtr wrapper = objectscripting::GetHandleTarget(m_ScriptingGCHandle);
    objectscripting::FreeHandle(m_ScriptingGCHandle);
    m_ScriptingGCHandle = 0;
    if (wrapper == nullptr)
        return false;
    SetCachedScriptingObject(wrapper);
    return true;
}

void Object::AddEvent(EventCallback* callback, void* userData)
{
    m_EventList = GetEventManager().AddEvent(callback, userData, m_EventList);
}

void Object::RemoveEvent(EventCallback* callback, void* userData)
{
    m_EventList = GetEventManager().RemoveEvent(m_EventList, callback, userData);
}

bool Object::HasEvent(EventCallback* callback, const void* userData) const
{
    return GetEventManager().HasEvent(m_EventList, callback, userData);
}

void Object::InvokeEvent(int eventKind)
{
    GetEventManager().InvokeEvent(m_EventList, this, eventKind);
}
