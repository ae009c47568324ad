#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ScriptFieldTestFixture.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

using namespace scriptfieldtest;

namespace
{
    const std::uint32_t kScriptField = 0x800;
    const std::uint32_t kAlignAfter = 0x4000;
    const std::uint32_t kChildAligns = 0x8000;

    std::string TypeOf(const TypeTreeIterator& node)
    {
        return node.IsNull() ? "<none>" : node.Type().c_str();
    }
}

SUITE(ScriptFieldTypeTreeTests)
{
    TEST_FIXTURE(ScriptFieldFixture, ScalarNodes_CarryTheFieldFlags)
    {
        TypeTree tree(kMemTempAlloc);
        Tree(New("CharField"), tree);
        TypeTreeIterator letter = Child(tree.Root(), "letter");
        CHECK_EQUAL("UInt16", TypeOf(letter));
        CHECK_EQUAL(0x2000800u | kAlignAfter, letter->m_MetaFlag);
        CHECK_EQUAL(2, letter->m_ByteSize);

        TypeTree bools(kMemTempAlloc);
        Tree(New("BoolThenInt"), bools);
        TypeTreeIterator flag = Child(bools.Root(), "flag");
        CHECK_EQUAL("UInt8", TypeOf(flag));
        CHECK_EQUAL(0x900u | kAlignAfter, flag->m_MetaFlag);
        CHECK_EQUAL("int", TypeOf(Child(bools.Root(), "number")));
    }

    TEST_FIXTURE(ScriptFieldFixture, BoolArray_IsAVectorAlignedTwice)
    {
        TypeTree tree(kMemTempAlloc);
        Tree(New("BoolArrayField"), tree);
        TypeTreeIterator vector = Child(tree.Root(), "values");
        CHECK_EQUAL("vector", TypeOf(vector));
        CHECK_EQUAL(0x900u, vector->m_MetaFlag & ~(kAlignAfter | kChildAligns));
        CHECK((vector->m_MetaFlag & kAlignAfter) != 0);
        TypeTreeIterator array = Child(vector, "Array");
        CHECK_EQUAL("Array", TypeOf(array));
        CHECK((array->m_MetaFlag & kAlignAfter) != 0);
        CHECK_EQUAL("int", TypeOf(Child(array, "size")));
        TypeTreeIterator data = Child(array, "data");
        CHECK_EQUAL("UInt8", TypeOf(data));
        CHECK_EQUAL(1, data->m_ByteSize);
    }

    TEST_FIXTURE(ScriptFieldFixture, StringsAndStringArrays_DeclareAlignedCharArrays)
    {
        TypeTree tree(kMemTempAlloc);
        Tree(New("StringArrayField"), tree);
        TypeTreeIterator vector = Child(tree.Root(), "values");
        CHECK_EQUAL("vector", TypeOf(vector));
        CHECK_EQUAL(0u, vector->m_MetaFlag & kAlignAfter);
        TypeTreeIterator element = Child(Child(vector, "Array"), "data");
        CHECK_EQUAL("string", TypeOf(element));
        TypeTreeIterator chars = Child(element, "Array");
        CHECK((chars->m_MetaFlag & (kAlignAfter | 0x1)) == (kAlignAfter | 0x1));
        CHECK_EQUAL("char", TypeOf(Child(chars, "data")));

        TypeTree single(kMemTempAlloc);
        Tree(New("StringField"), single);
        TypeTreeIterator text = Child(single.Root(), "text");
        CHECK_EQUAL("string", TypeOf(text));
        CHECK((text->m_MetaFlag & kScriptField) != 0);
        CHECK((Child(text, "Array")->m_MetaFlag & kAlignAfter) != 0);
    }

    TEST_FIXTURE(ScriptFieldFixture, MathValues_DeclareTheirMembers)
    {
        TypeTree tree(kMemTempAlloc);
        Tree(New("MathNodes"), tree);
        TypeTreeIterator position = Child(tree.Root(), "position");
        CHECK_EQUAL("Vector3f", TypeOf(position));
        CHECK_EQUAL(12, position->m_ByteSize);
        CHECK((position->m_MetaFlag & 0x200000) != 0);
        CHECK_EQUAL("float", TypeOf(Child(position, "z")));

        TypeTreeIterator area = Child(tree.Root(), "area");
        CHECK_EQUAL("Rectf", TypeOf(area));
        CHECK_EQUAL(2, area->m_Version);
        CHECK_EQUAL("float", TypeOf(Child(area, "height")));

        TypeTreeIterator tint = Child(tree.Root(), "tint");
        CHECK_EQUAL("ColorRGBA", TypeOf(tint));
        CHECK_EQUAL(2, tint->m_Version);
        CHECK_EQUAL(4, tint->m_ByteSize);
        CHECK_EQUAL("unsigned int", TypeOf(Child(tint, "rgba")));

        TypeTreeIterator layers = Child(tree.Root(), "layers");
        CHECK_EQUAL("BitField", TypeOf(layers));
        CHECK_EQUAL(0x400001u, Child(layers, "m_Bits")->m_MetaFlag & 0x400001u);

        // A list declares the same node as an array.
        TypeTreeIterator points = Child(tree.Root(), "points");
        CHECK_EQUAL("vector", TypeOf(points));
        TypeTreeIterator data = Child(Child(points, "Array"), "data");
        CHECK_EQUAL("Vector3f", TypeOf(data));
        CHECK_EQUAL("float", TypeOf(Child(data, "x")));
    }
}
