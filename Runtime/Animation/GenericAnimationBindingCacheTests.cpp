/*
 * Drives the animation binding cache end to end: name hashing, property tables built from type
 * trees, keys made from path, class and attribute, and the curves those keys bind to. Most tests
 * make a GenericBinding, bind it against a Transform into a BoundCurve, write through the curve,
 * and then read the object itself to see that the value landed. The fixture shares the global
 * cache and brings up scripting, while tests that register bindings use a local cache so the
 * global one keeps its handlers. The hashing, table and bool-target tests need neither and work on
 * plain data.
 */
#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include "Runtime/Animation/EditorCurveBinding.h"

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/CRC.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/object.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace NorvoEngine::Animation;

namespace
{
// The class ID ScriptKey puts into its keys; keys for native classes pass their own ID and a null
// script instead.
const int kScriptClassID = 114;

// Borrows the global cache when one exists and creates it otherwise, so a test runs the same with
// or without an engine around it. Only a cache made here is destroyed here.
struct CacheFixture : scriptframetest::ScriptFrameFixture
{
    // The existing cache is looked up before anything is created. Asked after
    // InitializeGenericAnimationBindingCache, the question would always find a cache, and the one
    // made here would never be cleaned up.
    CacheFixture() : ownsCache(GetGenericAnimationBindingCache() == nullptr)
    {
        if (ownsCache)
            InitializeGenericAnimationBindingCache(nullptr);
        cache = GetGenericAnimationBindingCache();
        // Starts each test from a reloaded state. DomainReload_DropsTheScriptTables expects
        // exactly one script table after its first bind, which tables left by an earlier test
        // would upset.
        cache->DidReloadDomain();
    }
    ~CacheFixture() override
    {
        // Has to come before the cleanup, since the pointer must not be used after it. The base
        // fixture's destructor runs after this body, so the scripting set-up it holds is still
        // there for both calls.
        cache->DidReloadDomain();
        if (ownsCache)
            CleanupGenericAnimationBindingCache(nullptr);
    }

    // Makes a new script object for the named class on each call. The class must be registered
    // with the script before AwakeFromLoad runs. A script made before a domain reload is not
    // reused afterwards; the reload test calls this again.
    MonoScript& Script(const char* className)
    {
        MonoScript* script = NewTestObject<MonoScript>(true);
        script->InitializeAndRegisterScript(NorvoStr(), NorvoStr(className), NorvoStr(""), NorvoStr("Assembly-CSharp.dll"), false);
        script->AwakeFromLoad(kAwakeCreatedByCode);
        return *script;
    }

    // A script key for a field of the script on the object at path.
    GenericBinding ScriptKey(const char* path, MonoScript& script, const char* attribute, bool pptrCurve = false)
    {
        GenericBinding binding;
        // The key carries the kind of curve as well as the field, so the same attribute gives
        // different keys for a float curve and a reference curve. The caller must pick BindGeneric
        // or BindPPtrGeneric to match.
        cache->CreateGenericBinding(core::string(path), kScriptClassID, PPtr<MonoScript>(&script), core::string(attribute), pptrCurve, binding);
        return binding;
    }

    // Reads a managed field straight from the instance, without the cache, so a test does not
    // check a bound address against itself. Mono copies the raw field value into the local, so T
    // must have the size of the managed field, and the field must exist by that exact name.
    template<class T>
    T Field(MonoBehaviour& behaviour, const char* name)
    {
        T value{};
        MonoObject* instance = behaviour.GetInstance();
        mono_field_get_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), name), &value);
        return value;
    }

    // Declared before cache and set in the initializer list; it decides whether the destructor
    // tears the cache down.
    bool ownsCache;
    GenericAnimationBindingCache* cache;
};

// Takes "probe.*" curves on Transforms; "probe.refuse" binds nowhere. Names
// the property after the slot it bound and the object it found.
class ProbeBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve&, int) const override {}
    int GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Returning false leaves the attribute to others; returning true claims it. The name must
    // start with the prefix: "probe.x" finds it at position 0 and is taken, while "my.probe.x"
    // finds it at 3 and is not.
    bool GenerateBinding(const core::string& attribute, bool, GenericBinding& binding) const override
    {
        if (attribute.find("probe.") != 0)
            return false;
        // The attribute holds a slot number here, not a name hash. Slot 0 is this class's own mark
        // for a key that is generated but must then fail in BindValue, which separates the two
        // ways of refusing.
        binding.attribute = attribute == "probe.refuse" ? 0u : 7u;
        return true;
    }
    // Keeps the slot in the curve's custom value, where CurveAttributeToSerializedPath reads it
    // back. It does not set the owner.
    int BindValue(Object&, const GenericBinding& binding, BoundCurve& curve) const override
    {
        if (binding.attribute == 0)
            return -1;
        SetBoundCurveCustomValue(curve, binding.attribute);
        return kBindResultFloat;
    }
    // Depends on both halves of a finished bind: the slot stored by BindValue and an owner filled
    // in by the caller. The owner is dereferenced, so this may only be called for a curve that has
    // one.
    core::string CurveAttributeToSerializedPath(const BoundCurve& curve) const override
    {
        return core::string("m_Probe[") + core::string(std::to_string(GetBoundCurveCustomValue(curve)).c_str()) + "] of " +
               curve.owner->GetName();
    }
};

// A tree of one object with the given fields under its root, offsets 0, 4, 8, ...
struct TreeField
{
    const char* name;
    const char* type;
    std::uint32_t metaFlags;
    // Marks the field's offset as one into the script instance instead of the native object.
    bool scriptOffset;
};

// Every field takes four bytes whatever its type, so the offset follows from the position in the
// list: the third field sits at 8 even when it is a UInt8.
void BuildTree(TypeTree& tree, std::initializer_list<TreeField> fields)
{
    tree.AssignTypeString(tree.Root(), "Thing");
    tree.AssignNameString(tree.Root(), "Base");
    std::uint32_t offset = 0;
    for (const TreeField& field : fields)
    {
        TypeTreeIterator node = tree.AddChild(tree.Root());
        tree.AssignNameString(node, field.name);
        tree.AssignTypeString(node, field.type);
        tree.GetNode(node.GetPosition()).m_MetaFlag = field.metaFlags;
        // The script mark shares the word with the offset. In the table test m_Script is the
        // seventh field, so it gets 24 with the bit added, while m_Speed gets a plain 0.
        tree.AssignByteOffset(node, offset | (field.scriptOffset ? TypeTree::kScriptingByteOffsetBit : 0u));
        offset += 4;
    }
}

// Scans by hash from front to back instead of relying on the sort order, which is tested
// separately. The result points into the table and is valid until the table is destroyed; nullptr
// means the field was not recorded.
const CachedBinding* FindRecord(const CachedComponentBindings& table, const char* name)
{
    const std::uint32_t hash = ComputePathHash(name);
    for (std::uint32_t i = 0; i < table.recordCount; ++i)
        if (table.records[i].propertyHash == hash)
            return &table.records[i];
    return nullptr;
}
} // namespace

SUITE(GenericAnimationBindingCacheTests)
{
    TEST(PathAndPropertyHashes_JoinNamesWithoutALeadingSeparator)
    {
        // This is a running state, not a finished hash. It can therefore be extended with "Spine"
        // below and also be closed with CRCDone by itself.
        const std::uint32_t hips = AppendPathToHash(CRCBegin(), "Hips");
        CHECK_EQUAL(ComputePathHash("Hips"), CRCDone(hips));
        CHECK_EQUAL(ComputePathHash("Hips/Spine"), CRCDone(AppendPathToHash(hips, "Spine")));
        // Property parts are joined with a dot and path parts with a slash. The first part gets no
        // separator in either case, or a one-part name would not match the hash of its plain text.
        CHECK_EQUAL(ComputePathHash("m_Color.r"), CRCDone(AppendPropertyToHash(AppendPropertyToHash(CRCBegin(), "m_Color"), "r")));
        CHECK_EQUAL(0u, ComputePathHash(""));
    }

    TEST(PropertyTable_RecordsOnlyAnimatableFieldsSortedByHash)
    {
        TypeTree tree;
        // Three of the seven fields qualify. A float and a bool do so by type, and a UInt8 only
        // with flag 0x100, which m_Enabled has and m_Count lacks. The flag 0x800000 shuts out a
        // float, an int is not taken, and a script offset shuts out m_Script.
        BuildTree(tree, {{"m_Speed", "float", 0, false},
                         {"m_On", "bool", 0, false},
                         {"m_Enabled", "UInt8", 0x100, false},
                         {"m_Count", "UInt8", 0, false},
                         {"m_Locked", "float", 0x800000, false},
                         {"m_Index", "int", 0, false},
                         {"m_Script", "float", 0, true}});
        CachedComponentBindings* table = GenerateComponentBindingFromTree(tree, 33, nullptr, nullptr);
        REQUIRE CHECK_EQUAL(3u, table->recordCount);
        // The strict comparison checks the order and also rules out two records with the same
        // hash.
        for (std::uint32_t i = 1; i < table->recordCount; ++i)
            CHECK(table->records[i - 1].propertyHash < table->records[i].propertyHash);
        struct Case
        {
            const char* name;
            int kind; // 0: not recorded
            int offset;
        };
        // The offsets are those BuildTree handed out: 0, 4 and 8 for the first three fields.
        // Skipped fields keep their place in the tree and simply have no record.
        const Case cases[] = {{"m_Speed", kTargetFloat, 0}, {"m_On", kTargetBool, 4}, {"m_Enabled", kTargetBool, 8},
                              {"m_Count", 0, 0},            {"m_Locked", 0, 0},     {"m_Index", 0, 0},
                              {"m_Script", 0, 0}};
        for (const Case& c : cases)
        {
            const CachedBinding* record = FindRecord(*table, c.name);
            CHECK_EQUAL(c.kind != 0, record != nullptr);
            if (record != nullptr)
            {
                CHECK_EQUAL(c.kind, record->targetKind);
                CHECK_EQUAL(c.offset, record->valueOffset);
                // Float and bool targets refer to no object, so no class is recorded for them.
                CHECK_EQUAL(-1, record->referencedClassID);
            }
        }
        DestroyComponentBinding(table);
    }

    // The cases run in order on one byte, so whether a write counts as a change depends on the
    // case before it; reordering the rows changes the expected results.
    TEST(BoolTargets_WriteOneOutsideTheDeadBandAndReportEachChangeOnce)
    {
        std::uint8_t field = 0;
        BoundCurve curve;
        curve.valueAddress = &field;
        curve.targetKind = kTargetBool;
        struct Case
        {
            float value;
            std::uint8_t stored;
            bool changed;
        };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // A value counts as true when its magnitude exceeds 0.001. So 0.001 stores 0, -0.0011
        // stores 1, and NaN stores 0 because it fails the comparison. The first NaN follows a
        // stored 1 and reports a change; the second finds 0 already there and does not.
        const Case cases[] = {{0.5f, 1, true},     {0.5f, 1, false},   {0.001f, 0, true}, {-0.001f, 0, false},
                              {-0.0011f, 1, true}, {nan, 0, true},     {nan, 0, false},   {0.0011f, 1, true}};
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.changed, SetBoundCurveFloatValue(curve, c.value));
            CHECK_EQUAL(int(c.stored), int(field));
            CHECK_EQUAL(float(c.stored), GetBoundCurveFloatValue(curve));
        }
        // A float target is compared by value, with no dead band. Writing 1 over 1 is no change,
        // but NaN differs from itself, so each NaN write reports one.
        float number = 1.0f;
        curve.valueAddress = &number;
        // The kind decides how the address is read and written, so it must change together with
        // the address.
        curve.targetKind = kTargetFloat;
        CHECK(!SetBoundCurveFloatValue(curve, 1.0f));
        CHECK(SetBoundCurveFloatValue(curve, nan));
        CHECK(SetBoundCurveFloatValue(curve, nan));
        CHECK(SetBoundCurveFloatValue(curve, 2.0f));
        CHECK_EQUAL(2.0f, number);
    }

    TEST_FIXTURE(CacheFixture, ScriptFields_BindByKindAndRefuseTheWrongCurveKind)
    {
        Norvo::GameObject& holder = Make("Holder");
        Norvo::GameObject& child = Make("Child", true, &holder);
        MonoScript& script = Script("AnimatedFields");
        MonoBehaviour& fields = AddScript(child, "AnimatedFields");
        // Binding takes the Transform of the object that the path leads to, not the root of the
        // hierarchy; the path "Child" in the key is not walked again from here.
        Transform& transform = *child.GetTransformPtr();
        struct Case
        {
            const char* attribute;
            bool pptrCurve;
            int result;
        };
        // A result tells the caller what kind of value the curve takes: float, on/off, or 4 for
        // this object reference. A refusal is -1. "offset.y" reaches one component inside a struct
        // field.
        const Case cases[] = {{"speed", false, kBindResultFloat},
                              {"flag", false, kBindResultOnOff},
                              {"target", true, 4},
                              {"offset.y", false, kBindResultFloat},
                              // A reference field of a script class, a float field as a reference, a reference as a float.
                              {"peer", true, -1},
                              {"speed", true, -1},
                              {"target", false, -1},
                              {"missing", false, -1}};
        for (const Case& c : cases)
        {
            BoundCurve curve;
            const GenericBinding key = ScriptKey("Child", script, c.attribute, c.pptrCurve);
            const int result = c.pptrCurve ? cache->BindPPtrGeneric(key, transform, curve) : cache->BindGeneric(key, transform, curve);
            CHECK_EQUAL(c.result, result);
            // A refused bind must leave neither a kind nor an owner, so a caller looking at either
            // one sees an unbound curve.
            CHECK_EQUAL(c.result == -1, curve.targetKind == kTargetUnbound);
            CHECK_EQUAL(c.result == -1, curve.owner == nullptr);
        }
        BoundCurve flag;
        REQUIRE CHECK_EQUAL(kBindResultOnOff, cache->BindGeneric(ScriptKey("Child", script, "flag"), transform, flag));
        // 3.0 lies outside the dead band and is stored as true, not as a number.
        CHECK(SetBoundCurveFloatValue(flag, 3.0f));
        CHECK(Field<bool>(fields, "flag"));
        BoundCurve target;
        REQUIRE CHECK_EQUAL(4, cache->BindPPtrGeneric(ScriptKey("Child", script, "target", true), transform, target));
        // References are written as instance IDs. The same ID a second time is no change, and 0
        // clears the field, which then reads back as 0.
        CHECK(SetBoundCurveIntValue(target, holder.GetTransformPtr()->GetInstanceID()));
        CHECK(!SetBoundCurveIntValue(target, holder.GetTransformPtr()->GetInstanceID()));
        CHECK_EQUAL(holder.GetTransformPtr()->GetInstanceID(), GetBoundCurveIntValue(target));
        CHECK(SetBoundCurveIntValue(target, 0));
        CHECK_EQUAL(0, GetBoundCurveIntValue(target));
    }

    TEST_FIXTURE(CacheFixture, ScriptFields_BindToTheFirstComponentOfTheClassThatHasAnInstance)
    {
        Norvo::GameObject& holder = Make("Holder");
        MonoScript& script = Script("AnimatedFields");
        // First a component whose class makes no instance, then one that does.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "AbstractAnimatedFields");
        // This component comes first on the object but has no instance to write into, so the
        // search has to pass over it. The warning its creation logs is announced beforehand.
        AddScript(holder, "AbstractAnimatedFields");
        MonoBehaviour& fields = AddScript(holder, "AnimatedFields");
        BoundCurve speed;
        REQUIRE CHECK_EQUAL(kBindResultFloat,
                            cache->BindGeneric(ScriptKey("", script, "speed"), *holder.GetTransformPtr(), speed));
        // Comparing the owner shows which component was chosen; the bind result alone would be the
        // same for either.
        CHECK(speed.owner == &fields);
        CHECK(SetBoundCurveFloatValue(speed, 2.5f));
        CHECK_EQUAL(2.5f, Field<float>(fields, "speed"));
    }

    TEST_FIXTURE(CacheFixture, EnabledCurveOfAScript_GoesThroughItsBehaviour)
    {
        Norvo::GameObject& object = Make("Holder");
        MonoScript& script = Script("DerivedAnimatedFields");
        MonoBehaviour& behaviour = AddScript(object, "DerivedAnimatedFields");
        const GenericBinding key = ScriptKey("", script, "m_Enabled");
        // The enabled flag gets a custom type instead of a field lookup, yet its attribute remains
        // the ordinary name hash.
        CHECK_EQUAL(24, int(key.customType));
        CHECK_EQUAL(ComputePathHash("m_Enabled"), key.attribute);
        BoundCurve curve;
        REQUIRE CHECK_EQUAL(kBindResultOnOff, cache->BindGeneric(key, *object.GetTransformPtr(), curve));
        CHECK(curve.owner == &behaviour);
        // 0.0005 falls inside the dead band and means off. The setter returns false here although
        // the behaviour ends up disabled, so for this kind of curve the return value is no sign
        // that nothing happened.
        CHECK(!SetBoundCurveFloatValue(curve, 0.0005f));
        CHECK(!behaviour.GetEnabled());
        CHECK_EQUAL(0.0f, GetBoundCurveFloatValue(curve));
        // As a reference curve it is an ordinary, unknown field.
        CHECK_EQUAL(0, int(ScriptKey("", script, "m_Enabled", true).customType));
    }

    TEST_FIXTURE(CacheFixture, ActiveFlag_BindsBelowTheRootOnly)
    {
        Norvo::GameObject& root = Make("Root");
        Norvo::GameObject& child = Make("Child", true, &root);
        GenericBinding key;
        cache->CreateGenericBinding(core::string(""), 1, PPtr<MonoScript>(), core::string("m_IsActive"), false, key);
        BoundCurve curve;
        // The root's own active flag is refused, and the curve stays unbound. The same curve
        // object is then reused for the child.
        CHECK_EQUAL(-1, cache->BindGeneric(key, *root.GetTransformPtr(), curve));
        CHECK_EQUAL(int(kTargetUnbound), curve.targetKind);
        cache->CreateGenericBinding(core::string("Child"), 1, PPtr<MonoScript>(), core::string("m_IsActive"), false, key);
        REQUIRE CHECK_EQUAL(kBindResultOnOff, cache->BindGeneric(key, *child.GetTransformPtr(), curve));
        // The flag goes through the game object: 0.0005 is inside the dead band and deactivates,
        // while -0.5 is outside it and activates, as the sign plays no part. Both calls return
        // false even though the second flips the state.
        CHECK(!SetBoundCurveFloatValue(curve, 0.0005f));
        CHECK(!child.IsSelfActive());
        CHECK(!SetBoundCurveFloatValue(curve, -0.5f));
        CHECK(child.IsSelfActive());
    }

    TEST_FIXTURE(CacheFixture, AnimatorAndMuscleCurves_NeverBindToAnObject)
    {
        Norvo::GameObject& root = Make("Root");
        GenericBinding muscle;
        // The attribute decides between the two Animator cases: a muscle name yields custom type
        // 8, while any other name, such as "Speed" below, keeps type 0 and stands for a parameter.
        cache->CreateGenericBinding(core::string(""), 95, PPtr<MonoScript>(), core::string("Spine Front-Back"), false, muscle);
        CHECK_EQUAL(8, int(muscle.customType));
        CHECK(IsMuscleBinding(muscle));
        GenericBinding parameter;
        cache->CreateGenericBinding(core::string(""), 95, PPtr<MonoScript>(), core::string("Speed"), false, parameter);
        CHECK_EQUAL(0, int(parameter.customType));
        BoundCurve curve;
        CHECK_EQUAL(-1, cache->BindGeneric(muscle, *root.GetTransformPtr(), curve));
        // A parameter reports a float but has no object behind it, so the curve remains unbound.
        // Callers must not take a result other than -1 as proof of a target.
        CHECK_EQUAL(kBindResultFloat, cache->BindGeneric(parameter, *root.GetTransformPtr(), curve));
        CHECK_EQUAL(int(kTargetUnbound), curve.targetKind);
        // A custom type nobody handles.
        GenericBinding custom = parameter;
        // Type 22 lies within the range that registration accepts, so a key can carry it without
        // any handler being present.
        custom.classID = 4;
        custom.customType = 22;
        CHECK_EQUAL(-1, cache->BindGeneric(custom, *root.GetTransformPtr(), curve));
    }

    TEST_FIXTURE(CacheFixture, NativeFields_BindThroughTheClassTable)
    {
        Norvo::GameObject& root = Make("Root");
        Transform& transform = *root.GetTransformPtr();
        GenericBinding key;
        cache->CreateGenericBinding(core::string(""), 4, PPtr<MonoScript>(), core::string("m_LocalPosition.y"), false, key);
        BoundCurve curve;
        REQUIRE CHECK_EQUAL(kBindResultFloat, cache->BindGeneric(key, transform, curve));
        CHECK(curve.owner == &transform);
        CHECK(SetBoundCurveFloatValue(curve, 2.5f));
        // Read through the Transform, which shows that the curve wrote into the component's own
        // position and not into a copy.
        CHECK_EQUAL(2.5f, transform.GetLocalPosition().y);
        REQUIRE CHECK(cache->GetNativeTable(4) != nullptr);
        CHECK_EQUAL(4, cache->GetNativeTable(4)->componentClassID);
        // Tables exist for class IDs below 327 only.
        CHECK(cache->GetNativeTable(327) == nullptr);
        // The same key turned into a reference curve no longer fits a float field. The curve was
        // bound a moment ago, so the failure must also clear its old owner and address, or later
        // writes would still reach the Transform.
        key.isPPtrCurve = 1;
        CHECK_EQUAL(-1, cache->BindGeneric(key, transform, curve));
        CHECK(curve.owner == nullptr && curve.valueAddress == nullptr);
    }

    TEST_FIXTURE(CacheFixture, CustomRegistrations_OutsideTheirTypesAreRefused)
    {
        struct Case
        {
            int customType;
            bool accepted;
        };
        // Custom types 20 to 25 can be registered; the neighbours 19 and 26 mark both ends. The
        // muscle type 8 is refused as well.
        const Case cases[] = {{19, false}, {20, true}, {25, true}, {26, false}, {-1, false}, {8, false}};
        IAnimationBinding* saved = cache->GetCustomHandler(25);
        for (const Case& c : cases)
        {
            // A new cache for each case keeps one registration from influencing the next and
            // leaves the global cache's handlers alone.
            GenericAnimationBindingCache local;
            CHECK_EQUAL(c.accepted, local.RegisterIAnimationBinding(108, c.customType, saved));
        }
        CHECK(cache->GetCustomHandler(26) == nullptr);
    }

    TEST_FIXTURE(CacheFixture, DomainReload_DropsTheScriptTables)
    {
        Norvo::GameObject& object = Make("Holder");
        MonoScript& script = Script("AnimatedFields");
        AddScript(object, "AnimatedFields");
        BoundCurve curve;
        CHECK_EQUAL(kBindResultFloat, cache->BindGeneric(ScriptKey("", script, "speed"), *object.GetTransformPtr(), curve));
        CHECK_EQUAL(1u, cache->GetScriptTableCount());
        // Everything made for the old domain is finished with here. The script and its component
        // are built again below, and the table is rebuilt on the next bind instead of during the
        // reload.
        scope.Reload();
        CHECK_EQUAL(0u, cache->GetScriptTableCount());
        Norvo::GameObject& again = Make("Again");
        MonoScript& reloaded = Script("AnimatedFields");
        MonoBehaviour& behaviour = AddScript(again, "AnimatedFields");
        REQUIRE CHECK_EQUAL(kBindResultFloat, cache->BindGeneric(ScriptKey("", reloaded, "speed"), *again.GetTransformPtr(), curve));
        CHECK_EQUAL(1u, cache->GetScriptTableCount());
        SetBoundCurveFloatValue(curve, 4.0f);
        CHECK_EQUAL(4.0f, Field<float>(behaviour, "speed"));
    }

    TEST_FIXTURE(CacheFixture, CurveAttributeToSerializedPath_AsksTheCustomBindingOfTheCurve)
    {
        // Declared before the cache that keeps a pointer to it, so it is destroyed after that
        // cache.
        ProbeBinding probe;
        GenericAnimationBindingCache local;
        REQUIRE CHECK(local.RegisterIAnimationBinding(4, 21, &probe));
        Norvo::GameObject& root = Make("Root");
        Make("Child", true, &root);
        struct Case
        {
            const char* path;
            const char* attribute;
            int classID;
            const char* expected;
        };
        // In the first row GenerateBinding gives slot 7, BindValue stores it, and the owner found
        // at "Child" supplies the name. An unknown path, a bind that returns -1, and an attribute
        // or class without a custom binding all give an empty string.
        const Case cases[] = {
            {"Child", "probe.x", 4, "m_Probe[7] of Child"},
            {"", "probe.y", 4, "m_Probe[7] of Root"},
            {"Missing", "probe.x", 4, ""},
            {"Child", "probe.refuse", 4, ""},
            // No custom binding takes these.
            {"Child", "m_LocalPosition.x", 4, ""},
            {"Child", "probe.x", 108, ""},
        };
        for (const Case& c : cases)
        {
            EditorCurveBinding binding;
            binding.path = c.path;
            binding.attribute = c.attribute;
            binding.classID = c.classID;
            // UnitTest++ compares C strings by content, so the two pointers may differ.
            CHECK_EQUAL(c.expected, local.CurveAttributeToSerializedPath(root, binding).c_str());
        }
    }

    TEST_FIXTURE(CacheFixture, FindAnimatedObject_FindsTheObjectOfTheCurvesClassAtItsPath)
    {
        Norvo::GameObject& root = Make("Root");
        Norvo::GameObject& child = Make("Child", true, &root);
        MonoBehaviour& behaviour = AddScript(child, "AnimatedFields");
        MonoScript& script = Script("AnimatedFields");
        MonoScript& otherScript = Script("DerivedAnimatedFields");
        struct Case
        {
            const char* path;
            int classID;
            MonoScript* script;
            Object* expected;
        };
        // Class 1 yields the game object itself and the other classes a component on it. A script
        // class also needs the matching script: the derived class's script does not find the base
        // component, and no script finds nothing. A class ID far beyond the known ones gives
        // nullptr.
        const Case cases[] = {
            {"Child", 1, nullptr, &child},
            {"", 1, nullptr, &root},
            {"Child", 4, nullptr, child.GetTransformPtr()},
            {"Child", 114, &script, &behaviour},
            {"Child", 114, &otherScript, nullptr},
            {"Child", 114, nullptr, nullptr},
            {"Child", 108, nullptr, nullptr},
            {"Missing", 1, nullptr, nullptr},
            {"Child", 70000, nullptr, nullptr},
        };
        for (const Case& c : cases)
        {
            EditorCurveBinding binding;
            binding.path = c.path;
            binding.classID = c.classID;
            binding.script = c.script;
            CHECK(FindAnimatedObject(root, binding) == c.expected);
        }
    }
}
