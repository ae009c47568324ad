/*
 * Builds tables that tell, for a class ID, which classes it needs, excludes or may repeat on one
 * game object, and answers lookups from them. StaticInitialize allocates the tables empty; the
 * first requirement, conflict or repeat lookup fills them through InitComponentRequirements. Need
 * and conflict rules are spread over the derived classes as they are entered, so such a lookup is
 * a single map access. The replacement set works the other way round: it holds single IDs, and its
 * lookup walks up the base chain. The tables are file-wide state and may be used only between
 * StaticInitialize and StaticDestroy.
 */
#include "Runtime/Misc/ComponentRequirement.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <map>

namespace
{
    typedef std::map<ClassIDType, ClassIDSet> ClassRuleMap;

    // Keyed by the class that carries the rule. Keys are spread over derived classes but values
    // stay as entered, so a value can be a base class such as kAudioBehaviour.
    ClassRuleMap* gRequiredClasses = nullptr;
    ClassRuleMap* gConflictingClasses = nullptr;
    ClassIDSet* gAllowsMultipleInclusion = nullptr;
    // InitComponentRequirements does not clear this set, so entries made before the first lookup
    // survive it, unlike those in the other three tables.
    ClassIDSet* gDoesComponentAllowReplacement = nullptr;
    bool gRequirementsInitialized = false;

    RegisterRuntimeInitializeAndCleanup gComponentRequirementsRegistration(ComponentRequirements::StaticInitialize,
                                                                           ComponentRequirements::StaticDestroy, 0);

    // Class registry IDs of the classes named in the rules. They must agree with the registry,
    // because Object::FindAllDerivedClasses is asked with these numbers.
    enum : ClassIDType
    {
        kTransform = 4, kParticleAnimator = 12, kEllipsoidParticleEmitter = 15, kCamera = 20, kMeshRenderer = 23,
        kRenderer = 25, kMeshFilter = 33, kSkybox = 45, kRigidbody2D = 50, kCollider2D = 53, kRigidbody = 54,
        kCollider = 56, kJoint = 57, kCircleCollider2D = 58, kHingeJoint = 59, kPolygonCollider2D = 60,
        kBoxCollider2D = 61, kMeshCollider = 64, kBoxCollider = 65, kEdgeCollider2D = 68, kConstantForce = 75,
        kWorldParticleCollider = 76, kAudioListener = 81, kAudioSource = 82, kGUILayer = 92, kTextMesh = 102,
        kLight = 108, kMonoBehaviour = 114, kHalo = 122, kFlareLayer = 124, kGUIElement = 133,
        kSphereCollider = 135, kCapsuleCollider = 136, kSkinnedMeshRenderer = 137, kFixedJoint = 138,
        kCharacterJoint = 144, kSpringJoint = 145, kNetworkView = 148, kConfigurableJoint = 153,
        kAudioReverbFilter = 164, kAudioHighPassFilter = 165, kAudioChorusFilter = 166, kAudioReverbZone = 167,
        kAudioEchoFilter = 168, kAudioLowPassFilter = 169, kAudioDistortionFilter = 170, kAudioBehaviour = 180,
        kCloth = 183, kOffMeshLink = 191, kParticleSystem = 198, kParticleSystemRenderer = 199,
        kSpriteRenderer = 212, kCanvas = 223, kRectTransform = 224, kJoint2D = 230, kSpringJoint2D = 231,
        kDistanceJoint2D = 232, kHingeJoint2D = 233, kSliderJoint2D = 234, kWheelJoint2D = 235,
        kPhysicsUpdateBehaviour2D = 246, kConstantForce2D = 247, kEffector2D = 248, kRelativeJoint2D = 254,
        kFixedJoint2D = 255, kFrictionJoint2D = 256, kTargetJoint2D = 257
    };

    // Spreads one rule over classID and the classes derived from it, while otherClassID is stored
    // as given. The registry is read at this moment, so a class registered after the tables are
    // filled gets no rules from its bases. Entering the same pair twice changes nothing, since the
    // values are sets.
    void AddRuleForDerivedClasses(ClassRuleMap& rules, ClassIDType classID, ClassIDType otherClassID)
    {
        dynamic_array<ClassIDType> derived(kMemTempAlloc);
        Object::FindAllDerivedClasses(classID, derived, false);
        for (ClassIDType each : derived)
            rules[each].insert(otherClassID);
    }

    void EnterRequiredClasses()
    {
        // Joints and audio filters are absent here on purpose of the closure: HingeJoint (59)
        // directly needs only Rigidbody (54), and Transform (4) follows from Rigidbody's own
        // entry.
        const ClassIDType needTransform[] = {kRenderer, kMeshFilter, kParticleAnimator, kEllipsoidParticleEmitter,
                                             kWorldParticleCollider, kParticleSystem, kParticleSystemRenderer, kCamera,
                                             kLight, kSpriteRenderer, kRigidbody, kRigidbody2D, kCollider2D, kJoint2D,
                                             kGUIElement, kAudioSource, kAudioListener, kAudioReverbZone, kTextMesh,
                                             kCollider, kHalo, kCloth};
        for (ClassIDType classID : needTransform)
            AddRequiredClassIMPL(classID, kTransform);

        // Adds to the Transform rule above instead of replacing it: HingeJoint2D (233) ends up
        // with {4, 50}.
        AddRequiredClassIMPL(kJoint2D, kRigidbody2D);
        AddRequiredClassIMPL(kConstantForce2D, kRigidbody2D);
        const ClassIDType audioFilters[] = {kAudioLowPassFilter, kAudioEchoFilter, kAudioDistortionFilter,
                                            kAudioReverbFilter, kAudioHighPassFilter, kAudioChorusFilter};
        for (ClassIDType classID : audioFilters)
            AddRequiredClassIMPL(classID, kAudioBehaviour);
        AddRequiredClassIMPL(kTextMesh, kMeshRenderer);
        AddRequiredClassIMPL(kJoint, kRigidbody);
        AddRequiredClassIMPL(kConstantForce, kRigidbody);
        AddRequiredClassIMPL(kFlareLayer, kCamera);
        AddRequiredClassIMPL(kGUILayer, kCamera);
        AddRequiredClassIMPL(kCanvas, kRectTransform);
        AddRequiredClassIMPL(kCloth, kSkinnedMeshRenderer);
    }

    void EnterConflictingClasses()
    {
        // A rule is seen only from the class it is entered for, so a mutual exclusion takes two
        // calls with the IDs swapped.
        AddConflictingClassIMPL(kMeshFilter, kTextMesh);
        AddConflictingClassIMPL(kMeshFilter, kSpriteRenderer);
        AddConflictingClassIMPL(kTextMesh, kMeshFilter);
        AddConflictingClassIMPL(kSpriteRenderer, kMeshFilter);
        AddConflictingClassIMPL(kSpriteRenderer, kMeshRenderer);
        AddConflictingClassIMPL(kMeshRenderer, kSpriteRenderer);

        // 3D and 2D physics never share a game object.
        const ClassIDType physics3D[] = {kRigidbody, kCollider, kJoint, kConstantForce};
        const ClassIDType physics2D[] = {kRigidbody2D, kCollider2D, kJoint2D};
        // Four 3D classes against three 2D classes make 12 pairs, each entered in both directions.
        // CircleCollider2D (58) gets {54, 56, 57, 75} through kCollider2D.
        for (ClassIDType classID3D : physics3D)
        {
            for (ClassIDType classID2D : physics2D)
            {
                AddConflictingClassIMPL(classID3D, classID2D);
                AddConflictingClassIMPL(classID2D, classID3D);
            }
        }
        // These rules are entered from the 2D side only: BoxCollider (65) lists {50, 53, 230} and
        // neither 246 nor 248.
        AddConflictingClassIMPL(kPhysicsUpdateBehaviour2D, kRigidbody);
        AddConflictingClassIMPL(kPhysicsUpdateBehaviour2D, kCollider);
        AddConflictingClassIMPL(kPhysicsUpdateBehaviour2D, kJoint);
        AddConflictingClassIMPL(kEffector2D, kRigidbody);
        AddConflictingClassIMPL(kEffector2D, kCollider);
        // Spreading the left side gives each effector class the base ID 248 in its own set, so two
        // different effectors exclude each other as well.
        AddConflictingClassIMPL(kEffector2D, kEffector2D);
    }

    void EnterMultipleInclusion()
    {
        const ClassIDType repeatable[] = {kSpringJoint2D, kDistanceJoint2D, kFixedJoint2D, kFrictionJoint2D,
                                          kHingeJoint2D, kRelativeJoint2D, kTargetJoint2D, kSliderJoint2D,
                                          kWheelJoint2D, kConstantForce2D, kHingeJoint, kFixedJoint,
                                          kCharacterJoint, kConfigurableJoint, kSpringJoint, kAudioSource,
                                          kOffMeshLink, kSkybox, kMonoBehaviour, kNetworkView, kBoxCollider,
                                          kSphereCollider, kCapsuleCollider, kMeshCollider, kCircleCollider2D,
                                          kBoxCollider2D, kEdgeCollider2D, kPolygonCollider2D};
        for (ClassIDType classID : repeatable)
            gAllowsMultipleInclusion->insert(classID);
    }

    // Fills the tables if needed, then returns the entry for classID. The map pointer is read
    // before the fill, which is fine because filling clears and refills the same map objects.
    // operator[] inserts an empty set for an unknown class, so even a lookup can change the map.
    // The reference holds until the map is cleared or deleted.
    const ClassIDSet& RuleEntry(ClassRuleMap* rules, ClassIDType classID)
    {
        InitComponentRequirements();
        return (*rules)[classID];
    }
}

void ComponentRequirements::StaticInitialize(void*)
{
    gRequiredClasses = NORVO_NEW(ClassRuleMap, kMemResource)();
    gConflictingClasses = NORVO_NEW(ClassRuleMap, kMemResource)();
    gAllowsMultipleInclusion = NORVO_NEW(ClassIDSet, kMemResource)();
    gDoesComponentAllowReplacement = NORVO_NEW(ClassIDSet, kMemResource)();
}

void ComponentRequirements::StaticDestroy(void*)
{
    NORVO_DELETE(gRequiredClasses, kMemResource);
    NORVO_DELETE(gConflictingClasses, kMemResource);
    NORVO_DELETE(gAllowsMultipleInclusion, kMemResource);
    NORVO_DELETE(gDoesComponentAllowReplacement, kMemResource);
    // Makes the next lookup after a new StaticInitialize fill the fresh, empty tables.
    gRequirementsInitialized = false;
}

void InitComponentRequirements()
{
    if (gRequirementsInitialized)
        return;
    gRequirementsInitialized = true;
    // Requirement, conflict and repeat rules entered before the first fill are lost here, so extra
    // ones must be added after InitComponentRequirements has run.
    gRequiredClasses->clear();
    gConflictingClasses->clear();
    gAllowsMultipleInclusion->clear();
    EnterRequiredClasses();
    EnterConflictingClasses();
    EnterMultipleInclusion();
}

const ClassIDSet& FindRequiredComponentsForComponent(ClassIDType classID)
{
    return RuleEntry(gRequiredClasses, classID);
}

const ClassIDSet& FindConflictingComponents(ClassIDType classID)
{
    return RuleEntry(gConflictingClasses, classID);
}

void FindAllRequiredComponentsRecursive(ClassIDType classID, ClassIDSet& result)
{
    // Stops at a class already in result, which ends cycles and shared branches. It also means
    // that a class the caller put there beforehand does not get its requirements added.
    if (result.count(classID) != 0)
        return;
    // Inserted before the recursion so that a cycle leading back to classID finds it. For
    // FlareLayer: 124 goes in, its Camera 20, then Camera's Transform 4, giving {4, 20, 124}.
    result.insert(classID);
    // Map nodes stay put while the recursion adds entries.
    const ClassIDSet& required = FindRequiredComponentsForComponent(classID);
    for (ClassIDType each : required)
        FindAllRequiredComponentsRecursive(each, result);
}

bool DoesComponentAllowMultipleInclusion(ClassIDType classID)
{
    InitComponentRequirements();
    return gAllowsMultipleInclusion->count(classID) != 0;
}

ClassIDType GetAllowComponentReplacementClass(ClassIDType classID)
{
    // Climbs from the class to its bases and stops at the first one in the set, or at the end of
    // the chain, marked by 0 or kUndefinedClassID. With only Renderer (25) entered, MeshRenderer
    // (23) yields 25 and Transform (4) yields -1.
    for (ClassIDType each = classID; each != 0 && each != kUndefinedClassID; each = Object::GetSuperClassID(each))
    {
        if (gDoesComponentAllowReplacement->count(each) != 0)
            return each;
    }
    return kUndefinedClassID;
}

void AddRequiredClassIMPL(ClassIDType classID, ClassIDType requiredClassID)
{
    AddRuleForDerivedClasses(*gRequiredClasses, classID, requiredClassID);
}

void AddConflictingClassIMPL(ClassIDType classID, ClassIDType conflictingClassID)
{
    // An undefined ID on either side drops the rule silently.
    if (classID == kUndefinedClassID || conflictingClassID == kUndefinedClassID)
        return;
    AddRuleForDerivedClasses(*gConflictingClasses, classID, conflictingClassID);
}

void AddAllowsMultipleInclusionIMPL(ClassIDType classID)
{
    // Takes the exact ID only; derived classes need entries of their own.
    gAllowsMultipleInclusion->insert(classID);
}

void AddAllowComponentReplacementIMPL(ClassIDType classID)
{
    gDoesComponentAllowReplacement->insert(classID);
}
