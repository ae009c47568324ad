/*
 * Pins the serialized layout of the 2D body and four collider types by comparing the type tree
 * generated for a fresh object with a table written out by hand. Each table row gives an object,
 * its version and its fields in order. The name of the row's first field tells the reader where to
 * start in the tree, so fields stored ahead of it are not checked. Renaming, reordering, retyping,
 * adding or removing a field from there on fails the test.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Rigidbody2DTestFixture.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include <string>
#include <vector>

using physics2dtest::BodyFixture;

namespace
{
    struct StoredField2D
    {
        const char* name;
        const char* type;
        uint32_t metaFlags;
    };

    // Owns its strings because the tree they are read from is a local of StoredFieldsFrom and is
    // gone when the result is used.
    struct ReadField2D
    {
        std::string name;
        std::string type;
        uint32_t metaFlags;
    };

    // The stored fields of the object from the first one named, in order.
    std::vector<ReadField2D> StoredFieldsFrom(Object& object, const char* firstName, int& version)
    {
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(object, &tree, kNoTransferInstructionFlags);
        version = tree.Root()->m_Version;
        std::vector<ReadField2D> fields;
        for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        {
            const std::string name = child.Name().c_str();
            // An empty result doubles as "first name not met yet"; after the first match every
            // later sibling is kept, and if the name never occurs the result stays empty.
            if (fields.empty() && name != firstName)
                continue;
            fields.push_back({name, child.Type().c_str(), child->m_MetaFlag});
        }
        return fields;
    }
}

SUITE(Rigidbody2DStoredFormTests)
{
    TEST_FIXTURE(BodyFixture, StoredFields_KeepTheirNamesTypesOrderAndVersions)
    {
        const uint32_t hiddenAligned = kMetaHidden | kMetaAlignAfter;
        struct Case
        {
            Object* object;
            int version;
            std::vector<StoredField2D> fields;
        };
        const std::vector<StoredField2D> colliderFields = {{"m_Density", "float", 0},
                                                           {"m_Material", "PPtr<PhysicsMaterial2D>", 0},
                                                           {"m_IsTrigger", "bool", 0},
                                                           {"m_UsedByEffector", "bool", kMetaAlignAfter},
                                                           {"m_Offset", "Vector2f", 0}};
        // Shared collider fields come first, so a box expects 5 + 1 = 6 fields, with m_Size last.
        auto withCollider = [&](std::vector<StoredField2D> own) {
            std::vector<StoredField2D> all = colliderFields;
            all.insert(all.end(), own.begin(), own.end());
            return all;
        };
        const Case cases[] = {
            {NewTestObject<Rigidbody2D>(true), 2,
             {{"m_UseAutoMass", "bool", hiddenAligned},
              {"m_Mass", "float", kMetaHidden},
              {"m_LinearDrag", "float", 0},
              {"m_AngularDrag", "float", 0},
              {"m_GravityScale", "float", 0},
              {"m_IsKinematic", "bool", 0},
              {"m_Interpolate", "UInt8", 0},
              {"m_SleepingMode", "UInt8", 0},
              {"m_CollisionDetection", "UInt8", kMetaAlignAfter},
              {"m_Constraints", "int", 0x400001}}},
            {NewTestObject<BoxCollider2D>(true), 2, withCollider({{"m_Size", "Vector2f", 0}})},
            {NewTestObject<CircleCollider2D>(true), 2, withCollider({{"m_Radius", "float", 0}})},
            {NewTestObject<EdgeCollider2D>(true), 1, withCollider({{"m_Points", "vector", 0}})},
            {NewTestObject<PolygonCollider2D>(true), 1, withCollider({{"m_Points", "Polygon2D", 0}})},
        };
        for (const Case& c : cases)
        {
            int version = 0;
            const std::vector<ReadField2D> fields = StoredFieldsFrom(*c.object, c.fields[0].name, version);
            CHECK_EQUAL(c.version, version);
            // Stops the test on a mismatch, since the loop below indexes the expected list by the
            // read count.
            REQUIRE CHECK_EQUAL(c.fields.size(), fields.size());
            for (size_t i = 0; i < fields.size(); ++i)
            {
                CHECK_EQUAL(std::string(c.fields[i].name), fields[i].name);
                CHECK_EQUAL(std::string(c.fields[i].type), fields[i].type);
                // Expected bits must be present, and the hidden and align bits must match exactly;
                // other bits are ignored. With 0 expected, a field read as hidden fails, while one
                // carrying only an unrelated flag passes.
                CHECK_EQUAL(c.fields[i].metaFlags, fields[i].metaFlags & (c.fields[i].metaFlags | hiddenAligned));
            }
        }
    }
}
