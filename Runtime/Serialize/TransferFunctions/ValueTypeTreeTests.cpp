/*
 * Checks the type trees that ProxyTransfer builds from the Transfer members of math types: names,
 * byte sizes, flags, node order and versions. Generate fills a tree from a value; Dump prints one
 * so that it can be compared as text with lines built by Line, while CheckValueType looks at the
 * root and its first child. Node indices count depth first from the root at 0, and the expected
 * numbers rely on that.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include <cstdio>
#include <string>

namespace
{
    // The tree of a value as the field "Base", the way objects are wrapped.
    template<class T>
    void Generate(TypeTree& tree, T& value)
    {
        ProxyTransfer transfer(tree, kNoTransferInstructionFlags, &value, sizeof(value));
        transfer.Transfer(value, "Base");
    }

    template<class T>
    std::string Dump(T& value)
    {
        TypeTree tree(kMemTypeTree);
        Generate(tree, value);
        std::string dump;
        tree.Root().DebugPrint(dump);
        return dump;
    }

    std::string Line(int depth, const char* name, const char* type, int byteSize, int metaFlags, int index,
                     bool isArray = false)
    {
        char text[160];
        // Has to match DebugPrint's text to the character, tabs and newline included. A line
        // beyond 159 characters would be cut off by the buffer.
        std::snprintf(text, sizeof(text), "%s Type:%s ByteSize:%d MetaFlag:%d%s (node index: %d)\n", name, type,
                      byteSize, metaFlags, isArray ? " IsArray" : "", index);
        return std::string(size_t(depth), '\t') + text;
    }

    // Takes the value by copy so that callers can pass temporaries, which Generate's non-const
    // reference wouldn't accept. The type must have at least one child, since the first one is
    // examined.
    template<class T>
    void CheckValueType(T value, const char* typeName, int byteSize, int childCount, const char* firstChild,
                        const char* childType, int version)
    {
        TypeTree tree(kMemTypeTree);
        Generate(tree, value);
        const TypeTreeIterator root = tree.Root();
        CHECK_EQUAL(typeName, root.Type());
        CHECK_EQUAL(byteSize, root->m_ByteSize);
        CHECK_EQUAL(childCount, GetTypeChildrenCount(root));
        CHECK_EQUAL(firstChild, root.Children().Name());
        CHECK_EQUAL(childType, root.Children().Type());
        CHECK_EQUAL(version, root->m_Version);
    }
}

SUITE(ValueTypeTreeTests)
{
    TEST(ValueTypes_NameTheirFieldsAndTypes)
    {
        CheckValueType(Vector2f(), "Vector2f", 8, 2, "x", "float", 1);
        CheckValueType(Vector3f(), "Vector3f", 12, 3, "x", "float", 1);
        CheckValueType(Vector4f(), "Vector4f", 16, 4, "x", "float", 1);
        CheckValueType(Quaternionf(), "Quaternionf", 16, 4, "x", "float", 1);
        CheckValueType(ColorRGBAf(), "ColorRGBA", 16, 4, "r", "float", 1);
        // Shares its type name with ColorRGBAf above; version 2 and the single packed child tell
        // the two apart.
        CheckValueType(ColorRGBA32(), "ColorRGBA", 4, 1, "rgba", "unsigned int", 2);
        CheckValueType(Rectf(), "Rectf", 16, 4, "x", "float", 1);
        CheckValueType(RectInt(), "RectInt", 16, 4, "x", "int", 1);
        CheckValueType(Matrix4x4f(), "Matrix4x4f", 64, 16, "e00", "float", 1);
        CheckValueType(AABB(), "AABB", 24, 2, "m_Center", "Vector3f", 1);

        // Rows first: the fifth field is row 1, column 0.
        Matrix4x4f matrix;
        TypeTree tree(kMemTypeTree);
        Generate(tree, matrix);
        // Index 0 is the root, so field n has index n: 2 is row 0, column 1, and 16 the last of
        // the sixteen.
        CHECK_EQUAL("e01", TypeTreeIterator(&tree, 2).Name());
        CHECK_EQUAL("e10", TypeTreeIterator(&tree, 5).Name());
        CHECK_EQUAL("e33", TypeTreeIterator(&tree, 16).Name());
    }

    TEST(FloatCurve_IsAHiddenVectorOfKeyframesThenThreeInts)
    {
        AnimationCurveTpl<float> curve;
        // A size of -1 stands on the variable-length array and on the nodes around it, while one
        // Keyframe is 4 * 4 = 16 bytes. The element type is described once, whatever the array's
        // length.
        std::string expected = Line(0, "Base", "AnimationCurve", -1, 0, 0) +
                               Line(1, "m_Curve", "vector", -1, 1, 1) +
                               Line(2, "Array", "Array", -1, 1, 2, true) +
                               Line(3, "size", "int", 4, 1, 3) +
                               Line(3, "data", "Keyframe", 16, 1, 4) +
                               Line(4, "time", "float", 4, 1, 5) +
                               Line(4, "value", "float", 4, 1, 6) +
                               Line(4, "inSlope", "float", 4, 1, 7) +
                               Line(4, "outSlope", "float", 4, 1, 8) +
                               Line(1, "m_PreInfinity", "int", 4, 1, 9) +
                               Line(1, "m_PostInfinity", "int", 4, 1, 10) +
                               Line(1, "m_RotationOrder", "int", 4, 1, 11);
        CHECK_EQUAL(expected, Dump(curve));

        TypeTree tree(kMemTypeTree);
        Generate(tree, curve);
        // The dump doesn't show versions, so they are checked apart. Index 4 is the Keyframe node.
        CHECK_EQUAL(2, tree.Root()->m_Version);
        CHECK_EQUAL(1, TypeTreeIterator(&tree, 4)->m_Version);
    }

    TEST(VectorAndQuaternionCurves_NestTheirValueTypesInTheKeys)
    {
        AnimationCurveTpl<Vector3f> vectors;
        TypeTree vectorTree(kMemTypeTree);
        Generate(vectorTree, vectors);
        const TypeTreeIterator vectorKey(&vectorTree, 4);
        CHECK_EQUAL("Keyframe", vectorKey.Type());
        // One float and three Vector3f: 4 + 3 * 12 = 40.
        CHECK_EQUAL(40, vectorKey->m_ByteSize);
        CHECK_EQUAL("Vector3f", vectorKey.Children().Next().Type());

        AnimationCurveTpl<Quaternionf> rotations;
        TypeTree rotationTree(kMemTypeTree);
        Generate(rotationTree, rotations);
        const TypeTreeIterator rotationKey(&rotationTree, 4);
        // 4 + 3 * 16 = 52. Three steps on from time reach outSlope, and the value right after time
        // has the four quaternion components below it.
        CHECK_EQUAL(52, rotationKey->m_ByteSize);
        CHECK_EQUAL("Quaternionf", rotationKey.Children().Next().Next().Next().Type());
        CHECK_EQUAL(4, GetTypeChildrenCount(rotationKey.Children().Next()));
    }

    TEST(Gradient_IsTwentySixHiddenFieldsAlignedAtTheEnd)
    {
        GradientNEW gradient;
        // 8 * 4 + 16 * 2 + 2 = 66 bytes; the root's size isn't rounded up to a multiple of four.
        std::string expected = Line(0, "Base", "GradientNEW", 66, 0x8000, 0);
        int index = 1;
        char name[16];
        // Each key takes two indices, its own and that of its rgba child, so keys fill 1 to 16,
        // the times 17 to 32 and the two counts 33 and 34.
        for (int i = 0; i < 8; ++i, index += 2)
        {
            std::snprintf(name, sizeof(name), "key%d", i);
            expected += Line(1, name, "ColorRGBA", 4, 1, index) + Line(2, "rgba", "unsigned int", 4, 1, index + 1);
        }
        for (const char* prefix : {"ctime", "atime"})
            for (int i = 0; i < 8; ++i)
            {
                std::snprintf(name, sizeof(name), "%s%d", prefix, i);
                expected += Line(1, name, "UInt16", 2, 1, index++);
            }
        expected += Line(1, "m_NumColorKeys", "UInt8", 1, 1, index++);
        expected += Line(1, "m_NumAlphaKeys", "UInt8", 1, 0x4001, index++);
        CHECK_EQUAL(expected, Dump(gradient));

        TypeTree tree(kMemTypeTree);
        Generate(tree, gradient);
        CHECK_EQUAL(2, TypeTreeIterator(&tree, 1)->m_Version);
    }
}
