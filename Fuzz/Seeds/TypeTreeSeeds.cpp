// Stored type trees: a game object's layout in the binary form and in each
// recursive form, and trees whose counts, sizes and nesting are hostile.
// Each input starts with the target's two selector bytes.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeIO.h"
#include <cstring>

namespace
{
    // Indices of the target's format table.
    const std::uint8_t kFormat2 = 0, kFormat3 = 1, kFormat5 = 2, kFormat9 = 4, kFormat15 = 9;
    // A flag above the format indices, so it can be combined with any of them: index 4 becomes
    // 0x84. Inputs with this bit carry the format number itself as a word after the two selector
    // bytes.
    const std::uint8_t kVersioned = 0x80;

    void PutInt(SeedBytes& out, std::int32_t value)
    {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &value, 4);
        out.insert(out.end(), bytes, bytes + 4);
    }

    void PutText(SeedBytes& out, const char* text)
    {
        // The extra 1 copies the terminating zero, which is what ends the text here: there is no
        // length in front and no padding behind.
        out.insert(out.end(), text, text + std::strlen(text) + 1);
    }

    // One node of the recursive form of format, without its children.
    void PutRecursiveNode(SeedBytes& out, int format, const char* type, const char* name, std::int32_t byteSize,
                          std::int32_t childCount)
    {
        PutText(out, type);
        PutText(out, name);
        PutInt(out, byteSize);
        // The word count depends on the format. After the two texts, format 2 has seven words,
        // format 3 has four, and formats 5 and 9 have six. A word written for the wrong format
        // would shift everything after it.
        if (format == 2)
            PutInt(out, 0);
        if (format != 3)
            PutInt(out, 0);
        PutInt(out, 0);   // is array
        PutInt(out, 1);   // version
        if (format != 3)
            PutInt(out, 0);
        PutInt(out, childCount);
    }

    void PutRecursiveTree(SeedBytes& out, int format, const TypeTree& tree, size_t position)
    {
        const TypeTreeNode& node = tree.GetNode(position);
        // The children are collected before anything is written because the node's record, which
        // comes first, holds their count.
        std::vector<size_t> children;
        // Nodes are stored parent first, so a subtree runs until the depth falls back to the
        // node's own or less. With depths 0, 1, 2, 1 the root at position 0 gets children 1 and 3;
        // node 2 is deeper and is written by the call for node 1.
        for (size_t i = position + 1; i < tree.GetNodeCount() && tree.GetNode(i).m_Depth > node.m_Depth; ++i)
            if (tree.GetNode(i).m_Depth == node.m_Depth + 1)
                children.push_back(i);
        const TypeTreeIterator it(&tree, position);
        PutRecursiveNode(out, format, it.Type().c_str(), it.Name().c_str(), node.m_ByteSize, std::int32_t(children.size()));
        for (size_t child : children)
            PutRecursiveTree(out, format, tree, child);
    }

    SeedBytes Selected(std::uint8_t format, bool swap)
    {
        return SeedBytes{format, std::uint8_t(swap ? 1 : 0)};
    }

    // Chains of single children, as deep as asked.
    SeedBytes DeepRecursive(std::uint8_t selector, int format, int depth)
    {
        SeedBytes out = Selected(selector, false);
        // The format word must follow the selector bytes directly, and must be there exactly when
        // the flag is set.
        if (selector & kVersioned)
            PutInt(out, format);
        // A loop, not recursion, so building 100000 levels takes no stack. Each node announces one
        // child and the last announces none: depth 3 gives counts 1, 1, 0. The chain is therefore
        // complete and hostile just by its depth.
        for (int level = 0; level < depth; ++level)
            PutRecursiveNode(out, format, "t", "n", -1, level + 1 < depth ? 1 : 0);
        return out;
    }
}

void WriteTypeTreeSeeds(SeedSet& seeds)
{
    Object* object = Object::Produce(Norvo::GameObject::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
    TypeTree tree;
    GenerateTypeTree(*object, &tree, kNoTransferInstructionFlags);
    // The object serves to generate the layout; from here on the seeds use the tree alone.
    DestroySingleObject(object);

    for (bool swap : {false, true})
    {
        dynamic_array<std::uint8_t> binary(kMemTempAlloc);
        WriteTypeTree(tree, binary, swap);
        // The same flag orders the tree's bytes and sets the second selector byte, so the input
        // tells its reader how it was written.
        SeedBytes seed = Selected(kFormat15, swap);
        seed.insert(seed.end(), binary.begin(), binary.end());
        seeds.AddValid(swap ? "binary-swapped" : "binary", seed);
    }
    // Pairs each table index with its format number, as the two differ: index 4 selects format 9.
    // The index goes into the selector byte, and the number decides which words a node has.
    const struct
    {
        std::uint8_t selector;
        int format;
    } kRecursive[] = {{kFormat2, 2}, {kFormat3, 3}, {kFormat5, 5}, {kFormat9, 9}};
    for (const auto& form : kRecursive)
    {
        SeedBytes seed = Selected(form.selector, false);
        PutRecursiveTree(seed, form.format, tree, 0);
        seeds.AddValid("recursive-format" + std::to_string(form.format), seed);
        SeedBytes versioned = Selected(form.selector | kVersioned, false);
        PutInt(versioned, form.format);
        PutRecursiveTree(versioned, form.format, tree, 0);
        seeds.AddValid("versioned-format" + std::to_string(form.format), versioned);
    }

    // The binary form's two counts lead its records.
    const struct
    {
        const char* name;
        std::uint32_t nodeCount;
        std::uint32_t stringsSize;
    } kBinaryCounts[] = {
        {"binary-node-count-0xFFFFFFFF", 0xFFFFFFFFu, 0},
        {"binary-node-count-2pow31", 0x80000000u, 0},
        {"binary-strings-size-0xFFFFFFFF", 1, 0xFFFFFFFFu},
        {"binary-both-counts-wrap", 0x0AAAAAABu, 0xFFFFFFF8u},
    };
    for (const auto& hostile : kBinaryCounts)
    {
        SeedBytes seed = Selected(kFormat15, false);
        // The casts keep the bit pattern, so 0xFFFFFFFF is stored as four FF bytes.
        PutInt(seed, std::int32_t(hostile.nodeCount));
        PutInt(seed, std::int32_t(hostile.stringsSize));
        // 64 zero bytes stand behind the counts, so a reader finds some data but far less than the
        // counts claim.
        seed.resize(seed.size() + 64, 0);
        seeds.AddHostile(hostile.name, seed);
    }
    // A string reference past the string table.
    {
        dynamic_array<std::uint8_t> binary(kMemTempAlloc);
        WriteTypeTree(tree, binary, false);
        SeedBytes seed = Selected(kFormat15, false);
        seed.insert(seed.end(), binary.begin(), binary.end());
        // The root record's type reference: after the counts, version and depth words.
        const std::int32_t pastEnd = 0x7FFFFFF0;
        // The offset is 14: two selector bytes, two 4-byte counts, then 4 bytes of version and
        // depth. It is not a multiple of 4, so the word is copied and not stored through a
        // pointer. The tree must have a root record, or the copy would run past the seed.
        std::memcpy(seed.data() + 2 + 8 + 4, &pastEnd, 4);
        seeds.AddHostile("binary-string-offset-past-end", seed);
    }
    for (std::int32_t count : {INT32_MAX, INT32_MIN, -1})
    {
        SeedBytes seed = Selected(kFormat9, false);
        // The node is complete but no child follows it, so the input ends where the first claimed
        // child would start.
        PutRecursiveNode(seed, 9, "Base", "GameObject", -1, count);
        seeds.AddHostile("recursive-child-count-" + std::to_string(count), seed);
    }
    seeds.AddHostile("recursive-depth-100000", DeepRecursive(kFormat9, 9, 100000));
    seeds.AddHostile("versioned-depth-100000", DeepRecursive(kFormat5 | kVersioned, 5, 100000));
    {
        SeedBytes seed = Selected(kFormat9 | kVersioned, false);
        // The nodes after this word are well-formed format 9, which leaves the format number as
        // the one hostile value.
        PutInt(seed, std::int32_t(0xFFFFFFFFu));
        PutRecursiveTree(seed, 9, tree, 0);
        seeds.AddHostile("versioned-format-0xFFFFFFFF", seed);
    }
}
