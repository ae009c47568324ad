/*
 * Checks the type trees generated for a named asset, for a bare EditorExtension and for a struct
 * of references, and the allocations made by SetName. The tree tests run a ProxyTransfer over an
 * object, which fills a TypeTree, and compare its printed text with the exact layout expected. A
 * change to a field's name, type, order, size or flags therefore shows up as a text difference.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NorvoGUIDSerialization.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <string>

namespace
{
    // The smallest named asset: all its fields come from NamedObject.
    class TestNamedAsset : public NamedObject
    {
        // The class ID 300 lies below kClassIDCount, as a registered ID must.
        DECLARE_OBJECT_CLASS(TestNamedAsset, NamedObject, 300)
        DECLARE_OBJECT_SERIALIZE()
    public:
        TestNamedAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    };

    class GameObject : public EditorExtension
    {
        DECLARE_OBJECT_CLASS(GameObject, EditorExtension, 1)
    public:
        GameObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    };

    // Covers two pointer kinds and a GUID in one tree. The order of the transfers below sets the
    // order of the nodes.
    struct HoldsReferences
    {
        PPtr<GameObject> m_GameObject;
        ImmediatePtr<NamedObject> m_Asset;
        NorvoGUID m_Guid;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_GameObject);
            TRANSFER(m_Asset);
            TRANSFER(m_Guid);
        }
    };

    // Printing starts at depth 0, and each level below the root adds one tab.
    std::string Describe(const TypeTree& tree)
    {
        std::string text;
        tree.Root().DebugPrint(text, 0);
        return text;
    }
}

template<class TransferFunction>
void TestNamedAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(TestNamedAsset)

SUITE(NamedObjectTests)
{
    TEST_FIXTURE(TestFixtureBase, GeneratedTree_IsTheSubclassBaseHoldingTheName)
    {
        TestNamedAsset* asset = NewTestObject<TestNamedAsset>(true);
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, asset, int(sizeof(TestNamedAsset)));
        Object* object = asset;
        object->VirtualRedirectTransfer(proxy);
        // A ByteSize of -1 marks a size that is not fixed. The characters of the name vary in
        // number, so Array, m_Name and Base all have -1, while the size field and a single char
        // keep 4 and 1.
        CHECK_EQUAL("Base Type:TestNamedAsset ByteSize:-1 MetaFlag:32768 (node index: 0)\n"
                    "\tm_Name Type:string ByteSize:-1 MetaFlag:32769 (node index: 1)\n"
                    "\t\tArray Type:Array ByteSize:-1 MetaFlag:16385 IsArray (node index: 2)\n"
                    "\t\t\tsize Type:int ByteSize:4 MetaFlag:1 (node index: 3)\n"
                    "\t\t\tdata Type:char ByteSize:1 MetaFlag:1 (node index: 4)\n",
                    Describe(tree));
    }

    TEST_FIXTURE(TestFixtureBase, EditorExtension_TransfersNothing)
    {
        EditorExtension* object = NewTestObject<EditorExtension>(true);
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, object, int(sizeof(EditorExtension)));
        static_cast<Object*>(object)->VirtualRedirectTransfer(proxy);
        // The one node is the root, so the class adds no fields of its own to the tree of a
        // subclass.
        CHECK_EQUAL(1u, tree.GetNodeCount());
        CHECK(tree.Root().Name().IsNull() || std::string(tree.Root().Name().c_str()).empty());
    }

    TEST(GeneratedTree_OfReferencesAndGUIDs)
    {
        HoldsReferences holder;
        TypeTree tree;
        ProxyTransfer proxy(tree, kInstrFileReferences, &holder, int(sizeof(holder)));
        proxy.TransferWithTypeString(holder, "Base", "HoldsReferences");
        // Sizes add up from the leaves: a reference is 4 + 8 = 12, the GUID is 4 * 4 = 16, and the
        // root is 12 + 12 + 16 = 40. The ImmediatePtr is described as a PPtr, so both pointer
        // kinds share one serialized form.
        CHECK_EQUAL("Base Type:HoldsReferences ByteSize:40 MetaFlag:0 (node index: 0)\n"
                    "\tm_GameObject Type:PPtr<GameObject> ByteSize:12 MetaFlag:0 (node index: 1)\n"
                    "\t\tm_FileID Type:int ByteSize:4 MetaFlag:1 (node index: 2)\n"
                    "\t\tm_PathID Type:SInt64 ByteSize:8 MetaFlag:1 (node index: 3)\n"
                    "\tm_Asset Type:PPtr<NamedObject> ByteSize:12 MetaFlag:0 (node index: 4)\n"
                    "\t\tm_FileID Type:int ByteSize:4 MetaFlag:1 (node index: 5)\n"
                    "\t\tm_PathID Type:SInt64 ByteSize:8 MetaFlag:1 (node index: 6)\n"
                    "\tm_Guid Type:GUID ByteSize:16 MetaFlag:0 (node index: 7)\n"
                    "\t\tdata[0] Type:unsigned int ByteSize:4 MetaFlag:0 (node index: 8)\n"
                    "\t\tdata[1] Type:unsigned int ByteSize:4 MetaFlag:0 (node index: 9)\n"
                    "\t\tdata[2] Type:unsigned int ByteSize:4 MetaFlag:0 (node index: 10)\n"
                    "\t\tdata[3] Type:unsigned int ByteSize:4 MetaFlag:0 (node index: 11)\n",
                    Describe(tree));
    }

    TEST_FIXTURE(TestFixtureBase, SetName_EqualNameAllocatesNothing_NewNameReplacesTheOld)
    {
        TestNamedAsset* asset = NewTestObject<TestNamedAsset>(true);
        CHECK_EQUAL("", asset->GetName());
        MemoryManager& memory = GetMemoryManager();
        // Taken after the object exists, so the counts below differ from it by the name's
        // allocation alone.
        const size_t before = memory.GetAllocCount(kMemBaseObject);

        asset->SetName("Tests' own hero");
        CHECK_EQUAL("Tests' own hero", asset->GetName());
        const size_t named = memory.GetAllocCount(kMemBaseObject);
        CHECK_EQUAL(before + 1, named);

        // A separate array gives the same text at another address, so the check passes only if
        // names are compared by content.
        char sameText[] = "Tests' own hero";
        asset->SetName(sameText);
        CHECK_EQUAL(named, memory.GetAllocCount(kMemBaseObject));

        asset->SetName("Tests' own villain");
        CHECK_EQUAL("Tests' own villain", asset->GetName());
        // The count is of live allocations: the new name adds one and the old name's is released,
        // so the total stays at before + 1.
        CHECK_EQUAL(named, memory.GetAllocCount(kMemBaseObject));

        // Names of the common-string table are shared, never copied.
        asset->SetName("Base");
        CHECK_EQUAL(before, memory.GetAllocCount(kMemBaseObject));
        asset->SetName(nullptr);
        CHECK_EQUAL("", asset->GetName());
    }
}
