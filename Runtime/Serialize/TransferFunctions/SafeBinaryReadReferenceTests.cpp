/*
 * Writes a material in an older layout and reads it into the current class through the object's
 * virtual redirect, the route by which objects are loaded. The old struct supplies both the type
 * tree and the bytes; the current class then asks for its own fields by name. One read so covers a
 * widened number, a pointer to another class, a dropped field and an added one.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cstdint>

namespace
{
    class Texture : public NamedObject
    {
        DECLARE_OBJECT_CLASS(Texture, NamedObject, 27)
    public:
        Texture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    };

    class Texture2D : public Texture
    {
        DECLARE_OBJECT_CLASS(Texture2D, Texture, 28)
    public:
        Texture2D(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}
    };

    // A layout of an older build: the value was 16 bits, the texture more
    // specific, and a field that is gone since.
    struct OldMaterialLayout
    {
        std::int16_t m_Value = 0;
        int m_Removed = 0;
        // A pointer is neither a number nor a string, so its type name is not compared: the stored
        // pointer is matched part by part and fills a PPtr<Texture>.
        PPtr<Texture2D> m_Texture;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Value);
            transfer.Align();
            TRANSFER(m_Removed);
            TRANSFER(m_Texture);
        }
    };

    struct StoredMaterial
    {
        NorvoStr m_Name = "old material";
        OldMaterialLayout fields;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Name);
            fields.Transfer(transfer);
        }
    };

    class TestMaterial : public NamedObject
    {
        DECLARE_OBJECT_CLASS(TestMaterial, NamedObject, 312)
        DECLARE_OBJECT_SERIALIZE()
    public:
        TestMaterial(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

        PPtr<Texture> m_Texture;
        int m_Value = -1;
        // Not in the stored layout, so 55 has to survive the read.
        int m_Added = 55;
    };
}

template<class TransferFunction>
void TestMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Texture);
    TRANSFER(m_Value);
    TRANSFER(m_Added);
}

IMPLEMENT_OBJECT_SERIALIZE(TestMaterial)

SUITE(SafeBinaryReadReferenceTests)
{
    // Through the object's own redirect: the stored root and the name come
    // first, then the fields of an older layout by name.
    TEST_FIXTURE(TestFixtureBase, OlderLayout_IsReadByName_IntoTheObject)
    {
        StoredMaterial stored;
        stored.fields.m_Value = -300;
        stored.fields.m_Removed = 8;
        stored.fields.m_Texture = PPtr<Texture2D>(4242);

        TypeTree tree;
        // The tree and the bytes come from the same Transfer, which keeps the described layout and
        // the written one in step.
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.BeginTransfer("Base", "TestMaterial", nullptr, kNoTransferFlags);
        stored.Transfer(proxy);
        proxy.EndTransfer();
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);

        // The table is shared and may already be filled. The test installs the converters only if
        // they are absent and then removes only its own, as the cleanup would otherwise empty a
        // table still in use.
        const bool installConverters = SafeBinaryRead::FindConverter("SInt16", "int") == nullptr;
        if (installConverters)
            InitializeStdConverters();

        TestMaterial* material = NewTestObject<TestMaterial>(true);
        MemoryCacheReader source(bytes);
        SafeBinaryRead reader;
        CachedReader& cache = reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault);
        cache.InitRead(source, 0, bytes.size());
        Object& object = *material;
        object.VirtualRedirectTransfer(reader);
        cache.End();

        if (installConverters)
            CleanupStdConverters();

        CHECK_EQUAL("old material", material->GetName());
        CHECK_EQUAL(4242, material->m_Texture.GetInstanceID());
        // Needs the converter from SInt16 to int, sign included: the same 16 bits taken as
        // unsigned would give 65236.
        CHECK_EQUAL(-300, material->m_Value);
        CHECK_EQUAL(55, material->m_Added);
    }
}
