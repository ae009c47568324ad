/*
 * Checks the rule tables through the public lookups, with class IDs written as plain numbers so
 * that the expectations do not lean on the constants of the implementation. Most tests read the
 * tables as the first lookup fills them. The one that enters rules of its own uses
 * FreshRequirementsFixture, which rebuilds the tables afterwards so that the shared state does not
 * leak into other tests.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/ComponentRequirement.h"
#include <vector>

namespace
{
    // The rule tables as the first lookup fills them, and back to that after.
    struct FreshRequirementsFixture
    {
        // The fill has to come before the test adds rules: otherwise its first lookup would
        // trigger the fill, which clears the repeatable set and the added entry with it.
        FreshRequirementsFixture() { InitComponentRequirements(); }
        ~FreshRequirementsFixture()
        {
            // Destroying also drops the replacement entries, which a mere refill would keep. The
            // order matters, as StaticInitialize overwrites the table pointers.
            ComponentRequirements::StaticDestroy(nullptr);
            ComponentRequirements::StaticInitialize(nullptr);
        }
    };

    // Keeps the set's iteration order, which the expected lists take to be ascending:
    // SpriteRenderer's conflicts are entered as 33, then 23, and compared with {23, 33}.
    std::vector<ClassIDType> AsVector(const ClassIDSet& set)
    {
        return std::vector<ClassIDType>(set.begin(), set.end());
    }

    bool Contains(const ClassIDSet& set, ClassIDType classID)
    {
        return set.count(classID) != 0;
    }
}

SUITE(ComponentRequirementTests)
{
    TEST(FindRequiredComponentsForComponent_InheritsTheRulesOfBaseClasses)
    {
        struct Case
        {
            ClassIDType classID;
            std::vector<ClassIDType> required;
        };
        // Direct requirements only: HingeJoint lists 54 but not the Transform that Rigidbody needs
        // in turn. HingeJoint2D shows two rules of one base class merged into one set.
        const Case cases[] = {
            {23, {4}},        // MeshRenderer, from Renderer
            {64, {4}},        // MeshCollider, from Collider
            {59, {54}},       // HingeJoint, from Joint
            {233, {4, 50}},   // HingeJoint2D, from Joint2D
            {102, {4, 23}},   // TextMesh
            {168, {180}},     // AudioEchoFilter needs the abstract AudioBehaviour
            {223, {224}},     // Canvas
            {183, {4, 137}},  // Cloth
            {1, {}},          // GameObject: no rules, an empty entry
        };
        for (const Case& each : cases)
            CHECK(AsVector(FindRequiredComponentsForComponent(each.classID)) == each.required);
    }

    TEST(FindAllRequiredComponentsRecursive_HoldsTheClassAndItsClosure)
    {
        ClassIDSet flareLayer;
        FindAllRequiredComponentsRecursive(124, flareLayer);
        CHECK(AsVector(flareLayer) == (std::vector<ClassIDType>{4, 20, 124}));

        ClassIDSet hingeJoint;
        FindAllRequiredComponentsRecursive(59, hingeJoint);
        CHECK(AsVector(hingeJoint) == (std::vector<ClassIDType>{4, 54, 59}));

        // A class already in the result adds nothing more.
        ClassIDSet seeded;
        // With 124 seeded, the search returns at once, so Camera (20) and Transform (4) stay out.
        seeded.insert(124);
        FindAllRequiredComponentsRecursive(124, seeded);
        CHECK(AsVector(seeded) == (std::vector<ClassIDType>{124}));
    }

    TEST(FindConflictingComponents_KeepsTwoAndThreeDimensionalPhysicsApart)
    {
        // The expected values are the base IDs as entered, so 56 stands for the 3D colliders as a
        // group.
        CHECK(AsVector(FindConflictingComponents(58)) == (std::vector<ClassIDType>{54, 56, 57, 75}));
        CHECK(AsVector(FindConflictingComponents(65)) == (std::vector<ClassIDType>{50, 53, 230}));
        // PhysicsUpdateBehaviour2D's classes leave ConstantForce alone.
        CHECK(AsVector(FindConflictingComponents(247)) == (std::vector<ClassIDType>{54, 56, 57}));
        CHECK(AsVector(FindConflictingComponents(212)) == (std::vector<ClassIDType>{23, 33}));
    }

    TEST(FindConflictingComponents_EveryEffectorConflictsWithEffectors)
    {
        dynamic_array<ClassIDType> effectors(kMemTempAlloc);
        Object::FindAllDerivedClasses(248, effectors, false);
        // Guards the loop below, which would pass without checking anything if the registry
        // returned an empty list.
        CHECK(effectors.size() >= 6);
        for (ClassIDType effector : effectors)
        {
            CHECK(Contains(FindConflictingComponents(effector), 248));
            CHECK(Contains(FindConflictingComponents(effector), 56));
        }
    }

    TEST(DoesComponentAllowMultipleInclusion_IsByExactClass)
    {
        struct Case
        {
            ClassIDType classID;
            bool allowed;
        };
        // Base and derived classes are paired to show the exact match: Collider (56) is refused
        // while BoxCollider (65) is allowed.
        const Case cases[] = {{65, true}, {56, false}, {114, true}, {82, true}, {54, false}, {4, false}, {45, true}, {53, false}};
        for (const Case& each : cases)
            CHECK_EQUAL(each.allowed, DoesComponentAllowMultipleInclusion(each.classID));
    }

    TEST(GetAllowComponentReplacementClass_IsNeverSet)
    {
        // Includes 0, for which the walk ends before its first step and still gives -1.
        for (ClassIDType classID : {0, 2, 4, 23, 65, 114, 224})
            CHECK_EQUAL(-1, GetAllowComponentReplacementClass(classID));
    }

    // Entered rules: a repeatable class by its exact ID, a replaceable one for
    // its derived classes too.
    TEST_FIXTURE(FreshRequirementsFixture, AddedRules_AreFoundByTheirLookups)
    {
        const ClassIDType kRenderer = 25, kMeshRenderer = 23, kTransform = 4;
        AddAllowsMultipleInclusionIMPL(kMeshRenderer);
        AddAllowComponentReplacementIMPL(kRenderer);
        struct Case
        {
            ClassIDType classID;
            bool repeatable;
            // Renderer is not repeatable although MeshRenderer is, as that entry covers one ID.
            // MeshRenderer is replaceable through its base, and the lookup names the base, 25, not
            // the class asked about.
            ClassIDType replaceable;
        } const cases[] = {{kMeshRenderer, true, kRenderer}, {kRenderer, false, kRenderer}, {kTransform, false, -1}};
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.repeatable, DoesComponentAllowMultipleInclusion(c.classID));
            CHECK_EQUAL(c.replaceable, GetAllowComponentReplacementClass(c.classID));
        }
    }
}
