#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>
#include <string>

namespace
{
    // Builds a tree from (depth, name, type, byte size) rows in pre-order.
    struct Row
    {
        int depth;
        const char* name;
        const char* type;
        int byteSize;
    };

    template<size_t N>
    void Build(TypeTree& tree, const Row (&rows)[N])
    {
        size_t open[64] = {0};
        for (size_t i = 0; i < N; ++i)
        {
            const size_t position = i == 0 ? 0 : tree.AddChild(open[rows[i].depth - 1]);
            open[rows[i].depth] = position;
            const TypeTreeIterator node(&tree, position);
            tree.AssignNameString(node, rows[i].name);
            tree.AssignTypeString(node, rows[i].type);
            tree.GetNode(position).m_ByteSize = rows[i].byteSize;
        }
    }

    const Row kThreeSiblings[] = {
        {0, "Base", "Thing", -1},
        {1, "a", "int", 4},
        {2, "a1", "int", 4},
        {1, "b", "int", 4},
        {1, "c", "int", 4},
    };
}

SUITE(TypeTreeTests)
{
    TEST(TypeTreeIterator_OnEmptyTypeTree_Works)
    {
        TypeTree tree(kMemTypeTree);
        TypeTreeIterator iter = tree.Root();
        CHECK(iter.Type() == NULL);
        CHECK(iter.Name() == NULL);
        CHECK(iter.Father().IsNull());
        CHECK(iter.Children().IsNull());
        CHECK(iter.Next().IsNull());
        CHECK(iter.Last() == iter);
    }

    TEST(NewTree_HasOneRootWithTheNewNodeValues)
    {
        TypeTree tree(kMemTypeTree);
        CHECK_EQUAL(1u, tree.GetNodeCount());
        const TypeTreeNode& root = tree.GetNode(0);
        CHECK_EQUAL(1, root.m_Version);
        CHECK_EQUAL(0, root.m_Depth);
        CHECK_EQUAL(0, root.m_IsArray);
        CHECK_EQUAL(-1, root.m_ByteSize);
        CHECK_EQUAL(-1, root.m_Index);
        CHECK_EQUAL(0u, root.m_MetaFlag);
        CHECK_EQUAL(kMemTypeTreeId, tree.GetMemoryLabel().identifier);
    }

    TEST(CreateString_UsesCommonStringsAndStoresOtherTextsOnce)
    {
        TypeTree tree(kMemTypeTree);
        CHECK_EQUAL(0x800000DEu, tree.CreateString("int"));
        CHECK_EQUAL(0x80000412u, tree.CreateString(""));
        CHECK_EQUAL(0x800001ABu, tree.CreateString("m_Name"));
        CHECK_EQUAL(0u, tree.GetStringBuffer().size());

        const std::uint32_t first = tree.CreateString("m_Custom");
        const std::uint32_t second = tree.CreateString("m_Other");
        CHECK_EQUAL(0u, first);
        CHECK_EQUAL(9u, second);
        CHECK_EQUAL(first, tree.CreateString("m_Custom"));
        CHECK_EQUAL(second, tree.CreateString("m_Other"));
        // A prefix of a stored text is a text of its own.
        CHECK_EQUAL(17u, tree.CreateString("m_"));
        CHECK_EQUAL(20u, tree.GetStringBuffer().size());
        CHECK_EQUAL("m_Other", std::string(tree.GetString(second)));
        CHECK(tree.GetString(20) == nullptr);

        // The tail of a stored text may be entered while the buffer grows
        // (the first text fills the buffer exactly).
        TypeTree full(kMemTypeTree);
        full.CreateString("m_Widths");
        const std::uint32_t tail = full.CreateString(full.GetString(0) + 2);
        CHECK_EQUAL(9u, tail);
        CHECK_EQUAL("Widths", std::string(full.GetString(tail)));
        CHECK(tree.GetString(0x80000000u | 1043u) == nullptr);
    }

    TEST(TypeTreeString_ComparesCommonStringsByEntryAndOthersByText)
    {
        TypeTree tree(kMemTypeTree);
        const TypeTreeIterator root = tree.Root();
        tree.AssignTypeString(root, "int");
        tree.AssignNameString(root, "m_Custom");
        CHECK(root.Type() == "int");
        CHECK(root.Type().IsCommonString());
        CHECK(root.Name() == "m_Custom");
        CHECK(root.Name() != "m_Custo");
        CHECK(root.Name() != NULL);
        // The tail of "unsigned int" is "int" by its characters, not the entry.
        const char* tail = Norvo::CommonString::gLiteral_unsigned_int + 9;
        CHECK(std::strcmp(tail, "int") == 0);
        CHECK(root.Type() != TypeTreeString(tail));
        CHECK(TypeTreeString() == TypeTreeString());
    }

    TEST(Navigation_FollowsDepths)
    {
        TypeTree tree(kMemTypeTree);
        Build(tree, kThreeSiblings);
        const TypeTreeIterator root = tree.Root();
        const TypeTreeIterator a = root.Children();
        CHECK_EQUAL("a", a.Name());
        CHECK_EQUAL("a1", a.Children().Name());
        CHECK(a.Children().Next().IsNull());
        CHECK(a.Children().Father() == a);
        CHECK_EQUAL("b", a.Next().Name());
        CHECK(a.Last() == TypeTreeIterator(&tree, 4));
        CHECK(a.Next().Next().Last() == a.Next().Next());
        CHECK(a.Next().Next().Father() == root);
        CHECK(root.Last() == root);
        CHECK_EQUAL(3, GetTypeChildrenCount(root));
        CHECK_EQUAL(1, GetTypeChildrenCount(a));
    }

    TEST(AssignByteOffset_FillsTheGapWithNoOffset)
    {
        TypeTree tree(kMemTypeTree);
        for (int i = 0; i < 9; ++i)
            tree.AddChild(size_t(0));
        tree.AssignByteOffset(TypeTreeIterator(&tree, 5), 12);
        CHECK_EQUAL(6u, tree.GetByteOffsets().size());
        for (size_t i = 0; i < 5; ++i)
            CHECK_EQUAL(0xFFFFFFFFu, TypeTreeIterator(&tree, i).ByteOffset());
        CHECK_EQUAL(12u, TypeTreeIterator(&tree, 5).ByteOffset());
        CHECK_EQUAL(0xFFFFFFFFu, TypeTreeIterator(&tree, 9).ByteOffset());
    }

    TEST(RecalculateTypeTreeByteSize_SumsFixedChildrenAndNumbersInPreOrder)
    {
        const Row rows[] = {
            {0, "Base", "Thing", 0},
            {1, "fixed", "Pair", 0},
            {2, "x", "int", 4},
            {2, "y", "int", 4},
            {1, "variable", "Mixed", 0},
            {2, "x", "int", 4},
            {2, "y", "int", 4},
            {2, "text", "string", -1},
            {2, "z", "int", 4},
            {1, "array", "Array", 0},
            {2, "size", "int", 4},
            {2, "data", "int", 4},
        };
        TypeTree tree(kMemTypeTree);
        Build(tree, rows);
        tree.GetNode(9).m_IsArray = 1;
        int counter = 0;
        RecalculateTypeTreeByteSize(tree, tree.Root(), counter);

        const int expectedSizes[] = {-1, 8, 4, 4, -1, 4, 4, -1, 4, -1, 4, 4};
        CHECK_EQUAL(12, counter);
        for (int i = 0; i < 12; ++i)
        {
            CHECK_EQUAL(expectedSizes[i], tree.GetNode(i).m_ByteSize);
            CHECK_EQUAL(i, tree.GetNode(i).m_Index);
        }
    }

    TEST(AppendChildrenRange_CopiesTheChosenChildrenIntoOwnStrings)
    {
        TypeTree source(kMemTypeTree);
        Build(source, kThreeSiblings);
        source.GetNode(3).m_MetaFlag = 0x4001;
        source.GetNode(3).m_Version = 3;
        source.AssignTypeString(TypeTreeIterator(&source, 3), "CustomType");

        TypeTree copy(kMemTypeTree);
        copy.AppendChildrenRange(source.Root(), 1, 3, true);
        std::string dump;
        copy.Root().DebugPrint(dump);
        CHECK_EQUAL(std::string("Base Type:Thing ByteSize:8 MetaFlag:0 (node index: 0)\n"
                                "\tb Type:CustomType ByteSize:4 MetaFlag:16385 (node index: 1)\n"
                                "\tc Type:int ByteSize:4 MetaFlag:0 (node index: 2)\n"),
                    dump);
        CHECK_EQUAL(3, copy.GetNode(1).m_Version);
        CHECK_EQUAL(1, copy.GetNode(1).m_Depth);
        // Strings are re-entered: the copy owns "CustomType" and "Thing".
        CHECK(copy.Root().Children().Type().c_str() >= copy.GetStringBuffer().data());
        CHECK(copy.Root().Children().Type().c_str() < copy.GetStringBuffer().data() + copy.GetStringBuffer().size());

        TypeTree all(kMemTypeTree);
        all.AppendChildren(source.Root());
        CHECK_EQUAL(5u, all.GetNodeCount());
        CHECK_EQUAL(2, all.GetNode(2).m_Depth);
        CHECK_EQUAL(12, all.GetNode(0).m_ByteSize);
    }

    TEST(AppendChildren_FromTheSameTreeCopiesASnapshot)
    {
        TypeTree tree(kMemTypeTree);
        Build(tree, kThreeSiblings);
        tree.AppendChildren(tree.Root());
        CHECK_EQUAL(9u, tree.GetNodeCount());
        CHECK_EQUAL(6, GetTypeChildrenCount(tree.Root()));
        CHECK_EQUAL("a1", TypeTreeIterator(&tree, 6).Name());
    }

    TEST(DumpToConsole_PrintsTheWholeTreesDebugTextAsOneMessage)
    {
        TypeTree tree(kMemTypeTree);
        Build(tree, kThreeSiblings);
        tree.GetNode(3).m_IsArray = 1;
        logtest::LogCapture console;
        tree.DumpToConsole();
        CHECK_EQUAL(std::string("Base Type:Thing ByteSize:-1 MetaFlag:0 (node index: 0)\n"
                                "\ta Type:int ByteSize:4 MetaFlag:0 (node index: 1)\n"
                                "\t\ta1 Type:int ByteSize:4 MetaFlag:0 (node index: 2)\n"
                                "\tb Type:int ByteSize:4 MetaFlag:0 IsArray (node index: 3)\n"
                                "\tc Type:int ByteSize:4 MetaFlag:0 (node index: 4)\n\n"),
                    console.Text());
    }
}
