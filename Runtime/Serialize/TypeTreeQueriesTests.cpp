#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/TypeTreeQueries.h"
#include <string>

namespace
{
    struct QueryTreeRow
    {
        int depth;
        const char* name;
        const char* type;
        int byteSize;
    };

    // From (depth, name, type, byte size) rows in pre-order; each node's
    // index is its row.
    template<size_t N>
    void BuildIndexedTree(TypeTree& tree, const QueryTreeRow (&rows)[N])
    {
        size_t open[16] = {0};
        for (size_t i = 0; i < N; ++i)
        {
            const size_t position = i == 0 ? 0 : tree.AddChild(open[rows[i].depth - 1]);
            open[rows[i].depth] = position;
            tree.AssignNameString(TypeTreeIterator(&tree, position), rows[i].name);
            tree.AssignTypeString(TypeTreeIterator(&tree, position), rows[i].type);
            tree.GetNode(position).m_ByteSize = rows[i].byteSize;
            tree.GetNode(position).m_Index = int(i);
        }
    }

    const QueryTreeRow kLayout[] = {
        {0, "Base", "Thing", -1},
        {1, "m_Count", "int", 4},
        {1, "m_Items", "vector", -1},
        {2, "Array", "Array", -1},
        {3, "size", "int", 4},
        {3, "data", "Item", 8},
        {4, "m_Custom", "float", 4},
        {4, "m_Other", "float", 4},
    };
}

SUITE(TypeTreeQueriesTests)
{
    TEST(IsStreamedBinaryCompatible_ComparesLayoutNotBookkeeping)
    {
        struct Case
        {
            const char* what;
            void (*change)(TypeTree&);
            bool compatible;
            bool compatibleWithIndices;
        };
        const Case cases[] = {
            {"identical", [](TypeTree&) {}, true, true},
            {"array mark", [](TypeTree& t) { t.GetNode(3).m_IsArray = 1; }, true, true},
            {"meta flags other than align", [](TypeTree& t) { t.GetNode(1).m_MetaFlag = 0x8041; }, true, true},
            {"indices", [](TypeTree& t) { t.GetNode(6).m_Index = 40; }, true, false},
            {"byte offsets", [](TypeTree& t) { t.AssignByteOffset(TypeTreeIterator(&t, 1), 8); }, true, true},
            {"align after", [](TypeTree& t) { t.GetNode(6).m_MetaFlag = 0x4000; }, false, false},
            {"byte size", [](TypeTree& t) { t.GetNode(5).m_ByteSize = 12; }, false, false},
            {"version", [](TypeTree& t) { t.GetNode(2).m_Version = 2; }, false, false},
            {"name", [](TypeTree& t) { t.AssignNameString(TypeTreeIterator(&t, 7), "m_Another"); }, false, false},
            {"type", [](TypeTree& t) { t.AssignTypeString(TypeTreeIterator(&t, 1), "unsigned int"); }, false, false},
            {"extra child", [](TypeTree& t) { t.AddChild(size_t(5)); }, false, false},
        };
        TypeTree reference(kMemTypeTree);
        BuildIndexedTree(reference, kLayout);
        for (const Case& c : cases)
        {
            TypeTree other(kMemTypeTree);
            // Own strings are entered in another order, so equal texts sit at
            // other buffer positions.
            other.CreateString("m_Other");
            BuildIndexedTree(other, kLayout);
            c.change(other);
            if (IsStreamedBinaryCompatible(reference.Root(), other.Root()) != c.compatible)
                CHECK_EQUAL(c.what, "compatibility");
            if (IsStreamedBinaryCompatibleAndIndices(reference.Root(), other.Root()) != c.compatibleWithIndices)
                CHECK_EQUAL(c.what, "compatibility with indices");
        }

        const QueryTreeRow swapped[] = {
            {0, "Base", "Thing", -1}, {1, "m_Items", "vector", -1}, {2, "Array", "Array", -1}, {3, "size", "int", 4},
            {3, "data", "Item", 8},   {4, "m_Custom", "float", 4}, {4, "m_Other", "float", 4}, {1, "m_Count", "int", 4},
        };
        TypeTree reordered(kMemTypeTree);
        BuildIndexedTree(reordered, swapped);
        CHECK(!IsStreamedBinaryCompatible(reference.Root(), reordered.Root()));
    }

    TEST(ContainerParts_AreFoundUnderTheArrayNode)
    {
        TypeTree tree(kMemTypeTree);
        BuildIndexedTree(tree, kLayout);
        const TypeTreeIterator items(&tree, 2);
        CHECK_EQUAL("Item", GetContainerElementType(items).Type());
        CHECK(GetContainerElementType(TypeTreeIterator(&tree, 1)).IsNull());
        const int storedSize = 17;
        CHECK_EQUAL(17, GetContainerArraySize(items, &storedSize));
    }

    TEST(PPtrClassNames_ComeFromTheTypeName)
    {
        struct Case { const char* type; const char* engineClass; const char* scriptClass; };
        const Case cases[] = {
            {"PPtr<Transform>", "Transform", ""},
            {"PPtr<Mesh>", "Mesh", ""},
            {"PPtr<$Foo>", "", "Foo"},
            {"PPtr<$>", "", ""},
            {"PPtr<>", "", ""},
            {"PPtr<", "", ""},
            {"int", "", ""},
        };
        for (const Case& c : cases)
        {
            TypeTree tree(kMemTypeTree);
            tree.AssignTypeString(tree.Root(), c.type);
            CHECK_EQUAL(c.engineClass, ExtractPPtrClassName(tree.Root()).c_str());
            CHECK_EQUAL(c.scriptClass, ExtractMonoPPtrClassName(tree.Root()).c_str());
        }
    }

    TEST(FindTypeTreeSeperator_CountsUpToTheFirstDot)
    {
        CHECK_EQUAL(5, FindTypeTreeSeperator("m_Foo.m_Bar"));
        CHECK_EQUAL(5, FindTypeTreeSeperator("m_Foo"));
        CHECK_EQUAL(0, FindTypeTreeSeperator(".m_Bar"));
    }

    TEST(GetTypePath_ListsTheNodeThenItsAncestors)
    {
        TypeTree tree(kMemTypeTree);
        BuildIndexedTree(tree, kLayout);
        std::string text;
        GetTypePath(TypeTreeIterator(&tree, 3), text);
        CHECK_EQUAL(std::string(" ->  -> Base(Thing) m_Items(vector) Array(Array) "), text);
        std::string none;
        GetTypePath(TypeTreeIterator(), none);
        CHECK(none.empty());
    }
}
