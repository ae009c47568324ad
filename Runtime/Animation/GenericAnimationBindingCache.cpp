/*
 * Binds animation curves to the values they drive and then reads or writes those values. A curve's
 * path, class and attribute become a hashed key; binding that key goes to a registered custom
 * handler, to the game object's active flag, or to a per-class table of fields sorted by hash.
 * Tables are built from a type tree the first time a class is bound and then reused, those of
 * script classes until the domain reloads. A successful bind through a table or handler fills a
 * BoundCurve, which the value functions at the end use without another lookup.
 */
#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include "Runtime/Animation/EditorCurveBinding.h"
#include "Runtime/Animation/MonoBehaviourPropertyBinding.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformPaths.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/kinetra/animation/MuscleCurveTable.h"
#include "Runtime/kinetra/generic/Crc32.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace NorvoEngine
{
namespace Animation
{
namespace
{
// Both live from initialise to cleanup. The cache holds the behaviour binding only as a borrowed
// handler pointer, so it needs its own variable to be freed through.
GenericAnimationBindingCache* gCache = nullptr;
MonoBehaviourPropertyBinding* gBehaviourBinding = nullptr;

const int kGameObjectClassID = 1;
const int kAnimatorClassID = 95;
const int kScriptClassID = 114;
const std::uint32_t kMetaNotAnimatable = 0x800000u;
const std::uint32_t kMetaIntegerAsBool = 0x100u;
// Compared with what mono_type_get_type returns, so value types, strings and arrays do not become
// reference records.
const int kManagedClassTypeCode = 0x12;

// Curves are floats even for switches, so a small band around zero counts as off: 0.0005 and
// exactly 0.001f are off, 1 and -0.5 are on. NaN fails both comparisons and is off.
bool IsOn(float value)
{
    return value > 0.001f || value < -0.001f;
}

void CacheDidReloadDomain()
{
    if (gCache != nullptr)
        gCache->DidReloadDomain();
}

// The script asset a binding names; null for none or another kind of object.
MonoScript* ResolveScript(const PPtr<Object>& script)
{
    return script.GetInstanceID() != 0 ? dynamic_cast<MonoScript*>(static_cast<Object*>(script)) : nullptr;
}

Norvo::Component* FindTargetComponent(const GenericBinding& binding, Transform& transform)
{
    Norvo::GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    // All script components share one class ID, so the class alone cannot tell them apart; the
    // script asset picks the right one. A key whose script does not resolve finds nothing, not
    // just some script component.
    if (binding.classID == kScriptClassID)
    {
        MonoScript* script = ResolveScript(binding.script);
        return script != nullptr ? GetComponentWithScript(*gameObject, kScriptClassID, script) : nullptr;
    }
    return gameObject->QueryComponentImplementation(binding.classID);
}

} // namespace

int GetTypeTreeBindType(const TypeTreeIterator& node)
{
    // Tested before the type, so a flagged float or bool stays unbound as well.
    if ((node->m_MetaFlag & kMetaNotAnimatable) != 0)
        return kTargetUnbound;
    const TypeTreeString type = node.Type();
    if (type == "float")
        return kTargetFloat;
    // A plain UInt8 without the boolean mark is a number and falls through to unbound, as do
    // integers and strings.
    if (type == "bool" || (type == "UInt8" && (node->m_MetaFlag & kMetaIntegerAsBool) != 0))
        return kTargetBool;
    return kTargetUnbound;
}

namespace
{
// Walks the tree parent first and adds a record for each bindable field. Each call extends its
// parent's running hash by its own name, so x below m_Size is recorded under the hash of
// "m_Size.x".
void GenerateBindingRecurse(const TypeTreeIterator& node, MonoObject* instance, std::uint32_t parentState,
                            dynamic_array<CachedBinding>& records)
{
    // Children need the unfinished state to go on from; the finished hash serves only the record.
    const std::uint32_t state = AppendPropertyToHash(parentState, node.Name().c_str());
    const std::uint32_t hash = CRCDone(state);
    const std::uint32_t offset = node.ByteOffset();
    // The scripting bit in an offset marks a field of the managed instance. Comparing it with the
    // presence of an instance keeps the two kinds apart: a table holds native fields or script
    // fields, not a mix whose offsets count from different bases.
    const bool scriptField = (offset & TypeTree::kScriptingByteOffsetBit) != 0;
    if (scriptField == (instance != nullptr))
    {
        const int kind = GetTypeTreeBindType(node);
        if (instance == nullptr)
        {
            // Native tables take only floats and bools. A native reference field gets no record,
            // which is why BindPPtrGeneric does not search these tables.
            if (offset != TypeTree::kNoByteOffset && kind != kTargetUnbound)
                records.push_back(CachedBinding{hash, std::int32_t(offset), kind, -1});
        }
        else if (kind == kTargetFloat || kind == kTargetBool)
        {
            // The marker bit must be masked off, or adding the offset to the instance pointer
            // would land far outside the object.
            if (offset != TypeTree::kNoByteOffset)
                records.push_back(CachedBinding{hash, std::int32_t(offset & ~TypeTree::kScriptingByteOffsetBit), kind, -1});
        }
        else if (!node.Father().IsNull() && node.Father().Father().IsNull())
        {
            // Only direct children of the root get this far. The lookup goes by bare name on the
            // script's class, so a nested field could match an unrelated field of the script that
            // has the same name.
            MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(instance), node.Name().c_str());
            MonoType* type = field != nullptr ? mono_field_get_type(field) : nullptr;
            if (type != nullptr && mono_type_get_type(type) == kManagedClassTypeCode)
            {
                const int classID = Scripting::GetClassIDFromScriptingClass(mono_class_from_mono_type(type));
                const int fieldOffset = int(mono_field_get_offset(field));
                // AcceptRecord returns this class ID as its success value, so 0 and -1 must not
                // enter a table: -1 would read as a failed bind. References to script components
                // are left out too. The offset comes from Mono and counts from the start of the
                // object, header included.
                if (classID != 0 && classID != -1 && classID != kScriptClassID && fieldOffset != -1)
                    records.push_back(CachedBinding{hash, fieldOffset, kTargetObjectReference, classID});
            }
        }
    }
    // Children are visited even when the node itself gave no record, since a struct is unbound
    // while its float members may bind.
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        GenerateBindingRecurse(child, instance, state, records);
}

CachedComponentBindings* GenerateComponentBinding(int classID, MonoObject* instance, MonoClass* klass, Object& component)
{
    // The tree is needed only while the table is built. Records hold hashes and numbers, no
    // pointers into the tree, so it can live in temporary memory.
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(component, &tree, kNoTransferInstructionFlags);
    return GenerateComponentBindingFromTree(tree, classID, instance, klass);
}

void FreeTable(CachedComponentBindings* table)
{
    DestroyComponentBinding(table);
}

// Where a managed reference field lies, and the instance that holds it.
MonoObject* ReferenceHolder(const BoundCurve& curve)
{
    MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(curve.owner);
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}
} // namespace

CachedComponentBindings* GenerateComponentBindingFromTree(const TypeTree& tree, int classID, MonoObject* instance, MonoClass* klass)
{
    dynamic_array<CachedBinding> records(kMemTempAlloc);
    // Starts below the root with a fresh hash, so the root's name is not part of any attribute
    // path.
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        GenerateBindingRecurse(child, instance, CRCBegin(), records);
    // AcceptRecord searches by halves and needs this order. Being stable, the sort keeps fields
    // with equal hashes in tree order, and the search then finds the earliest of them.
    std::stable_sort(records.begin(), records.end(),
                     [](const CachedBinding& a, const CachedBinding& b) { return a.propertyHash < b.propertyHash; });
    // Head and records share one allocation, so a single free releases both. With 64-bit pointers
    // the head takes 24 bytes and a record 16, so three records need 24 + 48 = 72 bytes.
    void* block = NORVO_MALLOC_ALIGNED(kMemAnimation, sizeof(CachedComponentBindings) + sizeof(CachedBinding) * records.size(),
                                       alignof(CachedComponentBindings));
    CachedComponentBindings* table = new (block) CachedComponentBindings;
    table->scriptClass = klass;
    table->componentClassID = classID;
    table->recordCount = std::uint32_t(records.size());
    // The records begin right behind the head. In an empty table this points to the end of the
    // block, which is fine because a count of 0 keeps it from being read.
    table->records = reinterpret_cast<CachedBinding*>(table + 1);
    if (!records.empty())
        std::memcpy(table->records, records.data(), sizeof(CachedBinding) * records.size());
    return table;
}

void DestroyComponentBinding(CachedComponentBindings* table)
{
    // Head and records are plain data without destructors, so freeing the block is enough. The
    // memory label must match the one used to allocate it.
    if (table != nullptr)
        NORVO_FREE(kMemAnimation, table);
}

std::uint32_t AppendPathToHash(std::uint32_t state, const char* name)
{
    // The initial state means nothing was fed yet, so no slash leads the path. Feeding "Arm" and
    // then "Hand" gives the state of "Arm/Hand".
    if (state != CRCBegin())
        state = CRCFeed(state, "/", 1);
    return CRCFeed(state, name, std::strlen(name));
}

std::uint32_t AppendPropertyToHash(std::uint32_t state, const char* name)
{
    // Dots must join the names exactly as in the attribute text: CreateGenericBinding hashes
    // "m_Size.x" in one go, and the result has to equal the hash built here step by step.
    if (state != CRCBegin())
        state = CRCFeed(state, ".", 1);
    return CRCFeed(state, name, std::strlen(name));
}

std::uint32_t ComputePathHash(const char* path)
{
    return kinetra::processCRC32(path);
}

void CreateTransformBinding(const core::string& path, int channel, GenericBinding& out)
{
    out = GenericBinding();
    out.path = ComputePathHash(path.c_str());
    // Holds the channel number itself, not a hash, so it cannot be matched against a property
    // table.
    out.attribute = std::uint32_t(channel);
    out.classID = 4;
}

// The active flag's hash is computed once because BindGeneric compares it for each game object
// binding. Null slots mean "no handler registered" and "table not built yet", so both arrays have
// to be cleared before use.
GenericAnimationBindingCache::GenericAnimationBindingCache()
    : m_CustomClassList(kMemAnimation), m_ScriptTables(kMemAnimation), m_ActiveFlagHash(ComputePathHash("m_IsActive"))
{
    std::fill(m_CustomHandlers, m_CustomHandlers + kCustomHandlerCount, nullptr);
    std::fill(m_NativeTables, m_NativeTables + kNativeTableCount, nullptr);
}

GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    // Only tables are freed. Handlers belong to whoever registered them and must be released
    // there.
    for (CachedComponentBindings*& table : m_NativeTables)
    {
        if (table != nullptr)
            FreeTable(table);
        table = nullptr;
    }
    Clear(m_ScriptTables);
}

void GenericAnimationBindingCache::Clear(dynamic_array<CachedComponentBindings*>& tables)
{
    for (CachedComponentBindings* table : tables)
        FreeTable(table);
    tables.clear();
}

// Script tables are keyed by MonoClass pointers, which do not outlive the old domain; they are
// dropped here and rebuilt at the next bind. Native tables hold nothing managed and stay. Curves
// bound earlier keep their own addresses, which this call does not update.
void GenericAnimationBindingCache::DidReloadDomain()
{
    Clear(m_ScriptTables);
}

bool GenericAnimationBindingCache::RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding)
{
    // Accepts 20 to 25, which also keeps the index inside the 26 handler slots.
    if (customType < kFirstRegisteredCustomType || customType > kLastRegisteredCustomType)
        return false;
    // One custom type may be registered for several classes, but it has a single handler slot, so
    // the last handler given serves all of them. List order is also the order in which handlers
    // are asked.
    m_CustomClassList.push_back(CustomClass{classID, customType});
    m_CustomHandlers[customType] = binding;
    return true;
}

IAnimationBinding* GenericAnimationBindingCache::GetCustomHandler(int customType) const
{
    // Slots below 20 stay null because registration refuses them. A muscle binding, custom type 8,
    // therefore has no handler here.
    return customType >= 0 && customType < kCustomHandlerCount ? m_CustomHandlers[customType] : nullptr;
}

const CachedComponentBindings* GenericAnimationBindingCache::GetNativeTable(int classID) const
{
    return classID >= 0 && classID < kNativeTableCount ? m_NativeTables[classID] : nullptr;
}

// Fills in a plain hashed key first, then lets muscles and custom handlers claim it. If none does,
// the custom type stays 0 and binding goes by class and property hash.
void GenericAnimationBindingCache::CreateGenericBinding(const core::string& path, int classID, PPtr<MonoScript> script,
                                                        const core::string& attribute, bool pptrCurve, GenericBinding& out) const
{
    out = GenericBinding();
    out.path = ComputePathHash(path.c_str());
    out.attribute = ComputePathHash(attribute.c_str());
    // The key keeps only 16 bits of the class ID, so callers must pass one in 0 to 65535.
    out.classID = std::uint16_t(classID);
    out.isPPtrCurve = pptrCurve ? 1 : 0;
    out.script = PPtr<Object>(script.GetInstanceID());
    if (classID == kAnimatorClassID && !pptrCurve)
    {
        // Muscles are recognised by the attribute's hash, which is then replaced by the muscle's
        // index. The custom type tells readers of the key which of the two they have.
        const int muscle = kinetra::animation::FindMuscleIndex(out.attribute);
        if (muscle != -1)
        {
            out.attribute = std::uint32_t(muscle);
            out.customType = kMuscleCustomType;
            return;
        }
    }
    for (const CustomClass& entry : m_CustomClassList)
    {
        IAnimationBinding* handler = m_CustomHandlers[entry.customType];
        // A handler registered for a base class also serves the classes derived from it.
        if (handler == nullptr || !Object::IsClassDerivedFrom(ClassIDType(classID), ClassIDType(entry.classID)))
            continue;
        // The handler gets the attribute as text because the hash in the key cannot be turned back
        // into a name. The first one to accept wins.
        if (handler->GenerateBinding(attribute, pptrCurve, out))
        {
            out.customType = std::uint8_t(entry.customType);
            return;
        }
    }
}

int GenericAnimationBindingCache::BindGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& curve)
{
    // Must come first: a custom binding keeps its ordinary class ID, and its attribute may be
    // something other than a field hash, so the class branches below would misread it.
    if (binding.customType != 0)
        return BindCustom(binding, transform, curve);
    if (binding.classID == kScriptClassID)
        return BindScript(binding, transform, curve);
    // Animator attributes have no field address here. The bind reports a float and leaves the
    // curve as the caller passed it.
    if (binding.classID == kAnimatorClassID)
        return kBindResultFloat;
    if (binding.classID == kGameObjectClassID)
    {
        // The active flag is the only game object property that binds. A path hash of 0, the
        // CRC-32 of an empty path, means the animated root itself, whose active flag is refused.
        if (binding.attribute != m_ActiveFlagHash || binding.path == 0 || transform.GetGameObjectPtr() == nullptr)
            return kBindFailed;
        curve = BoundCurve();
        curve.targetKind = kTargetGameObjectActive;
        curve.owner = transform.GetGameObjectPtr();
        return kBindResultOnOff;
    }
    return BindGenericComponent(binding, transform, curve);
}

int GenericAnimationBindingCache::BindPPtrGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& curve)
{
    if (binding.customType != 0)
        return BindCustom(binding, transform, curve);
    if (binding.classID == kScriptClassID)
        return BindScript(binding, transform, curve);
    return kBindFailed;
}

int GenericAnimationBindingCache::BindCustom(const GenericBinding& binding, Transform& transform, BoundCurve& curve) const
{
    Norvo::Component* component = FindTargetComponent(binding, transform);
    IAnimationBinding* handler = GetCustomHandler(binding.customType);
    if (component == nullptr || handler == nullptr)
        return kBindFailed;
    // Built on the side so that a refusing handler leaves the caller's curve untouched.
    BoundCurve prepared;
    // The custom type doubles as target kind. The value functions send kinds they do not know to
    // the handler, so custom types must not overlap the kTarget values those functions test for.
    prepared.targetKind = binding.customType;
    prepared.customHandler = handler;
    prepared.owner = component;
    const int result = handler->BindValue(*component, binding, prepared);
    if (result == kBindFailed)
        return kBindFailed;
    curve = prepared;
    return result;
}

int GenericAnimationBindingCache::AcceptRecord(const CachedComponentBindings& table, const GenericBinding& binding, Object& owner,
                                               char* base, BoundCurve& curve)
{
    const CachedBinding* begin = table.records;
    const CachedBinding* end = begin + table.recordCount;
    // Finds the first record not below the wanted hash. With hashes 10, 20, 20, 30, a search for
    // 20 stops at the first 20, while 25 stops at 30 and is turned down by the equality test.
    const CachedBinding* found = std::lower_bound(begin, end, binding.attribute,
                                                  [](const CachedBinding& record, std::uint32_t hash) { return record.propertyHash < hash; });
    if (found == end || found->propertyHash != binding.attribute)
    {
        curve.targetKind = kTargetUnbound;
        return kBindFailed;
    }
    curve.owner = &owner;
    // The base must be the object the table's offsets count from: the component for native tables,
    // the managed instance for script tables.
    curve.valueAddress = base + found->valueOffset;
    curve.targetKind = found->targetKind;
    if (!binding.isPPtrCurve && found->targetKind == kTargetBool)
        return kBindResultOnOff;
    if (!binding.isPPtrCurve && found->targetKind == kTargetFloat)
        return kBindResultFloat;
    // Reference curves report the class the field accepts, so the caller can tell which objects
    // fit.
    if (binding.isPPtrCurve && found->targetKind == kTargetObjectReference)
        return found->referencedClassID;
    // The field exists but is of the wrong kind, such as a float curve on a reference field. What
    // was filled in above is taken back so the curve does not look bound.
    curve.valueAddress = nullptr;
    curve.owner = nullptr;
    curve.targetKind = kTargetUnbound;
    return kBindFailed;
}

const CachedComponentBindings* GenericAnimationBindingCache::NativeTableFor(Object& component)
{
    // Uses the component's own class, not the one in the binding: a search for a base class may
    // return a derived component, whose fields can lie elsewhere.
    const int classID = component.GetClassID();
    // Classes past the table get no cached table and never bind.
    if (classID < 0 || classID >= kNativeTableCount)
        return nullptr;
    if (m_NativeTables[classID] == nullptr)
        m_NativeTables[classID] = GenerateComponentBinding(classID, nullptr, nullptr, component);
    return m_NativeTables[classID];
}

int GenericAnimationBindingCache::BindGenericComponent(const GenericBinding& binding, Transform& transform, BoundCurve& curve)
{
    Norvo::GameObject* gameObject = transform.GetGameObjectPtr();
    Norvo::Component* component = gameObject != nullptr ? gameObject->QueryComponentImplementation(binding.classID) : nullptr;
    const CachedComponentBindings* table = component != nullptr ? NativeTableFor(*component) : nullptr;
    if (table == nullptr)
    {
        curve.targetKind = kTargetUnbound;
        return kBindFailed;
    }
    return AcceptRecord(*table, binding, *component, reinterpret_cast<char*>(component), curve);
}

const CachedComponentBindings* GenericAnimationBindingCache::ScriptTableFor(Object& behaviour)
{
    MonoBehaviour& script = static_cast<MonoBehaviour&>(behaviour);
    MonoObject* instance = script.GetInstance();
    // The key is the instance's runtime class. The instance must not be null, which BindScript
    // checks before calling.
    MonoClass* klass = mono_object_get_class(instance);
    for (CachedComponentBindings* table : m_ScriptTables)
        if (table->scriptClass == klass)
            return table;
    m_ScriptTables.push_back(GenerateComponentBinding(kScriptClassID, instance, klass, behaviour));
    return m_ScriptTables.back();
}

int GenericAnimationBindingCache::BindScript(const GenericBinding& binding, Transform& transform, BoundCurve& curve)
{
    Norvo::Component* component = FindTargetComponent(binding, transform);
    MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(component);
    // A behaviour can lack a managed instance; without one there are no script fields to point at.
    MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
    {
        curve.targetKind = kTargetUnbound;
        return kBindFailed;
    }
    const CachedComponentBindings* table = ScriptTableFor(*behaviour);
    return AcceptRecord(*table, binding, *behaviour, reinterpret_cast<char*>(instance), curve);
}

core::string GenericAnimationBindingCache::SerializedPropertyPathToCurveAttribute(Object& object, const char* path) const
{
    for (const CustomClass& entry : m_CustomClassList)
    {
        IAnimationBinding* handler = m_CustomHandlers[entry.customType];
        if (handler == nullptr || !object.IsDerivedFrom(ClassIDType(entry.classID)))
            continue;
        core::string attribute = handler->SerializedPropertyPathToCurveAttribute(object, path);
        // The first handler with a non-empty answer wins; an empty one means it does not know the
        // property.
        if (!attribute.empty())
            return attribute;
    }
    return core::string();
}

namespace
{
Transform* FindCurveTransform(Norvo::GameObject& root, const EditorCurveBinding& binding)
{
    Transform* rootTransform = root.GetTransformPtr();
    return rootTransform != nullptr ? FindRelativeTransformWithPath(*rootTransform, binding.path.c_str(), false) : nullptr;
}
} // namespace

core::string GenericAnimationBindingCache::CurveAttributeToSerializedPath(Norvo::GameObject& root, const EditorCurveBinding& binding) const
{
    Transform* transform = FindCurveTransform(root, binding);
    if (transform == nullptr)
        return core::string();
    GenericBinding key;
    CreateGenericBinding(binding.path, binding.classID, PPtr<MonoScript>(binding.script), binding.attribute, binding.isPPtrCurve, key);
    // An ordinary field has no custom handler to translate its name, so the answer is empty.
    if (key.customType == 0)
        return core::string();
    BoundCurve curve;
    // The handler translates from a live bound curve, hence the real bind. Muscle curves pass the
    // test above but end here, as their type has no handler.
    if (BindCustom(key, *transform, curve) == kBindFailed || curve.customHandler == nullptr)
        return core::string();
    return curve.customHandler->CurveAttributeToSerializedPath(curve);
}

Object* FindAnimatedObject(Norvo::GameObject& root, const EditorCurveBinding& binding)
{
    Transform* transform = FindCurveTransform(root, binding);
    if (transform == nullptr)
        return nullptr;
    // A game object is not a component, so the component search below could not find it.
    if (binding.classID == kGameObjectClassID)
        return transform->GetGameObjectPtr();
    // Checked before narrowing to 16 bits: 65540 would otherwise become 4 and return the
    // transform.
    if (binding.classID < 0 || binding.classID > 0xFFFF)
        return nullptr;
    GenericBinding key;
    key.classID = std::uint16_t(binding.classID);
    key.script = PPtr<Object>(binding.script != nullptr ? binding.script->GetInstanceID() : 0);
    return FindTargetComponent(key, *transform);
}

GenericAnimationBindingCache* GetGenericAnimationBindingCache()
{
    return gCache;
}

void InitializeGenericAnimationBindingCache(void*)
{
    if (gCache != nullptr)
        return;
    gCache = NORVO_NEW(GenericAnimationBindingCache, kMemAnimation)();
    gBehaviourBinding = NORVO_NEW(MonoBehaviourPropertyBinding, kMemAnimation)();
    // Script tables hold managed fields only, so the component's native enabled state needs a
    // custom binding to be animated.
    gCache->RegisterIAnimationBinding(kScriptClassID, MonoBehaviourPropertyBinding::kCustomType, gBehaviourBinding);
    GlobalCallbacks::Get().didReloadMonoDomain.Register(&CacheDidReloadDomain);
}

void CleanupGenericAnimationBindingCache(void*)
{
    if (gCache == nullptr)
        return;
    // Unregistered before the cache goes, so a domain reload no longer calls into it. Clearing
    // both pointers afterwards lets initialise run again.
    GlobalCallbacks::Get().didReloadMonoDomain.Unregister(&CacheDidReloadDomain);
    NORVO_DELETE(gCache, kMemAnimation);
    NORVO_DELETE(gBehaviourBinding, kMemAnimation);
    gCache = nullptr;
    gBehaviourBinding = nullptr;
}

namespace
{
RegisterRuntimeInitializeAndCleanup s_BindingCacheLifetime(InitializeGenericAnimationBindingCache, CleanupGenericAnimationBindingCache, 0);
}

float GetBoundCurveFloatValue(const BoundCurve& curve)
{
    switch (curve.targetKind)
    {
        case kTargetGameObjectActive:
            // Reads the object's own flag, not whether its parents are active too.
            return static_cast<Norvo::GameObject*>(curve.owner)->IsSelfActive() ? 1.0f : 0.0f;
        case kTargetBool:
            return *static_cast<const std::uint8_t*>(curve.valueAddress) != 0 ? 1.0f : 0.0f;
        case kTargetFloat:
            return *static_cast<const float*>(curve.valueAddress);
        default:
            // An unbound curve has no handler and reads as 0.
            return curve.customHandler != nullptr ? curve.customHandler->GetFloatValue(curve) : 0.0f;
    }
}

bool SetBoundCurveFloatValue(const BoundCurve& curve, float value)
{
    switch (curve.targetKind)
    {
        case kTargetGameObjectActive:
            static_cast<Norvo::GameObject*>(curve.owner)->SetSelfActive(IsOn(value));
            // The game object applies the change itself, so there is no raw field write to wake it
            // for.
            return false;
        case kTargetBool:
        {
            std::uint8_t* field = static_cast<std::uint8_t*>(curve.valueAddress);
            const std::uint8_t next = IsOn(value) ? 1 : 0;
            // Compares the stored byte, not its truth value: a field holding 2 that is set to on
            // becomes 1 and counts as changed.
            const bool changed = *field != next;
            *field = next;
            return changed;
        }
        case kTargetFloat:
        {
            float* field = static_cast<float*>(curve.valueAddress);
            // A NaN never equals: always a change.
            const bool changed = !(*field == value);
            *field = value;
            // The value is stored either way; writing 0.0 over -0.0 compares equal and reports no
            // change.
            return changed;
        }
        default:
            if (curve.customHandler != nullptr)
                curve.customHandler->SetFloatValue(curve, value);
            // Custom handlers take care of applying the value, so no wake is asked for.
            return false;
    }
}

int GetBoundCurveIntValue(const BoundCurve& curve)
{
    if (curve.targetKind != kTargetObjectReference)
        return curve.customHandler != nullptr ? curve.customHandler->GetPPtrValue(curve) : 0;
    MonoObject* held = *static_cast<MonoObject* const*>(curve.valueAddress);
    return Scripting::GetInstanceIDFromScriptingWrapper(held);
}

bool SetBoundCurveIntValue(const BoundCurve& curve, int instanceID)
{
    if (curve.targetKind != kTargetObjectReference)
    {
        if (curve.customHandler != nullptr)
            curve.customHandler->SetPPtrValue(curve, instanceID);
        return false;
    }
    // ID 0 clears the field, and so does an ID that resolves to no object.
    Object* object = instanceID != 0 ? static_cast<Object*>(PPtr<Object>(instanceID)) : nullptr;
    MonoObject* wrapper = object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
    MonoObject** field = static_cast<MonoObject**>(curve.valueAddress);
    // Compares wrapper identity, so setting the object already held costs no store and no wake.
    if (*field == wrapper)
        return false;
    // The instance lives in the moving collector's heap: stores go through its barrier.
    MonoObject* holder = ReferenceHolder(curve);
    if (holder != nullptr)
        mono_gc_wbarrier_set_field(holder, field, wrapper);
    else
        *field = wrapper;
    return true;
}

void BoundCurveValueAwakeGeneric(Object& object)
{
    // The setters only change memory and return true; this separate step makes the object take the
    // values over. One call after several writes to the same object covers them all.
    object.AwakeFromLoad(AwakeFromLoadMode(16));
}
} // namespace Animation
} // namespace NorvoEngine
