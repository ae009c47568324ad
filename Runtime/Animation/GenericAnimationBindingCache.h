#pragma once
// Turns the hashed keys of clip curves into live targets: per component
// class (and per script class) the animatable serialized fields and where
// they lie, the registry of custom bindings, and the reads and writes of a
// bound value.
#include "Runtime/Interfaces/IAnimationBinding.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class MonoScript;
class Transform;
struct EditorCurveBinding;
namespace Norvo { class GameObject; }
class TypeTree;
class TypeTreeIterator;
typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;

namespace NorvoEngine
{
namespace Animation
{
// Values a bind returns besides the accepted class of a reference target.
enum { kBindFailed = -1 };

// One animatable field of a class.
struct CachedBinding
{
    std::uint32_t propertyHash; // CRC-32 of the dotted field path
    std::int32_t valueOffset;   // in the native object, or in the managed instance
    std::int32_t targetKind;    // kTargetFloat, kTargetBool or kTargetObjectReference
    std::int32_t referencedClassID; // reference fields: the engine class the field holds, else -1
};

// The property table of one class: the head, then its records, in one block.
struct CachedComponentBindings
{
    MonoClass* scriptClass; // null for a native class
    std::int32_t componentClassID;
    std::uint32_t recordCount;
    CachedBinding* records; // sorted by propertyHash (unsigned)
};

class GenericAnimationBindingCache
{
public:
    enum
    {
        kNativeTableCount = 327,
        kCustomHandlerCount = 26,
        kFirstRegisteredCustomType = 20,
        kLastRegisteredCustomType = 25,
        kMuscleCustomType = 8
    };

    GenericAnimationBindingCache();
    ~GenericAnimationBindingCache();
    GenericAnimationBindingCache(const GenericAnimationBindingCache&) = delete;
    GenericAnimationBindingCache& operator=(const GenericAnimationBindingCache&) = delete;

    void CreateGenericBinding(const core::string& path, int classID, PPtr<MonoScript> script, const core::string& attribute,
                              bool pptrCurve, GenericBinding& out) const;

    // The transform is the one found at the binding's path; each returns the
    // bind result or -1 with the curve left unbound.
    int BindGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& curve);
    int BindPPtrGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& curve);
    int BindCustom(const GenericBinding& binding, Transform& transform, BoundCurve& curve) const;
    int BindScript(const GenericBinding& binding, Transform& transform, BoundCurve& curve);
    int BindGenericComponent(const GenericBinding& binding, Transform& transform, BoundCurve& curve);

    // False (nothing stored) outside the registered custom types.
    bool RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding);
    IAnimationBinding* GetCustomHandler(int customType) const;

    core::string SerializedPropertyPathToCurveAttribute(Object& object, const char* path) const;
    // The serialized property a custom binding writes for a curve below
    // root; empty for curves no custom binding takes.
    core::string CurveAttributeToSerializedPath(Norvo::GameObject& root, const EditorCurveBinding& binding) const;

    // Script classes and their field offsets may have changed.
    void DidReloadDomain();

    std::uint32_t GetActiveFlagHash() const { return m_ActiveFlagHash; }
    const CachedComponentBindings* GetNativeTable(int classID) const;
    std::size_t GetScriptTableCount() const { return m_ScriptTables.size(); }

private:
    struct CustomClass
    {
        int classID;
        int customType;
    };

    const CachedComponentBindings* NativeTableFor(Object& component);
    const CachedComponentBindings* ScriptTableFor(Object& behaviour);
    static int AcceptRecord(const CachedComponentBindings& table, const GenericBinding& binding, Object& owner, char* base,
                            BoundCurve& curve);
    static void Clear(dynamic_array<CachedComponentBindings*>& tables);

    dynamic_array<CustomClass> m_CustomClassList;
    IAnimationBinding* m_CustomHandlers[kCustomHandlerCount];
    CachedComponentBindings* m_NativeTables[kNativeTableCount];
    dynamic_array<CachedComponentBindings*> m_ScriptTables;
    std::uint32_t m_ActiveFlagHash;
};

// The kind a field binds as: float, bool (also "UInt8" marked as a boolean),
// or unbound (other types, and fields marked as not animatable).
int GetTypeTreeBindType(const TypeTreeIterator& node);
// The property table of a class from its type tree: native fields without an
// instance, the instance's script fields with one.
CachedComponentBindings* GenerateComponentBindingFromTree(const TypeTree& tree, int classID, MonoObject* instance, MonoClass* klass);
void DestroyComponentBinding(CachedComponentBindings* table);

// Null before the runtime initialised the cache.
GenericAnimationBindingCache* GetGenericAnimationBindingCache();
// For tests and start-up: creates the process cache (with the script
// component's enabled binding) or destroys it.
void InitializeGenericAnimationBindingCache(void*);
void CleanupGenericAnimationBindingCache(void*);

// The running CRC-32 state of a path extended by one name ("/" first unless
// the state is still the initial one); the finished hash is its complement.
std::uint32_t AppendPathToHash(std::uint32_t state, const char* name);
std::uint32_t AppendPropertyToHash(std::uint32_t state, const char* name);
std::uint32_t ComputePathHash(const char* path);

void CreateTransformBinding(const core::string& path, int channel, GenericBinding& out);

// The object a curve below root animates: the game object for class 1, the
// component running the binding's script for class 114, else the first
// component of (or derived from) the class; null when there is none.
Object* FindAnimatedObject(Norvo::GameObject& root, const EditorCurveBinding& binding);

float GetBoundCurveFloatValue(const BoundCurve& curve);
// True when the owner must be woken (a field changed in memory).
bool SetBoundCurveFloatValue(const BoundCurve& curve, float value);
int GetBoundCurveIntValue(const BoundCurve& curve);
bool SetBoundCurveIntValue(const BoundCurve& curve, int instanceID);
// Lets the object apply fields that animation changed in memory.
void BoundCurveValueAwakeGeneric(Object& object);
} // namespace Animation
} // namespace NorvoEngine
