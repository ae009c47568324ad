#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Serialize/DerivedTypeNameConversions.h"

SUITE(DerivedTypeNameConversionsTests)
{
    TEST(Rename_IsRegisteredUnderEveryConcreteDerivedClass)
    {
        RegisterAllowNameConversionInDerivedTypes("Joint2D", "m_CollideConnected", "m_EnableCollision");
        const AllowNameConversions* global = GetGlobalAllowNameConversions();

        const char* const concrete[] = {"SpringJoint2D", "HingeJoint2D", "TargetJoint2D", "FrictionJoint2D"};
        for (const char* className : concrete)
        {
            const AllowNameConversions::OldNames* names = GetAllowNameConversions(global, className, "m_EnableCollision");
            CHECK(names != nullptr && names->count("m_CollideConnected") == 1);
        }
        // Abstract classes never hold data of their own.
        CHECK(GetAllowNameConversions(global, "Joint2D", "m_EnableCollision") == nullptr);
        CHECK(GetAllowNameConversions(global, "AnchoredJoint2D", "m_EnableCollision") == nullptr);
        CHECK(GetAllowNameConversions(global, "Rigidbody2D", "m_EnableCollision") == nullptr);
    }

    TEST(UnknownClass_RegistersNothing)
    {
        RegisterAllowNameConversionInDerivedTypes("NoSuchClass", "m_Old", "m_NoSuchNewName");
        CHECK(GetAllowNameConversions(GetGlobalAllowNameConversions(), "NoSuchClass", "m_NoSuchNewName") == nullptr);
    }
}
