#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/TypeTreeIO.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>
#include <string>

namespace
{
    // A small tree with own strings, an array and non-zero values in every
    // multi-byte field.
    void BuildSampleTree(TypeTree& tree)
    {
        const TypeTreeIterator root = tree.Root();
        tree.AssignNameString(root, "Base");
        tree.AssignTypeString(root, "SampleClass");
        tree.GetNode(0).m_Version = 0x0102;
        tree.GetNode(0).m_MetaFlag = 0x00008000u;
        const TypeTreeIterator list = tree.AddChild(root);
        tree.AssignNameString(list, "m_Items");
        tree.AssignTypeString(list, "vector");
        const TypeTreeIterator array = tree.AddChild(list);
        tree.AssignNameString(array, "Array");
        tree.AssignTypeString(array, "Array");
        tree.GetNode(array.GetPosition()).m_IsArray = 1;
        tree.GetNode(array.GetPosition()).m_MetaFlag = 0x00004001u;
        const TypeTreeIterator element = tree.AddChild(array);
        tree.AssignNameString(element, "data");
        tree.AssignTypeString(element, "SampleItem");
        tree.GetNode(element.GetPosition()).m_ByteSize = 0x01020304;
        for (size_t i = 0; i < tree.GetNodeCount(); ++i)
            tree.GetNode(i).m_Index = int(i) | 0x10000;
    }

    bool SameTree(const TypeTree& a, const TypeTree& b)
    {
        return a.GetNodeCount() == b.GetNodeCount() &&
               std::memcmp(a.GetNodes().data(), b.GetNodes().data(), a.GetNodeCount() * sizeof(TypeTreeNode)) == 0 &&
               a.GetStringBuffer().size() == b.GetStringBuffer().size() &&
               std::memcmp(a.GetStringBuffer().data(), b.GetStringBuffer().data(), a.GetStringBuffer().size()) == 0;
    }

    template<class T>
    void Poke(dynamic_array<std::uint8_t>& bytes, size_t offset, T value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof(T));
    }

    // Field offsets inside the binary form (native byte order).
    size_t NodeField(size_t node, size_t field) { return 8 + node * 24 + field; }
    const size_t kDepth = 2, kType = 4, kName = 8;

    // Writes the recursive form of old files, one node at a time.
    class RecursiveFormWriter
    {
    public:
        RecursiveFormWriter(int version, bool swap = false) : m_Version(version), m_Swap(swap) {}

        void Node(const char* type, const char* name, int byteSize, int index, int isArray, int version, unsigned metaFlags,
                  int childCount)
        {
            Text(type);
            Text(name);
            Int(byteSize);
            if (m_Version == 2)
                Int(0x5EEDF00D);
            if (m_Version != 3)
                Int(index);
            Int(isArray);
            Int(version);
            if (m_Version != 3)
                Int(int(metaFlags));
            Int(childCount);
        }

        void Leaf(const char* type, const char* name, int byteSize) { Node(type, name, byteSize, 7, 0, 1, 0, 0); }
        void Int(int value)
        {
            std::uint32_t word = std::uint32_t(value);
            if (m_Swap)
                word = __builtin_bswap32(word);
            const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(&word);
            bytes.insert(bytes.end(), raw, raw + 4);
        }
        void Text(const char* text)
        {
            const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(text);
            bytes.insert(bytes.end(), raw, raw + std::strlen(text) + 1);
        }

        dynamic_array<std::uint8_t> bytes;

    private:
        int m_Version;
        bool m_Swap;
    };

    bool ReadRecursive(TypeTree& tree, const dynamic_array<std::uint8_t>& bytes, int version, bool swap = false)
    {
        const std::uint8_t* cursor = bytes.data();
        const bool ok = ReadTypeTree(tree, cursor, bytes.data() + bytes.size(), version, swap);
        if (ok)
            CHECK_EQUAL(bytes.data() + bytes.size(), cursor);
        return ok;
    }
}

SUITE(TypeTreeIOTests)
{
    TEST(BinaryForm_RoundTripsWithAndWithoutSwap)
    {
        TypeTree original(kMemTypeTree);
        BuildSampleTree(original);
        for (bool swap : {false, true})
        {
            dynamic_array<std::uint8_t> bytes;
            bytes.push_back(0xEE); // a form appends to what is already there
            original.BlobWrite(bytes, swap);
            CHECK_EQUAL(1 + 8 + 24 * original.GetNodeCount() + original.GetStringBuffer().size(), bytes.size());

            TypeTree copy(kMemTypeTree);
            const std::uint8_t* cursor = bytes.data() + 1;
            CHECK(copy.BlobRead(cursor, bytes.data() + bytes.size(), swap));
            CHECK_EQUAL(bytes.data() + bytes.size(), cursor);
            CHECK(SameTree(original, copy));
        }
    }

    TEST(BinaryForm_SwapsMultiByteFieldsButNotBytesOrStrings)
    {
        TypeTree tree(kMemTypeTree);
        BuildSampleTree(tree);
        dynamic_array<std::uint8_t> native, swapped;
        tree.BlobWrite(native, false);
        tree.BlobWrite(swapped, true);
        const std::uint8_t nodeCount[4] = {0, 0, 0, 4};
        CHECK_ARRAY_EQUAL(nodeCount, swapped.data(), 4);
        // Node 3 (depth 3): the version swaps as 16 bits, depth and array mark
        // stay, the byte size swaps as 32 bits.
        const std::uint8_t record[16] = {0, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
        CHECK_ARRAY_EQUAL(record + 12, swapped.data() + NodeField(3, 12), 4);
        CHECK_ARRAY_EQUAL(record, swapped.data() + NodeField(3, 0), 4);
        CHECK_EQUAL(1, swapped[NodeField(2, 3)]);
        const size_t strings = 8 + 24 * 4;
        CHECK_EQUAL(native.size(), swapped.size());
        CHECK(std::memcmp(native.data() + strings, swapped.data() + strings, native.size() - strings) == 0);

        // Read in the wrong byte order the counts make no sense.
        TypeTree wrong(kMemTypeTree);
        const std::uint8_t* cursor = swapped.data();
        CHECK(!wrong.BlobRead(cursor, swapped.data() + swapped.size(), false));
    }

    TEST(BlobRead_RejectsShortDataAndCountsThatWrapIn32Bits)
    {
        TypeTree source(kMemTypeTree);
        BuildSampleTree(source);
        dynamic_array<std::uint8_t> bytes;
        source.BlobWrite(bytes, false);

        struct Case { const char* what; std::uint32_t nodeCount; std::uint32_t stringsSize; size_t length; };
        const Case cases[] = {
            {"shorter than the counts", 4, std::uint32_t(source.GetStringBuffer().size()), bytes.size() - 1},
            {"no room for the counts", 4, 0, 7},
            {"no nodes", 0, 0, bytes.size()},
            // 24 * 0x0AAAAAAB = 0x1_0000_0008: 8 bytes in 32 bits.
            {"node bytes wrap", 0x0AAAAAABu, 0, bytes.size()},
            // 24 * 1 + 0xFFFFFFF0 wraps to 8.
            {"string bytes wrap", 1, 0xFFFFFFF0u, bytes.size()},
        };
        for (const Case& c : cases)
        {
            dynamic_array<std::uint8_t> damaged(bytes);
            Poke(damaged, 0, c.nodeCount);
            Poke(damaged, 4, c.stringsSize);
            TypeTree tree(kMemTypeTree);
            BuildSampleTree(tree);
            const TypeTree before(tree);
            const std::uint8_t* cursor = damaged.data();
            CHECK(!tree.BlobRead(cursor, damaged.data() + c.length, false));
            CHECK(cursor == damaged.data());
            CHECK(SameTree(before, tree));
        }
    }

    TEST(BlobRead_RejectsReferencesOutsideTheirBuffersAndBrokenShapes)
    {
        TypeTree source(kMemTypeTree);
        BuildSampleTree(source);
        dynamic_array<std::uint8_t> bytes;
        source.BlobWrite(bytes, false);
        const size_t stringsStart = 8 + 24 * 4;
        const std::uint32_t stringsSize = std::uint32_t(bytes.size() - stringsStart);

        struct Case { const char* what; size_t offset; std::uint32_t value; bool isByte; };
        const Case cases[] = {
            {"common reference past the buffer", NodeField(1, kType), 0x80000000u | 1043u, false},
            {"common reference inside a string", NodeField(1, kType), 0x80000000u | 223u, false},
            {"own reference past the buffer", NodeField(3, kName), stringsSize, false},
            {"own reference inside a string", NodeField(0, kType), 1u, false},
            {"root below depth 0", NodeField(0, kDepth), 1, true},
            {"depth jump of two", NodeField(3, kDepth), 4, true},
            {"second root", NodeField(2, kDepth), 0, true},
            {"strings without a final NUL", bytes.size() - 1, 'x', true},
        };
        for (const Case& c : cases)
        {
            dynamic_array<std::uint8_t> damaged(bytes);
            if (c.isByte)
                damaged[c.offset] = std::uint8_t(c.value);
            else
                Poke(damaged, c.offset, c.value);
            TypeTree tree(kMemTypeTree);
            const std::uint8_t* cursor = damaged.data();
            if (tree.BlobRead(cursor, damaged.data() + damaged.size(), false))
                CHECK_EQUAL("rejected", c.what);
            CHECK_EQUAL(1u, tree.GetNodeCount());
        }

        // The untouched form and the empty common string are accepted.
        dynamic_array<std::uint8_t> valid(bytes);
        Poke(valid, NodeField(1, kName), 0x80000000u | 1042u);
        TypeTree tree(kMemTypeTree);
        const std::uint8_t* cursor = valid.data();
        CHECK(tree.BlobRead(cursor, valid.data() + valid.size(), false));
        CHECK_EQUAL("", TypeTreeIterator(&tree, 1).Name());
    }

    TEST(BlobRead_KeepsTheByteOffsets)
    {
        TypeTree source(kMemTypeTree);
        BuildSampleTree(source);
        dynamic_array<std::uint8_t> bytes;
        source.BlobWrite(bytes, false);
        TypeTree tree(kMemTypeTree);
        tree.AssignByteOffset(tree.Root(), 16);
        const std::uint8_t* cursor = bytes.data();
        CHECK(tree.BlobRead(cursor, bytes.data() + bytes.size(), false));
        CHECK_EQUAL(16u, tree.Root().ByteOffset());
    }

    TEST(RecursiveForm_ReadsEachVersionsFields)
    {
        struct Case { int version; bool swap; int expectedIndex; unsigned expectedMeta; };
        const Case cases[] = {
            {1, false, 5, 0x4001},
            {2, false, 5, 0x4001},
            {3, false, -1, 0},
            {9, true, 5, 0x4001},
            {11, false, 5, 0x4001},
        };
        for (const Case& c : cases)
        {
            RecursiveFormWriter writer(c.version, c.swap);
            writer.Node("Sample", "Base", -1, 0, 0, 2, 0, 2);
            writer.Node("SInt32", "m_Count", 4, 5, 0x0101, 0x00030004, 0x4001, 0);
            writer.Leaf("UInt32", "m_Mask", 4);
            TypeTree tree(kMemTypeTree);
            CHECK(ReadRecursive(tree, writer.bytes, c.version, c.swap));
            const TypeTreeIterator count = tree.Root().Children();
            CHECK_EQUAL(3u, tree.GetNodeCount());
            CHECK_EQUAL("int", count.Type());
            CHECK(count.Type().IsCommonString());
            CHECK_EQUAL("unsigned int", count.Next().Type());
            CHECK_EQUAL("m_Count", count.Name());
            CHECK_EQUAL(4, count->m_ByteSize);
            CHECK_EQUAL(c.expectedIndex, count->m_Index);
            CHECK_EQUAL(c.expectedMeta, count->m_MetaFlag);
            // Only the low byte of the array mark and the low 16 bits of the
            // version count.
            CHECK_EQUAL(1, count->m_IsArray);
            CHECK_EQUAL(4, count->m_Version);
            CHECK_EQUAL(2, tree.GetNode(0).m_Version);
        }
    }

    TEST(RecursiveForm_ChildCountAbove5000_IsAnInvalidHeader)
    {
        for (int childCount : {5000, 5001})
        {
            RecursiveFormWriter writer(9);
            writer.Node("Sample", "Base", -1, 0, 0, 1, 0, childCount);
            for (int i = 0; i < 5000; ++i)
                writer.Leaf("int", "m_Value", 4);
            if (childCount > 5000)
                ExpectLogMessageTriggeredByTest(LogType_Error, "Fatal error while reading file. Header is invalid!");
            TypeTree tree(kMemTypeTree);
            const bool ok = ReadRecursive(tree, writer.bytes, 9);
            CHECK_EQUAL(childCount <= 5000, ok);
            if (ok)
                CHECK_EQUAL(5000, GetTypeChildrenCount(tree.Root()));
        }
    }

    TEST(RecursiveForm_NestingOf50Levels_IsAnInvalidHeader)
    {
        for (int levels : {49, 50})
        {
            RecursiveFormWriter writer(9);
            for (int level = 0; level <= levels; ++level)
                writer.Node("Nested", "m_Child", -1, level, 0, 1, 0, level < levels ? 1 : 0);
            if (levels >= 50)
                ExpectLogMessageTriggeredByTest(LogType_Error, "Fatal error while reading file. Header is invalid!");
            TypeTree tree(kMemTypeTree);
            CHECK_EQUAL(levels < 50, ReadRecursive(tree, writer.bytes, 9));
        }
    }

    TEST(RecursiveForm_StopsAtTheEndOfTheData)
    {
        RecursiveFormWriter writer(9);
        writer.Node("Sample", "Base", -1, 0, 0, 1, 0, 1);
        writer.Leaf("int", "m_Value", 4);
        // Every cut, inside a text or inside the fixed fields, fails quietly.
        for (size_t length = 0; length < writer.bytes.size(); ++length)
        {
            dynamic_array<std::uint8_t> cut;
            cut.assign(writer.bytes.data(), writer.bytes.data() + length);
            TypeTree tree(kMemTypeTree);
            const std::uint8_t* cursor = cut.data();
            CHECK(!ReadTypeTree(tree, cursor, cut.data() + cut.size(), 9, false));
            CHECK(cursor == cut.data());
        }
    }

    TEST(ReadTypeTree_ChoosesTheFormByFileVersion)
    {
        TypeTree source(kMemTypeTree);
        BuildSampleTree(source);
        dynamic_array<std::uint8_t> binary;
        WriteTypeTree(source, binary, false);
        RecursiveFormWriter recursive(11);
        recursive.Leaf("int", "Base", 4);

        for (int version : {10, 12, 17})
        {
            TypeTree tree(kMemTypeTree);
            CHECK(ReadRecursive(tree, binary, version));
            CHECK(SameTree(source, tree));
            CHECK(!ReadRecursive(tree, recursive.bytes, version));
        }
        for (int version : {5, 9, 11})
        {
            TypeTree tree(kMemTypeTree);
            CHECK(ReadRecursive(tree, recursive.bytes, version));
            CHECK_EQUAL("Base", tree.Root().Name());
        }
    }

    TEST(ReadVersionedTypeTreeFromVector_ReadsTheVersionWordFirst)
    {
        TypeTree tree(kMemTypeTree);
        BuildSampleTree(tree);
        const std::uint8_t* cursor = nullptr;
        CHECK(!ReadVersionedTypeTreeFromVector(tree, cursor, cursor, false));
        CHECK_EQUAL(1u, tree.GetNodeCount());
        CHECK(tree.GetStringBuffer().empty());

        RecursiveFormWriter writer(3, true);
        writer.Int(3);
        writer.Leaf("float", "m_Speed", 4);
        cursor = writer.bytes.data();
        CHECK(ReadVersionedTypeTreeFromVector(tree, cursor, writer.bytes.data() + writer.bytes.size(), true));
        CHECK_EQUAL(writer.bytes.data() + writer.bytes.size(), cursor);
        CHECK_EQUAL("m_Speed", tree.Root().Name());
        CHECK_EQUAL(-1, tree.Root()->m_Index);
    }
}
