/*
 * Resolves animation curve identifiers, made of a path, class, attribute and script, to places
 * that can be written, and writes sampled values there. Identifiers are hashed and numbered in a
 * lookup; BindCurves then fills an array indexed by those numbers, going through BindOne and
 * CalculateTargetPtr, with custom bindings as the fallback. A bound curve packs its kind and any
 * extra index into one word, which SetFloatValue unpacks again. SampleAnimation takes the same
 * route without a lookup, binding and writing a clip's curves one at a time unless the Animator
 * hook has done the job.
 */
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimatorSampleHook.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformPaths.h"
#include "Runtime/Interfaces/IAnimationBinding.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include <cstdint>
#include <string>

namespace
{
ProfilerInformation gSampleAnimationMarker("GameObject.SampleAnimation", kGroupAnimation, false);

// ELF string hash: each byte shifts the hash up four bits, and whatever reaches the top nibble is
// folded back in and cleared, so the result stays below 2^28. "ab" gives 0x61, then 0x610 + 0x62 =
// 0x672. Bytes are read as signed char, so a UTF-8 byte such as 0xC3 adds -61 whether or not plain
// char is signed on the platform.
std::uint32_t CurveElfHash(const char* text)
{
    std::uint32_t h = 0;
    for (const signed char* c = reinterpret_cast<const signed char*>(text); *c != 0; ++c)
    {
        h = (h << 4) + std::uint32_t(std::int32_t(*c));
        const std::uint32_t g = h & 0xF0000000u;
        h ^= g >> 24;
        h &= 0x0FFFFFFFu;
    }
    return h;
}

bool BinderStartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

const int kBinderScriptClassID = 114;
const int kBinderMaterialClassID = 21;
const int kBinderRendererClassID = 25;
const int kBinderSkinnedMeshClassID = 137;

// "[n]." slot, property and component of a material attribute. The slot is
// checked against the material count when written; a negative one never binds.
bool ParseMaterialAttribute(const char* attribute, std::intptr_t& slot, std::string& property, int& component, int& type)
{
    // An attribute without a bracket addresses slot 0. "[2]._Color.g" gives slot 2, property
    // "_Color", component 1 and the color kind; a plain "_Cutoff" gives slot 0, component 0 and
    // the float kind.
    slot = 0;
    const char* rest = attribute;
    if (*rest == '[')
    {
        const char* dot = std::strchr(rest, '.');
        if (dot == nullptr)
            return false;
        slot = StringToInt(std::string(rest + 1, dot));
        if (slot < 0)
            return false;
        rest = dot + 1;
    }
    const char* dot = std::strchr(rest, '.');
    if (dot == nullptr)
    {
        property = rest;
        component = 0;
        type = kBindMaterialFloat;
        return true;
    }
    property.assign(rest, dot);
    const std::size_t length = std::strlen(attribute);
    const char last = length > 0 ? attribute[length - 1] : 0;
    // The first letter after the dot picks the kind. Scale and offset share four components, scale
    // in 0 and 1, offset in 2 and 3, and the attribute's last character picks the axis:
    // "_MainTex.scale.y" gives 1 and "_MainTex.offset.x" gives 2.
    switch (dot[1])
    {
        case 'a': case 'w': component = 3; type = kBindMaterialColor; return true;
        case 'b': case 'z': component = 2; type = kBindMaterialColor; return true;
        case 'g': case 'y': component = 1; type = kBindMaterialColor; return true;
        case 'x': component = 0; type = kBindMaterialColor; return true;
        // Here the suffix must be exactly "r"; the other cases go by their first letter and accept
        // whatever follows it.
        case 'r':
            if (dot[2] != 0)
                return false;
            component = 0;
            type = kBindMaterialColor;
            return true;
        case 'o': component = last == 'x' ? 2 : 3; type = kBindMaterialTextureST; return true;
        case 's': component = last == 'x' ? 0 : 1; type = kBindMaterialTextureST; return true;
        default: return false;
    }
}

// A stored field that lives outside its component (a light's shared record,
// a value its transfer copies through a temporary) has no byte offset; the
// custom binding the Animator writes it through takes it, if one does.
bool BindThroughCustomBinding(const CurveID& curveID, Object& target, BoundCurveDeprecated& out)
{
    using namespace NorvoEngine::Animation;
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    if (cache == nullptr || curveID.classID < 0 || curveID.classID > 0xFFFF)
        return false;
    GenericBinding key;
    // The key gets an empty path because BindOne has already followed the curve's path to the
    // target.
    cache->CreateGenericBinding(core::string(), curveID.classID, PPtr<MonoScript>(curveID.script),
                                core::string(curveID.attribute), false, key);
    if (key.customType == 0 || key.customType == GenericAnimationBindingCache::kMuscleCustomType)
        return false;
    IAnimationBinding* handler = cache->GetCustomHandler(key.customType);
    if (handler == nullptr)
        return false;
    BoundCurve curve;
    curve.targetKind = key.customType;
    curve.customHandler = handler;
    curve.owner = &target;
    // Handlers that bind as anything but a float or an on/off value are refused, since
    // SetFloatValue has just one float to pass on. Nothing is written to out before this check
    // succeeds.
    const int result = handler->BindValue(target, key, curve);
    if (result != kBindResultFloat && result != kBindResultOnOff)
        return false;
    // The owner is not recorded here: BindOne stores it as targetObject, and SetFloatValue needs
    // it to rebuild the BoundCurve for the handler.
    out.targetPtr = curve.valueAddress;
    out.targetType = kBindCustom;
    out.customHandler = handler;
    return true;
}

// Has to cover the whole hierarchy before binding starts, because a flag left over from an earlier
// pass would make CollectTransformRoots report a transform that no current curve moves.
void ClearTransformTemporaryFlags(Transform& transform)
{
    transform.SetTemporaryFlag(false);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        ClearTransformTemporaryFlags(*transform.GetChild(i));
}

// Gathers the topmost flagged transforms. The walk stops at a flagged one, since its descendants
// are covered by it: if A and its child B are flagged as well as A's sibling C, the result is A
// and C.
void CollectTransformRoots(Transform& transform, std::vector<Transform*>& roots)
{
    if (transform.GetTemporaryFlag())
    {
        roots.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectTransformRoots(*transform.GetChild(i), roots);
}

AnimationBinder* gAnimationBinder = nullptr;

void CreateAnimationBinder(void*)
{
    gAnimationBinder = new AnimationBinder();
}

void DestroyAnimationBinder(void*)
{
    delete gAnimationBinder;
    // Cleared so that a later GetAnimationBinder builds a new binder instead of returning the
    // deleted one.
    gAnimationBinder = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_AnimationBinderLifetime(CreateAnimationBinder, DestroyAnimationBinder, 0);
} // namespace

void CurveID::CalculateHash()
{
    // Class and script stay out of the hash, so curves that differ only in those collide and must
    // be told apart by key comparison.
    hash = CurveElfHash(path) ^ 4u ^ CurveElfHash(attribute);
    // 0 and 1 belong to the lookup's empty and deleted keys, so real curves start at 2. Path "a"
    // (0x61) with attribute "e" (0x65) would give 0x61 ^ 4 ^ 0x65 = 0 and is moved up to 2.
    if (hash < 2)
        hash = 2;
}

// Maps a serialized field's type name to the way it is written. A UInt8 counts as a bool only when
// its meta flag marks it so; other integers stay unbound. The two PPtr kinds can be bound, but
// SetFloatValue has no case for them and returns false.
int GetAnimatableBindType(const TypeTreeIterator& node)
{
    const TypeTreeString type = node.Type();
    if (type == "float")
        return kBindFloatField;
    if (type == "bool")
        return kBindBoolField;
    if (type == "UInt8" && (node->m_MetaFlag & 0x100u) != 0)
        return kBindBoolField;
    if (type == "PPtr<Material>")
        return kBindMaterialPPtr;
    if (type == "PPtr<Sprite>")
        return kBindSpritePPtr;
    return kUnbound;
}

AnimationBinder& GetAnimationBinder()
{
    if (gAnimationBinder == nullptr)
        gAnimationBinder = new AnimationBinder();
    return *gAnimationBinder;
}

// The cache owns its type trees through raw pointers, so they are freed here.
AnimationBinder::~AnimationBinder()
{
    for (auto& entry : m_TypeTreeCache)
        delete entry.second;
}

// Must run before the first insert, as the hash map needs its empty key by then, and its deleted
// key before any erase. The two reserved keys differ from each other just in their hash, 0 and 1.
void AnimationBinder::InitCurveIDLookup(CurveIDLookup& lookup)
{
    lookup.set_empty_key(CurveID("", -1, "", nullptr, 0));
    lookup.set_deleted_key(CurveID("", -1, "", nullptr, 1));
    lookup.resize(1024);
}

// Gives each new curve the next number and returns the existing number for a duplicate: A, B, A, C
// yield 0, 1, 0, 2. BindCurves uses these numbers as array indices, so nothing may be erased
// between inserts: the size would shrink and a number could be handed out twice.
std::uint32_t AnimationBinder::InsertCurveIDIntoLookup(CurveIDLookup& lookup, const CurveID& curveID)
{
    const std::uint32_t next = std::uint32_t(lookup.size());
    return lookup.insert(std::make_pair(curveID, next)).first->second;
}

// Tries the kinds that need their own way of writing first, then falls back to a field address
// from the type tree. What targetPtr holds depends on the kind: an object, a material slot number
// or the address of a field. When the result is false, both outputs are still null and 0.
bool AnimationBinder::CalculateTargetPtr(int classID, Object* object, const char* attribute, void** targetPtr,
                                         std::uint32_t* targetType)
{
    *targetPtr = nullptr;
    *targetType = 0;
    if (object == nullptr)
        return false;
    // Bound as its own kind so that SetFloatValue goes through SetSelfActive rather than writing
    // the flag in memory.
    if (classID == 1 && std::strcmp(attribute, "m_IsActive") == 0)
    {
        *targetType = kBindGameObjectActive;
        *targetPtr = object;
        return true;
    }
    if (classID == Transform::kClassID)
    {
        Transform& transform = static_cast<Transform&>(*object);
        // Only the whole-vector names match here; a single component such as "m_LocalPosition.x"
        // goes on to the type tree. The pointer is stored as a Transform*, which SampleAnimation
        // relies on when it casts the void* straight back.
        if (std::strcmp(attribute, "m_LocalPosition") == 0)
            *targetType = kBindTransformPosition;
        else if (std::strcmp(attribute, "m_LocalRotation") == 0)
            *targetType = kBindTransformRotation;
        else if (std::strcmp(attribute, "m_LocalScale") == 0)
            *targetType = kBindTransformScale;
        if (*targetType != 0)
        {
            *targetPtr = &transform;
            return true;
        }
    }
    if (classID == kBinderMaterialClassID)
    {
        std::intptr_t slot = 0;
        std::string property;
        int component = 0;
        int type = 0;
        if (!ParseMaterialAttribute(attribute, slot, property, component, type))
            return false;
        // The packed word holds the kind in the low 4 bits, the property index in the next 24 and
        // the component in the top 4. Index 5 with component 2 gives 0x20000050 plus the kind. The
        // slot travels in targetPtr, so a curve bound to slot 0 has a null targetPtr and is still
        // bound.
        const int index = Prismal::GetFastPropertyIndexByName(property.c_str());
        // Only ordinary registered names fit the packed word.
        if (index < 0 || index > 0x00FFFFFF)
            return false;
        *targetPtr = reinterpret_cast<void*>(slot);
        *targetType = std::uint32_t(type) | (std::uint32_t(index) << 4) | (std::uint32_t(component) << 28);
        return true;
    }
    if (classID == kBinderSkinnedMeshClassID && BinderStartsWith(attribute, "blendShape."))
    {
        SkinnedMeshRenderer& renderer = static_cast<SkinnedMeshRenderer&>(*object);
        Mesh* mesh = renderer.GetMesh();
        // 11 is the length of "blendShape.". The channel sits above the 4 kind bits, so channel 3
        // is stored as 48 plus the kind and read back with a shift by 4. With no mesh or no such
        // channel, the attribute is still tried against the type tree.
        const int channel = mesh != nullptr ? GetChannelIndex(mesh->GetBlendShapeData(), attribute + 11) : -1;
        if (channel >= 0 && channel < (1 << 27))
        {
            *targetType = std::uint32_t(channel) * 16u + kBindBlendShape;
            *targetPtr = object;
            return true;
        }
    }

    // Everything else through the class's type tree; a script's tree depends
    // on its script and is not kept.
    TypeTree* tree = nullptr;
    // Declared outside the branch because the node found below points into the tree and is used
    // until the function returns.
    TypeTree scriptTree;
    if (classID == kBinderScriptClassID)
    {
        GenerateTypeTree(*object, &scriptTree, kNoTransferInstructionFlags);
        tree = &scriptTree;
    }
    else
    {
        auto found = m_TypeTreeCache.find(classID);
        if (found == m_TypeTreeCache.end())
        {
            // Built from the first object of the class that gets here and reused for later ones,
            // so field offsets are taken to be the same for every object of a non-script class.
            TypeTree* generated = new TypeTree();
            GenerateTypeTree(*object, generated, kNoTransferInstructionFlags);
            found = m_TypeTreeCache.insert(std::make_pair(classID, generated)).first;
        }
        tree = found->second;
    }
    const TypeTreeIterator node = FindAttributeInTypeTreeNoArrays(tree->Root(), attribute);
    // The all-ones offset marks a field without an address. It must be ruled out before the top
    // bit is tested below, because it has that bit set too.
    if (node.IsNull() || node.ByteOffset() == 0xFFFFFFFFu)
        return false;
    const int type = GetAnimatableBindType(node);
    if (type == 0)
        return false;
    const std::uint32_t offset = node.ByteOffset();
    char* base = reinterpret_cast<char*>(object);
    // The top bit means the offset counts from the script's managed instance, not from the native
    // object: 0x80000018 is instance + 0x18. Binding fails if the object is no script or has no
    // instance.
    if ((offset & 0x80000000u) != 0)
    {
        MonoBehaviour* behaviour = classID == kBinderScriptClassID ? static_cast<MonoBehaviour*>(object) : nullptr;
        base = behaviour != nullptr ? reinterpret_cast<char*>(behaviour->GetInstance()) : nullptr;
        if (base == nullptr)
            return false;
    }
    *targetPtr = base + (offset & 0x7FFFFFFFu);
    *targetType = std::uint32_t(type);
    return true;
}

// Finds the object a curve names below root and fills out from it. An empty path means root
// itself. out is reset before the target is worked out, so it can be lost on failure; callers
// therefore pass a temporary and copy it on success. boundTransform is written only on success.
bool AnimationBinder::BindOne(const CurveID& curveID, Transform& root, BoundCurveDeprecated& out, Transform** boundTransform)
{
    Transform* transform = curveID.path[0] == 0 ? &root : FindRelativeTransformWithPath(root, curveID.path, false);
    if (transform == nullptr)
        return false;
    Norvo::GameObject* gameObject = transform->GetGameObjectPtr();
    if (gameObject == nullptr)
        return false;
    Object* target = nullptr;
    // A material is not a component, so its curves bind to the renderer on the game object, and
    // the slot picks the material at write time. Class 1 is the game object itself.
    if (curveID.classID == kBinderMaterialClassID)
        target = gameObject->QueryComponentImplementation(kBinderRendererClassID);
    else if (curveID.classID == 1)
        target = gameObject;
    else
        target = GetComponentWithScript(*gameObject, curveID.classID, static_cast<Object*>(curveID.script));
    if (target == nullptr)
        return false;
    void* targetPtr = nullptr;
    std::uint32_t targetType = 0;
    out = BoundCurveDeprecated();
    if (CalculateTargetPtr(curveID.classID, target, curveID.attribute, &targetPtr, &targetType))
    {
        out.targetPtr = targetPtr;
        out.targetType = targetType;
    }
    else if (!BindThroughCustomBinding(curveID, *target, out))
        return false;
    out.targetObject = target;
    out.targetInstanceID = target->GetInstanceID();
    *boundTransform = transform;
    return true;
}

// Rebinds a whole lookup. Entry n of boundCurves belongs to the curve numbered n; a curve whose
// target is not found keeps a default entry, so indices stay aligned. affectedRoots and
// transformChangeMask are rebuilt from scratch.
void AnimationBinder::BindCurves(const CurveIDLookup& lookup, Transform& root, std::vector<BoundCurveDeprecated>& boundCurves,
                                 std::vector<Transform*>& affectedRoots, int& transformChangeMask)
{
    boundCurves.resize(lookup.size());
    affectedRoots.clear();
    transformChangeMask = 0;
    ClearTransformTemporaryFlags(root);
    for (const auto& entry : lookup)
    {
        if (entry.second >= boundCurves.size())
            continue;
        BoundCurveDeprecated& bound = boundCurves[entry.second];
        // The state mask says which states drive the curve, not what it is bound to, so it is
        // carried over even when binding fails.
        const std::uint32_t mask = bound.stateMask;
        bound = BoundCurveDeprecated();
        bound.stateMask = mask;
        Transform* transform = nullptr;
        BoundCurveDeprecated result;
        if (!BindOne(entry.first, root, result, &transform))
            continue;
        if (entry.first.classID == Transform::kClassID)
        {
            // Flags the transform for CollectTransformRoots, whichever of its attributes is
            // animated.
            transform->SetTemporaryFlag(true);
            // Prefixes are compared so that single components count as well: "m_LocalRotation.x"
            // sets the same bit as the whole rotation. Curves on position and scale together give
            // 1 | 8 = 9.
            if (BinderStartsWith(entry.first.attribute, "m_LocalRotation"))
                transformChangeMask |= 2;
            else if (BinderStartsWith(entry.first.attribute, "m_LocalPosition"))
                transformChangeMask |= 1;
            else if (BinderStartsWith(entry.first.attribute, "m_LocalScale"))
                transformChangeMask |= 8;
        }
        result.stateMask = mask;
        bound = result;
    }
    CollectTransformRoots(root, affectedRoots);
}

// For callers that need just the bindings: the roots and change mask are thrown away. Without a
// transform, boundCurves is left as it was.
void AnimationBinder::BindCurves(const CurveIDLookup& lookup, Norvo::GameObject& gameObject,
                                 std::vector<BoundCurveDeprecated>& boundCurves)
{
    Transform* root = gameObject.GetTransformPtr();
    if (root == nullptr)
        return;
    std::vector<Transform*> roots;
    int mask = 0;
    BindCurves(lookup, *root, boundCurves, roots, mask);
}

// Binds a single curve. On failure bound is unchanged; on success everything but its state mask is
// replaced.
bool AnimationBinder::BindCurve(const CurveID& curveID, BoundCurveDeprecated& bound, Transform& root)
{
    Transform* transform = nullptr;
    BoundCurveDeprecated result;
    if (!BindOne(curveID, root, result, &transform))
        return false;
    result.stateMask = bound.stateMask;
    bound = result;
    return true;
}

// Writes one value by the bound kind and returns false if there was nothing to write to. Field
// kinds store straight through the bound address, so the target must still be alive and its field
// must not have moved since binding.
bool AnimationBinder::SetFloatValue(const BoundCurveDeprecated& bound, float value)
{
    switch (bound.GetType())
    {
        case kBindFloatField:
            *static_cast<float*>(bound.targetPtr) = value;
            return true;
        // On/off values use a small dead zone around zero: 0.0005 is off, while 1 and -0.5 are on.
        // NaN fails both comparisons and counts as off.
        case kBindBoolField:
            *static_cast<bool*>(bound.targetPtr) = value > 0.001f || value < -0.001f;
            return true;
        case kBindBlendShape:
            static_cast<SkinnedMeshRenderer*>(bound.targetObject)->SetBlendShapeWeight(bound.targetType >> 4, value);
            return true;
        case kBindGameObjectActive:
            static_cast<Norvo::GameObject*>(bound.targetObject)->SetSelfActive(value > 0.001f || value < -0.001f);
            return true;
        case kBindCustom:
        {
            if (bound.customHandler == nullptr || bound.targetObject == nullptr)
                return false;
            BoundCurve curve;
            curve.valueAddress = bound.targetPtr;
            curve.customHandler = bound.customHandler;
            curve.owner = bound.targetObject;
            bound.customHandler->SetFloatValue(curve, value);
            return true;
        }
        case kBindMaterialFloat:
        case kBindMaterialColor:
        case kBindMaterialTextureST:
        {
            Renderer* renderer = static_cast<Renderer*>(bound.targetObject);
            const std::intptr_t slot = reinterpret_cast<std::intptr_t>(bound.targetPtr);
            // The slot was never compared with the renderer's material count at bind time, and
            // that count can change later, so it is checked on each write.
            if (renderer == nullptr || slot < 0 || slot >= renderer->GetMaterialCount())
                return false;
            Norvo::Material* material = renderer->GetAndAssignInstantiatedMaterial(int(slot), true);
            if (material == nullptr)
                return false;
            Prismal::FastPropertyName name;
            // Undoes the packing from CalculateTargetPtr; the mask drops the component bits, so
            // 0x20000050 gives index 5 and component 2.
            name.index = int((bound.targetType >> 4) & 0x00FFFFFFu);
            const int component = int(bound.targetType >> 28);
            const std::uint32_t type = bound.GetType();
            if (type == kBindMaterialTextureST)
                material->SetTextureScaleAndOffsetIndexed(name, component, value);
            else if (type == kBindMaterialColor)
                material->SetColorIndexed(name, component, value);
            else
                material->SetFloat(name, value);
            return true;
        }
        default:
            return false;
    }
}

// Float and bool fields are written in memory without the object noticing, so it is told through
// AwakeFromLoad. The other kinds were written through a setter or handler and need no such call.
// Meant to follow a successful SetFloatValue.
void AnimationBinder::SetValueAwakeGeneric(const BoundCurveDeprecated& bound)
{
    const std::uint32_t type = bound.GetType();
    if ((type == kBindFloatField || type == kBindBoolField) && bound.targetObject != nullptr)
        bound.targetObject->AwakeFromLoad(AwakeFromLoadMode(16));
}

namespace
{
// The record's value at the time in the components it was given, the
// transform's own value in the others.
Vector3f GivenComponents(const AnimationClip::Vector3Curve& record, float time, const Vector3f& current)
{
    const Vector3f sampled = record.curve.EvaluateClamp(time);
    if (record.components == AnimationClip::kAllVectorComponents)
        return sampled;
    // With bits 0 and 2 given, a sample of (1, 2, 3) over a current (7, 8, 9) becomes (1, 8, 3).
    Vector3f value = current;
    for (int c = 0; c < 3; ++c)
        if ((record.components & (1u << c)) != 0)
            value[c] = sampled[c];
    return value;
}
} // namespace

// Applies a clip to a hierarchy at one moment, with no states or blending. Does nothing if the
// game object has no transform.
void SampleAnimation(Norvo::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode)
{
    Transform* root = gameObject.GetTransformPtr();
    if (root == nullptr)
        return;
    PROFILER_AUTO(gSampleAnimationMarker);
    const float wrapped = WrapTime(time, clip.GetRange(), wrapMode);
    // An Animator samples the clip itself, at the time as given.
    if (AnimatorSampleHook sampleWithAnimator = gAnimatorSampleHook.Get())
        if (sampleWithAnimator(gameObject, clip, time))
            return;
    AnimationBinder& binder = GetAnimationBinder();
    // Binds afresh for every curve, searching the path each time; nothing is kept between calls
    // except the binder's type trees. A curve whose target is missing is skipped and the rest
    // still apply.
    auto bindOne = [&](const char* path, int classID, const char* attribute, MonoScript* script, BoundCurveDeprecated& bound) {
        CurveID id(path, classID, attribute, script, 0);
        id.CalculateHash();
        return binder.BindCurve(id, bound, *root);
    };
    // Interpolating a quaternion's components generally leaves it off unit length, so the sample
    // is normalized before it is set. Curves without keys are skipped before binding, here and in
    // the loops below.
    for (AnimationClip::QuaternionCurve& record : clip.GetRotationCurves())
    {
        BoundCurveDeprecated bound;
        if (record.curve.GetKeyCount() > 0 && bindOne(record.path.c_str(), Transform::kClassID, "m_LocalRotation", nullptr, bound))
            static_cast<Transform*>(bound.targetPtr)->SetLocalRotation(NormalizeSafe(record.curve.EvaluateClamp(wrapped)));
    }
    for (AnimationClip::Vector3Curve& record : clip.GetPositionCurves())
    {
        BoundCurveDeprecated bound;
        if (record.curve.GetKeyCount() == 0 ||
            !bindOne(record.path.c_str(), Transform::kClassID, "m_LocalPosition", nullptr, bound))
            continue;
        // The current position is read at write time, so components the curve does not supply keep
        // the transform's present values.
        Transform& transform = *static_cast<Transform*>(bound.targetPtr);
        transform.SetLocalPosition(GivenComponents(record, wrapped, transform.GetLocalPosition()));
    }
    for (AnimationClip::Vector3Curve& record : clip.GetScaleCurves())
    {
        BoundCurveDeprecated bound;
        if (record.curve.GetKeyCount() == 0 ||
            !bindOne(record.path.c_str(), Transform::kClassID, "m_LocalScale", nullptr, bound))
            continue;
        Transform& transform = *static_cast<Transform*>(bound.targetPtr);
        transform.SetLocalScale(GivenComponents(record, wrapped, transform.GetLocalScale()));
    }
    for (AnimationClip::FloatCurve& record : clip.GetFloatCurves())
    {
        BoundCurveDeprecated bound;
        MonoScript* script = record.script;
        if (record.curve.GetKeyCount() == 0 ||
            !bindOne(record.path.c_str(), record.classID, record.attribute.c_str(), script, bound) || bound.GetType() < 4)
            continue;
        // The object is notified after each successful write, so an object with several animated
        // fields is notified once per curve.
        if (AnimationBinder::SetFloatValue(bound, record.curve.EvaluateClamp(wrapped)))
            AnimationBinder::SetValueAwakeGeneric(bound);
    }
}
