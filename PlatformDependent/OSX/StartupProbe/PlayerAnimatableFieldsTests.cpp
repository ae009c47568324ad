#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <map>
#include <set>
#include <string>

// The animatable fields of every component class that lie outside their
// component (a shared record, a module on the heap, a value the transfer
// converts through a temporary): the type tree gives them no byte offset,
// so both the legacy animation and the Animator reach them only through a
// custom binding, as the player's start-up registered them.
namespace PlayerAnimatableFieldsTestsDetail
{
    // Fields that neither path animates, by class and path prefix.
    struct LeftUnbound
    {
        const char* className;
        const char* pathPrefix;
        const char* why;
    };
    const LeftUnbound kLeftUnbound[] = {
        {"ParticleSystem", "", "main settings and fifteen modules on the heap, shared with the geometry jobs"},
        {"Light", "m_Shadows.m_NearPlane", "not among the light binding's twelve attributes"},
        {"Light", "m_ActuallyLightmapped", "a baking flag, not among the light binding's attributes"},
        {"ParticleAnimator", "autodestruct", "stored as a flag for a three-state setting"},
        {"*", "m_UseLightProbes", "every renderer: stored as a flag for the light probe usage"},
    };

    const LeftUnbound* FindLeftUnbound(const std::string& className, const std::string& path)
    {
        for (const LeftUnbound& entry : kLeftUnbound)
            if ((className == entry.className || std::strcmp(entry.className, "*") == 0) &&
                path.compare(0, std::strlen(entry.pathPrefix), entry.pathPrefix) == 0)
                return &entry;
        return nullptr;
    }

    // Appends "<class> <path>" for every float or bool field below node
    // without a byte offset, outside arrays (no path animates an element).
    void CollectFieldsWithoutOffset(const TypeTreeIterator& node, const std::string& prefix,
                                    const std::string& className, std::set<std::pair<std::string, std::string>>& out)
    {
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        {
            if (child->m_IsArray)
                continue;
            const std::string path = prefix.empty() ? std::string(child.Name().c_str())
                                                    : prefix + "." + child.Name().c_str();
            if (NorvoEngine::Animation::GetTypeTreeBindType(child) != NorvoEngine::Animation::kTargetUnbound &&
                child.ByteOffset() == TypeTree::kNoByteOffset)
                out.insert({className, path});
            CollectFieldsWithoutOffset(child, path, className, out);
        }
    }
}

SUITE(PlayerAnimatableFieldsTests)
{
    using namespace PlayerAnimatableFieldsTestsDetail;

    // Every such field of every concrete component class is taken by a
    // registered custom binding, or is listed above; a listed field that a
    // binding now takes fails too.
    TEST(FieldsOutsideTheirComponent_BindThroughACustomBindingOrAreListed)
    {
        NorvoEngine::Animation::GenericAnimationBindingCache* cache =
            NorvoEngine::Animation::GetGenericAnimationBindingCache();
        REQUIRE CHECK(cache != nullptr);
        dynamic_array<ClassIDType> classes(kMemTempAlloc);
        Object::FindAllDerivedClasses(Norvo::Component::kClassID, classes, true);
        std::set<std::pair<std::string, std::string>> fields;
        std::map<std::string, int> classIDs;
        for (ClassIDType classID : classes)
        {
            Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
            if (object == nullptr)
                continue;
            object->Reset();
            TypeTree tree(kMemTempAlloc);
            GenerateTypeTree(*object, &tree, kNoTransferInstructionFlags);
            const std::string className = Object::ClassIDToString(classID);
            classIDs[className] = int(classID);
            CollectFieldsWithoutOffset(tree.Root(), "", className, fields);
            DestroySingleObject(object);
        }
        REQUIRE CHECK(!fields.empty());
        std::string unbound, listedButBound;
        int bound = 0;
        for (const auto& field : fields)
        {
            NorvoEngine::Animation::GenericBinding key;
            cache->CreateGenericBinding(core::string(), classIDs[field.first], PPtr<MonoScript>(),
                                        core::string(field.second.c_str()), false, key);
            const bool takenByACustomBinding = key.customType != 0;
            const bool listed = FindLeftUnbound(field.first, field.second) != nullptr;
            bound += takenByACustomBinding ? 1 : 0;
            if (!takenByACustomBinding && !listed)
                unbound += field.first + " " + field.second + "; ";
            if (takenByACustomBinding && listed)
                listedButBound += field.first + " " + field.second + "; ";
        }
        CHECK_EQUAL("", unbound);
        CHECK_EQUAL("", listedButBound);
        // The light's twelve attributes, at least.
        CHECK(bound >= 12);
    }
}
