#pragma once
// Binds legacy clip curves to what they animate below a root transform:
// transform channels, float and bool fields found through type trees, blend
// shape weights, the game object's active flag, material properties and, for
// stored fields outside the component (a light's shared record), the
// registered custom bindings the Animator writes through; and writes one
// float into a bound target.
#include <sparsehash/dense_hash_map>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

class IAnimationBinding;
class MonoScript;
class Object;
class Transform;
class TypeTree;
class TypeTreeIterator;
namespace Norvo { class GameObject; }

struct CurveID
{
    const char* path = "";
    int classID = -1;
    const char* attribute = "";
    MonoScript* script = nullptr;
    std::uint32_t hash = 0;

    CurveID() = default;
    CurveID(const char* p, int c, const char* a, MonoScript* s, std::uint32_t h)
        : path(p), classID(c), attribute(a), script(s), hash(h) {}

    // ELF hashes of path and attribute; never 0 or 1 (the lookup's own keys).
    void CalculateHash();

    bool operator==(const CurveID& other) const
    {
        return hash == other.hash && classID == other.classID && script == other.script &&
               std::strcmp(path, other.path) == 0 && std::strcmp(attribute, other.attribute) == 0;
    }
};

struct hash_curve
{
    std::size_t operator()(const CurveID& id) const { return id.hash; }
};

typedef google::dense_hash_map<CurveID, std::uint32_t, hash_curve> CurveIDLookup;

enum BoundCurveType
{
    kUnbound = 0,
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    // Named apart from the generic binding's value type codes.
    kBindFloatField = 5,
    kBindBoolField = 6,
    kBindBlendShape = 7,
    kBindGameObjectActive = 8,
    kBindMaterialPPtr = 9,
    kBindSpritePPtr = 10,
    kBindMaterialFloat = 11,
    kBindMaterialColor = 12,
    kBindMaterialTextureST = 13,
    // Through a custom binding's setter; targetPtr holds its own value.
    kBindCustom = 14,
    kBindTypeMask = 0xF,
};

struct BoundCurveDeprecated
{
    int targetInstanceID = 0;
    void* targetPtr = nullptr;
    std::uint32_t targetType = 0;
    std::uint32_t stateMask = 0;
    Object* targetObject = nullptr;
    IAnimationBinding* customHandler = nullptr;

    std::uint32_t GetType() const { return targetType & kBindTypeMask; }
};

int GetAnimatableBindType(const TypeTreeIterator& node);

class AnimationBinder
{
public:
    AnimationBinder() = default;
    ~AnimationBinder();
    AnimationBinder(const AnimationBinder&) = delete;
    AnimationBinder& operator=(const AnimationBinder&) = delete;

    static void InitCurveIDLookup(CurveIDLookup& lookup);
    static std::uint32_t InsertCurveIDIntoLookup(CurveIDLookup& lookup, const CurveID& curveID);

    // Every entry of boundCurves is reset; unbound entries stay, type 0.
    void BindCurves(const CurveIDLookup& lookup, Transform& root, std::vector<BoundCurveDeprecated>& boundCurves,
                    std::vector<Transform*>& affectedRoots, int& transformChangeMask);
    void BindCurves(const CurveIDLookup& lookup, Norvo::GameObject& gameObject, std::vector<BoundCurveDeprecated>& boundCurves);
    bool BindCurve(const CurveID& curveID, BoundCurveDeprecated& bound, Transform& root);
    bool CalculateTargetPtr(int classID, Object* object, const char* attribute, void** targetPtr, std::uint32_t* targetType);

    static bool SetFloatValue(const BoundCurveDeprecated& bound, float value);
    static void SetValueAwakeGeneric(const BoundCurveDeprecated& bound);

private:
    bool BindOne(const CurveID& curveID, Transform& root, BoundCurveDeprecated& out, Transform** boundTransform);

    std::map<int, TypeTree*> m_TypeTreeCache;
};

AnimationBinder& GetAnimationBinder();

class AnimationClip;
// Writes the clip's pose at time (wrapped by wrapMode) onto the game object's
// hierarchy, one curve at a time.
void SampleAnimation(Norvo::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);
