/*
 * Checks the trees ProxyTransfer generates, for nodes opened by hand as well as for small structs
 * run through their own Transfer. Most tests print the finished tree with DebugPrint and compare
 * the whole text, so a change in a name, type, size, flag, index or nesting shows up as a failure;
 * versions and byte offsets are read from the nodes instead. In the dumps a tab stands for one
 * level of depth, ByteSize -1 for a variable size, and MetaFlag is the decimal sum of the flag
 * bits. There, 1 is kMetaHidden, 16384 is kMetaAlignAfter and 32768 is kMetaChildAligns.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/ConstantStringSerialization.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
    // One field for each basic type plus a string. The order of the TRANSFER lines is the order of
    // the nodes, and TypeTree_GenerateBaseTypes walks its table in that same order, so a field
    // added here needs a row there. The default values do not reach the tree.
    struct TypeTreeTestItem
    {
        float m_float = 123.0F;
        double m_double = 456.0;
        int m_int = 28;
        unsigned int m_unsignedint = 29;
        std::int64_t m_SInt64 = 60;
        std::uint64_t m_UInt64 = 61;
        std::int32_t m_SInt32 = 28;
        std::uint32_t m_UInt32 = 29;
        std::int16_t m_SInt16 = 12;
        std::uint16_t m_UInt16 = 13;
        std::int8_t m_SInt8 = 4;
        std::uint8_t m_UInt8 = 5;
        char m_char = '@';
        bool m_bool = true;
        NorvoStr m_NorvoStr = "ProxyTransferTests";

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_float);
            TRANSFER(m_double);
            TRANSFER(m_int);
            TRANSFER(m_unsignedint);
            TRANSFER(m_SInt64);
            TRANSFER(m_UInt64);
            TRANSFER(m_SInt32);
            TRANSFER(m_UInt32);
            TRANSFER(m_SInt16);
            TRANSFER(m_UInt16);
            TRANSFER(m_SInt8);
            TRANSFER(m_UInt8);
            TRANSFER(m_char);
            TRANSFER(m_bool);
            TRANSFER(m_NorvoStr);
        }
    };

    // A tree and a transfer without an object: the null object start means no byte offsets are
    // recorded, whatever addresses a test passes. Each test opens and closes its nodes itself and
    // then calls ShouldBe once the root is closed, because sizes and alignment marks reach a
    // parent only when its child closes.
    struct ProxyTransferFixture
    {
        ProxyTransferFixture() : tree(kMemTypeTree), transfer(tree, kNoTransferInstructionFlags, nullptr, 0) {}

        void ShouldBe(const char* expected)
        {
            std::string actual;
            tree.Root().DebugPrint(actual, 0);
            CHECK_EQUAL(std::string(expected), actual);
        }

        // A leaf as a basic type's transfer declares it.
        void Leaf(const char* name, const char* type, int byteSize)
        {
            // The address is null because a hand-made leaf has no field behind it. SetByteSize has
            // to come between the two calls: BeginTransfer resets the size to 0, and EndTransfer
            // adds it to the parent.
            transfer.BeginTransfer(name, type, nullptr, kNoTransferFlags);
            transfer.SetByteSize(byteSize);
            transfer.EndTransfer();
        }

        // Declared before the transfer, which is constructed with a reference to it and keeps its
        // address; members are constructed in the order of their declaration.
        TypeTree tree;
        ProxyTransfer transfer;
    };

    // Wraps one array of T in a root node, the way a container's node wraps its "Array" child.
    struct TreeWithArrayOfXFixture : ProxyTransferFixture
    {
        template<class T>
        void TreeWithArrayOfX()
        {
            transfer.BeginTransfer("root", "roottype", nullptr, kNoTransferFlags);
            // Only the type of the count is recorded, as the "size" child; its value plays no part
            // in the tree.
            int size = 0;
            transfer.BeginArrayTransfer("Array", "Array", size, kNoTransferFlags);
            // A single default-made element describes all elements, so the array has exactly two
            // children, "size" and "data", even though it holds nothing.
            T element = T();
            transfer.Transfer(element, "data");
            transfer.EndArrayTransfer();
            transfer.EndTransfer();
        }
    };

    // The smallest type that ends on an odd size: 4 + 1 = 5 bytes.
    struct IntBoolAligned
    {
        int m_Int = 0;
        bool m_Bool = false;

        static const char* GetTypeString() { return "IntBoolAligned"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Int);
            TRANSFER(m_Bool);
            // Has to stay after m_Bool. Align marks the child added last, so a call between the
            // two fields would put the mark on m_Int.
            transfer.Align();
        }
    };

    struct Point
    {
        float x = 0, y = 0;

        static const char* GetTypeString() { return "Point"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Applies to the node that is open now, the Point itself. The nodes of x and y are
            // opened later and keep the default version.
            transfer.SetVersion(3);
            TRANSFER(x);
            TRANSFER(y);
        }
    };

    // Holds each container form once, so that one dump shows how they differ in nesting and
    // alignment. A field added or moved here shifts the index of every node after it in the
    // expected text.
    struct Containers
    {
        dynamic_array<std::uint8_t> m_Bytes;
        std::vector<std::int16_t> m_Shorts;
        std::map<int, NorvoStr> m_Names;
        std::set<int> m_Ids;
        std::pair<bool, float> m_Pair;
        StreamingInfo m_Stream;
        unsigned m_BlobSize = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Bytes);
            TRANSFER(m_Shorts);
            TRANSFER(m_Names);
            TRANSFER(m_Ids);
            TRANSFER(m_Pair);
            // The null data and zero size do not matter here: ProxyTransfer ignores both and
            // declares only the StreamingInfo as a field.
            transfer.TransferResourceImage(kStreamingResourceImage, "m_Stream", m_Stream, nullptr, 0);
            transfer.TransferTypeless(&m_BlobSize, "m_Blob", kMetaHidden);
            // Must follow TransferTypeless, which declares the node and sets the flag this call
            // checks and clears. No bytes are touched, so a null pointer will do.
            transfer.TransferTypelessData(m_BlobSize, nullptr);
        }
    };

    // Puts a plain field after an aligned class, to show that the alignment mark goes up to the
    // parent but not across to the next sibling.
    struct Outer
    {
        IntBoolAligned m_Inner;
        int m_After = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Inner);
            TRANSFER(m_After);
        }
    };

    struct Named
    {
        int m_Count = 0;
        NorvoStr m_Name;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Count);
            TRANSFER_WITH_FLAGS(m_Name, kMetaHidden);
        }
    };

    // Sets a flag on a field of class type, whose own fields are transferred without any flags, so
    // whatever they show was inherited.
    struct Holder
    {
        Point m_Point;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER_WITH_FLAGS(m_Point, kMetaOwningReference);
        }
    };

    // The debug field sits between two ordinary ones so that its effect on the numbering of the
    // following field can be seen.
    struct WithDebugField
    {
        int m_Before = 0, m_Debug = 0, m_After = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Before);
            TRANSFER_DEBUG(m_Debug);
            TRANSFER(m_After);
        }
    };

    // The whole-object form: a root "Base" of the type's name.
    template<class T>
    std::string GenerateDump(T& value, const char* typeName, TransferInstructionFlags flags = kNoTransferInstructionFlags)
    {
        TypeTree tree(kMemTypeTree);
        ProxyTransfer transfer(tree, flags, &value, sizeof(value));
        // The root is opened by hand because value.Transfer only declares the fields inside an
        // open node. Without this call the first field would take the root, and once it closed the
        // next would start at the root again.
        transfer.BeginTransfer("Base", typeName, reinterpret_cast<char*>(&value), kNoTransferFlags);
        value.Transfer(transfer);
        transfer.EndTransfer();
        std::string dump;
        tree.Root().DebugPrint(dump);
        return dump;
    }
}

SUITE(ProxyTransferTests)
{
    TEST(TypeTree_GenerateBaseTypes)
    {
        TypeTreeTestItem item;
        TypeTree tree(kMemTypeTree);
        ProxyTransfer transfer(tree, kNoTransferInstructionFlags, &item, sizeof(item));
        transfer.BeginTransfer("Base", "TypeTreeTestItem", reinterpret_cast<char*>(&item), kNoTransferFlags);
        item.Transfer(transfer);
        transfer.EndTransfer();

        struct Expected { const char* name; const char* type; int byteSize; int children; };
        // Different C++ types can share a stored type name: m_int and m_SInt32 are both "int",
        // m_unsignedint and m_UInt32 both "unsigned int". The string is the only row of variable
        // size and the only one with a child, its "Array" node.
        const Expected expected[] = {
            {"m_float", "float", 4, 0},         {"m_double", "double", 8, 0},   {"m_int", "int", 4, 0},
            {"m_unsignedint", "unsigned int", 4, 0}, {"m_SInt64", "SInt64", 8, 0}, {"m_UInt64", "UInt64", 8, 0},
            {"m_SInt32", "int", 4, 0},          {"m_UInt32", "unsigned int", 4, 0}, {"m_SInt16", "SInt16", 2, 0},
            {"m_UInt16", "UInt16", 2, 0},       {"m_SInt8", "SInt8", 1, 0},     {"m_UInt8", "UInt8", 1, 0},
            {"m_char", "char", 1, 0},           {"m_bool", "bool", 1, 0},       {"m_NorvoStr", "string", -1, 1},
        };
        const TypeTreeIterator root = tree.Root();
        CHECK_EQUAL(15, GetTypeChildrenCount(root));
        TypeTreeIterator child = root.Children();
        for (const Expected& e : expected)
        {
            // Ends the loop before a null node is read if the root has no children at all; the
            // count check above has then already reported the failure.
            if (child.IsNull())
                break;
            CHECK_EQUAL(e.type, child.Type());
            CHECK_EQUAL(e.name, child.Name());
            CHECK_EQUAL(e.byteSize, child.GetNode()->m_ByteSize);
            CHECK_EQUAL(e.children, GetTypeChildrenCount(child));
            // Stays on the last child instead of stepping to null, since the checks after the loop
            // go on from there into the string.
            if (!child.Next().IsNull())
                child = child.Next();
        }
        CHECK_EQUAL("m_NorvoStr", child.Name());

        // A string is stored as an array of char: string, then "Array", then "size" and "data".
        // The element has a fixed size of 1, while the array and the string around it are -1.
        const TypeTreeIterator array = child.Children();
        CHECK_EQUAL("Array", array.Name());
        CHECK_EQUAL("Array", array.Type());
        CHECK_EQUAL(-1, array.GetNode()->m_ByteSize);
        CHECK(child.Children()->m_IsArray != 0);
        CHECK_EQUAL("size", array.Children().Name());
        CHECK_EQUAL("int", array.Children().Type());
        CHECK_EQUAL(4, array.Children().GetNode()->m_ByteSize);
        CHECK_EQUAL("data", array.Children().Next().Name());
        CHECK_EQUAL("char", array.Children().Next().Type());
        CHECK_EQUAL(1, array.Children().Next().GetNode()->m_ByteSize);
    }

    // The first BeginTransfer fills the tree's existing root instead of adding a child, so even a
    // lone basic value becomes a complete tree with index 0.
    TEST_FIXTURE(ProxyTransferFixture, TreeWithOneNode)
    {
        int value = 0;
        transfer.BeginTransfer("myint", "int", reinterpret_cast<char*>(&value), kNoTransferFlags);
        transfer.SetByteSize(4);
        transfer.EndTransfer();
        ShouldBe("myint Type:int ByteSize:4 MetaFlag:0 (node index: 0)\n");
    }

    // The container never sets a size of its own. It starts at 0 and gains 4 as each leaf closes,
    // which gives 8.
    TEST_FIXTURE(ProxyTransferFixture, TreeWithTwoNodesInContainer)
    {
        transfer.BeginTransfer("somecontainer", "mycontainer", nullptr, kNoTransferFlags);
        Leaf("myint", "int", 4);
        Leaf("myfloat", "float", 4);
        transfer.EndTransfer();
        ShouldBe("somecontainer Type:mycontainer ByteSize:8 MetaFlag:0 (node index: 0)\n"
                 "\tmyint Type:int ByteSize:4 MetaFlag:0 (node index: 1)\n"
                 "\tmyfloat Type:float ByteSize:4 MetaFlag:0 (node index: 2)\n");
    }

    // Both children of the array have a fixed size, 4 + 4, yet the array is -1 because
    // EndArrayTransfer replaces that sum. The root then becomes -1 as the array closes into it.
    TEST_FIXTURE(TreeWithArrayOfXFixture, TreeWithArrayOfInts)
    {
        TreeWithArrayOfX<int>();
        ShouldBe("root Type:roottype ByteSize:-1 MetaFlag:0 (node index: 0)\n"
                 "\tArray Type:Array ByteSize:-1 MetaFlag:0 IsArray (node index: 1)\n"
                 "\t\tsize Type:int ByteSize:4 MetaFlag:0 (node index: 2)\n"
                 "\t\tdata Type:int ByteSize:4 MetaFlag:0 (node index: 3)\n");
    }

    // The inner array's 16385 is 16384 + 1: the string's transfer opens it as hidden and aligns
    // after it. Its "size" and "data" show only 1, because they were opened before the alignment
    // mark was set. The 32768 starts at the string and climbs through the outer array to the root
    // as each node closes, passing by the outer "size", which was closed long before.
    TEST_FIXTURE(TreeWithArrayOfXFixture, TreeWithArrayOfStrings)
    {
        TreeWithArrayOfX<NorvoStr>();
        ShouldBe("root Type:roottype ByteSize:-1 MetaFlag:32768 (node index: 0)\n"
                 "\tArray Type:Array ByteSize:-1 MetaFlag:32768 IsArray (node index: 1)\n"
                 "\t\tsize Type:int ByteSize:4 MetaFlag:0 (node index: 2)\n"
                 "\t\tdata Type:string ByteSize:-1 MetaFlag:32768 (node index: 3)\n"
                 "\t\t\tArray Type:Array ByteSize:-1 MetaFlag:16385 IsArray (node index: 4)\n"
                 "\t\t\t\tsize Type:int ByteSize:4 MetaFlag:1 (node index: 5)\n"
                 "\t\t\t\tdata Type:char ByteSize:1 MetaFlag:1 (node index: 6)\n");
    }

    // Variable size spreads upward only: the element keeps its fixed 4 + 4 = 8 although the array
    // that holds it, and the container around that, are -1.
    TEST_FIXTURE(ProxyTransferFixture, TreeWithArrayWithElement)
    {
        transfer.BeginTransfer("somecontainer", "mycontainer", nullptr, kNoTransferFlags);
        int size = 0;
        transfer.BeginArrayTransfer("Array", "Array", size, kNoTransferFlags);
        transfer.BeginTransfer("data", "TestElement", nullptr, kNoTransferFlags);
        Leaf("a", "int", 4);
        Leaf("b", "float", 4);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
        ShouldBe("somecontainer Type:mycontainer ByteSize:-1 MetaFlag:0 (node index: 0)\n"
                 "\tArray Type:Array ByteSize:-1 MetaFlag:0 IsArray (node index: 1)\n"
                 "\t\tsize Type:int ByteSize:4 MetaFlag:0 (node index: 2)\n"
                 "\t\tdata Type:TestElement ByteSize:8 MetaFlag:0 (node index: 3)\n"
                 "\t\t\ta Type:int ByteSize:4 MetaFlag:0 (node index: 4)\n"
                 "\t\t\tb Type:float ByteSize:4 MetaFlag:0 (node index: 5)\n");
    }

    // Align leaves two different marks: 16384 on m_Bool, after which the padding comes, and 32768
    // on the class that holds it. The size stays at 4 + 1 = 5, as padding is not part of it.
    TEST(AlignAfterBool_MarksTheBoolAndTheParent)
    {
        IntBoolAligned value;
        CHECK_EQUAL(std::string("Base Type:IntBoolAligned ByteSize:5 MetaFlag:32768 (node index: 0)\n"
                                "\tm_Int Type:int ByteSize:4 MetaFlag:0 (node index: 1)\n"
                                "\tm_Bool Type:bool ByteSize:1 MetaFlag:16384 (node index: 2)\n"),
                    GenerateDump(value, "IntBoolAligned"));
    }

    // When m_Inner closes, its 32768 is copied to the root. m_After opens after that and would
    // inherit it if BeginTransfer did not mask it out, so its 0 checks the mask. The root's size
    // is 5 + 4 = 9, again without padding.
    TEST(NestedAlignment_ReachesEveryAncestorButNoChild)
    {
        Outer value;
        CHECK_EQUAL(std::string("Base Type:Outer ByteSize:9 MetaFlag:32768 (node index: 0)\n"
                                "\tm_Inner Type:IntBoolAligned ByteSize:5 MetaFlag:32768 (node index: 1)\n"
                                "\t\tm_Int Type:int ByteSize:4 MetaFlag:0 (node index: 2)\n"
                                "\t\tm_Bool Type:bool ByteSize:1 MetaFlag:16384 (node index: 3)\n"
                                "\tm_After Type:int ByteSize:4 MetaFlag:0 (node index: 4)\n"),
                    GenerateDump(value, "Outer"));
    }

    // Covers both early returns of Align. The first call finds a root without children, the second
    // comes after the root has closed, when no node is active. Neither may leave a mark, so both
    // nodes print 0, and the leaf opened after the first call is not marked either.
    TEST_FIXTURE(ProxyTransferFixture, Align_OnANodeWithoutChildren_ChangesNothing)
    {
        transfer.BeginTransfer("root", "roottype", nullptr, kNoTransferFlags);
        transfer.Align();
        Leaf("a", "int", 4);
        transfer.EndTransfer();
        transfer.Align();
        ShouldBe("root Type:roottype ByteSize:4 MetaFlag:0 (node index: 0)\n"
                 "\ta Type:int ByteSize:4 MetaFlag:0 (node index: 1)\n");
    }

    // The root has 4 bytes after m_Count and turns to -1 when the string closes. The 32769 of
    // m_Name is 1 from the field's kMetaHidden plus 32768 from the alignment inside the string.
    TEST(StringField_MakesTheRootVariable)
    {
        Named value;
        CHECK_EQUAL(std::string("Base Type:Named ByteSize:-1 MetaFlag:32768 (node index: 0)\n"
                                "\tm_Count Type:int ByteSize:4 MetaFlag:0 (node index: 1)\n"
                                "\tm_Name Type:string ByteSize:-1 MetaFlag:32769 (node index: 2)\n"
                                "\t\tArray Type:Array ByteSize:-1 MetaFlag:16385 IsArray (node index: 3)\n"
                                "\t\t\tsize Type:int ByteSize:4 MetaFlag:1 (node index: 4)\n"
                                "\t\t\tdata Type:char ByteSize:1 MetaFlag:1 (node index: 5)\n"),
                    GenerateDump(value, "Named"));
    }

    // The nodes are, in order, Base, m_Point, x and y. The 0x40 given to m_Point is inherited by x
    // and y but does not go up to Base. The version behaves differently: 3 stays on m_Point, and
    // its children have the default of 1.
    TEST(ClassFieldFlags_ReachAllDescendants_AndVersionsAreStored)
    {
        Holder value;
        TypeTree tree(kMemTypeTree);
        ProxyTransfer transfer(tree, kNoTransferInstructionFlags, &value, sizeof(value));
        transfer.BeginTransfer("Base", "Holder", reinterpret_cast<char*>(&value), kNoTransferFlags);
        value.Transfer(transfer);
        transfer.EndTransfer();
        CHECK_EQUAL(4u, tree.GetNodeCount());
        const std::uint32_t expectedFlags[] = {0, 0x40, 0x40, 0x40};
        const int expectedVersions[] = {1, 3, 1, 1};
        for (int i = 0; i < 4; ++i)
        {
            CHECK_EQUAL(expectedFlags[i], tree.GetNode(i).m_MetaFlag);
            CHECK_EQUAL(expectedVersions[i], tree.GetNode(i).m_Version);
        }
    }

    // With kInstrNoIndexForDebugFields the debug node gets -1 and does not use up a number, so
    // m_After moves from 3 to 2. The node itself remains in the tree: GetNode goes by position,
    // and positions 1 to 3 are the same three fields in both cases.
    TEST(DebugOnlyFields_AreUnnumberedOnlyWhenAsked)
    {
        WithDebugField value;
        struct Case { TransferInstructionFlags flags; int debugIndex; int afterIndex; };
        const Case cases[] = {
            {kNoTransferInstructionFlags, 2, 3},
            {kInstrNoIndexForDebugFields, -1, 2},
        };
        for (const Case& c : cases)
        {
            TypeTree tree(kMemTypeTree);
            ProxyTransfer transfer(tree, c.flags, &value, sizeof(value));
            transfer.BeginTransfer("Base", "WithDebugField", reinterpret_cast<char*>(&value), kNoTransferFlags);
            value.Transfer(transfer);
            transfer.EndTransfer();
            CHECK_EQUAL(1, tree.GetNode(1).m_Index);
            CHECK_EQUAL(c.debugIndex, tree.GetNode(2).m_Index);
            CHECK_EQUAL(c.afterIndex, tree.GetNode(3).m_Index);
        }
    }

    TEST(ByteOffsets_AreRecordedForFieldsOfTheObjectAndOfItsScriptInstance)
    {
        struct Native
        {
            int m_First = 0;
            double m_Second = 0;
        } native;
        struct Script
        {
            // Moves m_Field to offset 4, so that the expected value shows a real offset beside the
            // script bit and not the bit alone.
            float m_Padding = 0;
            float m_Field = 0;
        } script;
        // Lies in neither the object nor the script instance, so its node must keep the value that
        // means no offset.
        int temporary = 0;

        TypeTree tree(kMemTypeTree);
        ProxyTransfer transfer(tree, kNoTransferInstructionFlags, &native, sizeof(native));
        // Needed before m_Field is transferred, since the offset is worked out when a node is
        // opened.
        transfer.SetScriptingObject(&script, sizeof(script));
        transfer.BeginTransfer("Base", "Native", reinterpret_cast<char*>(&native), kNoTransferFlags);
        transfer.Transfer(native.m_First, "m_First");
        transfer.Transfer(native.m_Second, "m_Second");
        transfer.Transfer(temporary, "m_Temporary");
        transfer.Transfer(script.m_Field, "m_Field");
        transfer.EndTransfer();

        // In node order: the root and m_First both start at 0, m_Second follows at 8 because of
        // the alignment of double, the temporary has no offset, and m_Field has 4 with bit 31 set,
        // 0x80000004.
        const std::uint32_t expected[] = {0, 0, 8, 0xFFFFFFFFu, 0x80000004u};
        for (size_t i = 0; i < 5; ++i)
            CHECK_EQUAL(expected[i], TypeTreeIterator(&tree, i).ByteOffset());
    }

    // The byte vector aligns after its array, but the vector of 16-bit values does not. In the map
    // the mark comes from the string in "second" and climbs through the pair and the array to the
    // map. The pair of bool and float keeps a fixed 1 + 4 = 5. m_Blob is itself the array, with no
    // node around it, and its kMetaHidden appears only on "data" because TransferTypeless passes
    // the flags to the element alone.
    TEST(ContainerForms_HaveTheirSharedShapes)
    {
        Containers value;
        CHECK_EQUAL(std::string(
            "Base Type:Containers ByteSize:-1 MetaFlag:32768 (node index: 0)\n"
            "\tm_Bytes Type:vector ByteSize:-1 MetaFlag:32768 (node index: 1)\n"
            "\t\tArray Type:Array ByteSize:-1 MetaFlag:16384 IsArray (node index: 2)\n"
            "\t\t\tsize Type:int ByteSize:4 MetaFlag:0 (node index: 3)\n"
            "\t\t\tdata Type:UInt8 ByteSize:1 MetaFlag:0 (node index: 4)\n"
            "\tm_Shorts Type:vector ByteSize:-1 MetaFlag:0 (node index: 5)\n"
            "\t\tArray Type:Array ByteSize:-1 MetaFlag:0 IsArray (node index: 6)\n"
            "\t\t\tsize Type:int ByteSize:4 MetaFlag:0 (node index: 7)\n"
            "\t\t\tdata Type:SInt16 ByteSize:2 MetaFlag:0 (node index: 8)\n"
            "\tm_Names Type:map ByteSize:-1 MetaFlag:32768 (node index: 9)\n"
            "\t\tArray Type:Array ByteSize:-1 MetaFlag:32768 IsArray (node index: 10)\n"
            "\t\t\tsize Type:int ByteSize:4 MetaFlag:0 (node index: 11)\n"
            "\t\t\tdata Type:pair ByteSize:-1 MetaFlag:32768 (node index: 12)\n"
            "\t\t\t\tfirst Type:int ByteSize:4 MetaFlag:0 (node index: 13)\n"
            "\t\t\t\tsecond Type:string ByteSize:-1 MetaFlag:32768 (node index: 14)\n"
            "\t\t\t\t\tArray Type:Array ByteSize:-1 MetaFlag:16385 IsArray (node index: 15)\n"
            "\t\t\t\t\t\tsize Type:int ByteSize:4 MetaFlag:1 (node index: 16)\n"
            "\t\t\t\t\t\tdata Type:char ByteSize:1 MetaFlag:1 (node index: 17)\n"
            "\tm_Ids Type:set ByteSize:-1 MetaFlag:0 (node index: 18)\n"
            "\t\tArray Type:Array ByteSize:-1 MetaFlag:0 IsArray (node index: 19)\n"
            "\t\t\tsize Type:int ByteSize:4 MetaFlag:0 (node index: 20)\n"
            "\t\t\tdata Type:int ByteSize:4 MetaFlag:0 (node index: 21)\n"
            "\tm_Pair Type:pair ByteSize:5 MetaFlag:0 (node index: 22)\n"
            "\t\tfirst Type:bool ByteSize:1 MetaFlag:0 (node index: 23)\n"
            "\t\tsecond Type:float ByteSize:4 MetaFlag:0 (node index: 24)\n"
            "\tm_Stream Type:StreamingInfo ByteSize:-1 MetaFlag:32768 (node index: 25)\n"
            "\t\toffset Type:unsigned int ByteSize:4 MetaFlag:0 (node index: 26)\n"
            "\t\tsize Type:unsigned int ByteSize:4 MetaFlag:0 (node index: 27)\n"
            "\t\tpath Type:string ByteSize:-1 MetaFlag:32768 (node index: 28)\n"
            "\t\t\tArray Type:Array ByteSize:-1 MetaFlag:16385 IsArray (node index: 29)\n"
            "\t\t\t\tsize Type:int ByteSize:4 MetaFlag:1 (node index: 30)\n"
            "\t\t\t\tdata Type:char ByteSize:1 MetaFlag:1 (node index: 31)\n"
            "\tm_Blob Type:TypelessData ByteSize:-1 MetaFlag:16384 IsArray (node index: 32)\n"
            "\t\tsize Type:int ByteSize:4 MetaFlag:0 (node index: 33)\n"
            "\t\tdata Type:UInt8 ByteSize:1 MetaFlag:1 (node index: 34)\n"),
            GenerateDump(value, "Containers"));
    }

    // long long and std::int64_t can be distinct types of the same width, depending on the
    // platform, but have to give the same stored name, or trees of the same data would differ
    // between platforms.
    TEST(TypeNamesOfBasicTypes_AreSharedByEveryKind)
    {
        CHECK_EQUAL(std::string("SInt64"), SerializeTraits<long long>::GetTypeString());
        CHECK_EQUAL(std::string("SInt64"), SerializeTraits<std::int64_t>::GetTypeString());
        CHECK_EQUAL(std::string("UInt64"), SerializeTraits<unsigned long long>::GetTypeString());
        CHECK(SerializeTraits<float>::IsBasicType());
        CHECK(!SerializeTraits<NorvoStr>::IsBasicType());
        CHECK(SerializeTraits<std::vector<int>>::IsContainer());
        // The inner parentheses keep the comma in the map's template arguments from splitting the
        // macro argument in two.
        CHECK(!(SerializeTraits<std::map<int, float>>::MightContainPPtr()));
        // True although Point holds nothing but two floats: unlike StreamingInfo, it does not
        // declare a MightContainPPtr that says otherwise.
        CHECK(SerializeTraits<std::vector<Point>>::MightContainPPtr());
    }

    // A ConstantString must give the same nodes and flags as the NorvoStr field in
    // StringField_MakesTheRootVariable, so that either can stand behind the same stored string.
    // The indices are one lower only because no m_Count comes first.
    TEST_FIXTURE(ProxyTransferFixture, ConstantString_HasTheStringForm)
    {
        ConstantString name("Player", kMemString);
        transfer.BeginTransfer("Base", "Named", nullptr, kNoTransferFlags);
        TransferConstantString(name, "m_Name", kMetaHidden, kMemString, transfer);
        transfer.EndTransfer();
        ShouldBe("Base Type:Named ByteSize:-1 MetaFlag:32768 (node index: 0)\n"
                 "\tm_Name Type:string ByteSize:-1 MetaFlag:32769 (node index: 1)\n"
                 "\t\tArray Type:Array ByteSize:-1 MetaFlag:16385 IsArray (node index: 2)\n"
                 "\t\t\tsize Type:int ByteSize:4 MetaFlag:1 (node index: 3)\n"
                 "\t\t\tdata Type:char ByteSize:1 MetaFlag:1 (node index: 4)\n");
        // Generating a tree must leave the value as it was, even though the transfer receives the
        // string by a name it could write to.
        CHECK_EQUAL("Player", name.c_str());
    }
}
