#pragma once
// Test-only transfer kinds for checking the Transfer templates of math value
// types before the serialization library exists:
// - TestStreamedWrite<swap> and TestStreamedRead<swap> produce and consume
//   the streamed binary form: fields in order without names, basic values as
//   their bytes (reversed when swap is true), containers as a 32-bit count
//   and the elements, zero padding to a multiple of 4 at each Align.
//   They answer IsSwappingBytes as the real transfers do, so a ColorRGBA32
//   keeps its bytes r, g, b, a in stream order through its own Transfer.
// - TestTypeTreeRecorder lists the nodes a type-tree generator would build:
//   field name, type name, declared meta flags, version and alignment.
// Type names come from T::GetTypeString() or TestTransferTypeName<T>.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

template<class T>
struct TestTransferTypeName;

#define TEST_TRANSFER_TYPE_NAME(type, text) \
    template<>                              \
    struct TestTransferTypeName<type>       \
    {                                       \
        static const char* Get() { return text; } \
    };

TEST_TRANSFER_TYPE_NAME(bool, "bool")
TEST_TRANSFER_TYPE_NAME(char, "char")
TEST_TRANSFER_TYPE_NAME(int8_t, "SInt8")
TEST_TRANSFER_TYPE_NAME(uint8_t, "UInt8")
TEST_TRANSFER_TYPE_NAME(int16_t, "SInt16")
TEST_TRANSFER_TYPE_NAME(uint16_t, "UInt16")
TEST_TRANSFER_TYPE_NAME(int32_t, "int")
TEST_TRANSFER_TYPE_NAME(uint32_t, "unsigned int")
TEST_TRANSFER_TYPE_NAME(int64_t, "SInt64")
TEST_TRANSFER_TYPE_NAME(uint64_t, "UInt64")
TEST_TRANSFER_TYPE_NAME(float, "float")
TEST_TRANSFER_TYPE_NAME(double, "double")
TEST_TRANSFER_TYPE_NAME(Vector2f, "Vector2f")
TEST_TRANSFER_TYPE_NAME(Vector3f, "Vector3f")
TEST_TRANSFER_TYPE_NAME(Vector4f, "Vector4f")
TEST_TRANSFER_TYPE_NAME(Quaternionf, "Quaternionf")
TEST_TRANSFER_TYPE_NAME(ColorRGBAf, "ColorRGBA")
TEST_TRANSFER_TYPE_NAME(ColorRGBA32, "ColorRGBA")
#undef TEST_TRANSFER_TYPE_NAME

template<class T>
const char* GetTestTransferTypeName()
{
    if constexpr (requires { T::GetTypeString(); })
        return T::GetTypeString();
    else
        return TestTransferTypeName<T>::Get();
}

template<bool kSwap>
class TestStreamedWrite
{
public:
    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }
    bool IsSwappingBytes() const { return kSwap; }
    void SetVersion(int) {}

    template<class T>
    void Transfer(T& value, const char*, int = 0)
    {
        if constexpr (std::is_arithmetic_v<T>)
            WriteBasic(value);
        else
            value.Transfer(*this);
    }

    template<class E, size_t A>
    void Transfer(dynamic_array<E, A>& array, const char*, int = 0) { TransferContainer(array); }
    template<class E, class Alloc>
    void Transfer(std::vector<E, Alloc>& array, const char*, int = 0) { TransferContainer(array); }

    void Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
    }

    const dynamic_array<uint8_t>& GetBytes() const { return m_Bytes; }

private:
    template<class Container>
    void TransferContainer(Container& array)
    {
        WriteBasic((uint32_t)array.size());
        for (auto& element : array)
            Transfer(element, "data");
    }

    template<class T>
    void WriteBasic(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        if (kSwap)
            std::reverse(bytes, bytes + sizeof(T));
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
    }

    dynamic_array<uint8_t> m_Bytes;
};

template<bool kSwap>
class TestStreamedRead
{
public:
    TestStreamedRead(const uint8_t* data, size_t size) : m_Data(data), m_Size(size), m_Position(0), m_ReadPastEnd(false) {}
    explicit TestStreamedRead(const dynamic_array<uint8_t>& bytes) : TestStreamedRead(bytes.data(), bytes.size()) {}

    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }
    bool IsSwappingBytes() const { return kSwap; }
    void SetVersion(int) {}

    template<class T>
    void Transfer(T& value, const char*, int = 0)
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            uint8_t bytes[sizeof(T)];
            ReadBytes(bytes, sizeof(T));
            if (kSwap)
                std::reverse(bytes, bytes + sizeof(T));
            std::memcpy(&value, bytes, sizeof(T));
        }
        else
        {
            value.Transfer(*this);
        }
    }

    template<class E, size_t A>
    void Transfer(dynamic_array<E, A>& array, const char*, int = 0)
    {
        if (uint32_t count = ReadCount())
        {
            array.resize_initialized(count);
            for (E& element : array)
                Transfer(element, "data");
        }
        else
            array.clear();
    }
    template<class E, class Alloc>
    void Transfer(std::vector<E, Alloc>& array, const char*, int = 0)
    {
        array.resize(ReadCount());
        for (E& element : array)
            Transfer(element, "data");
    }

    void Align() { m_Position = std::min((m_Position + 3) & ~(size_t)3, m_Size); }

    size_t GetPosition() const { return m_Position; }
    bool DidReadPastEnd() const { return m_ReadPastEnd; }

private:
    // A count larger than the bytes left cannot be genuine: it reads as 0.
    uint32_t ReadCount()
    {
        uint32_t count = 0;
        Transfer(count, "size");
        if (count > m_Size - m_Position)
        {
            m_ReadPastEnd = true;
            m_Position = m_Size;
            return 0;
        }
        return count;
    }

    // Past the end the destination reads as zeros.
    void ReadBytes(uint8_t* destination, size_t count)
    {
        if (count > m_Size - m_Position)
        {
            std::memset(destination, 0, count);
            m_Position = m_Size;
            m_ReadPastEnd = true;
            return;
        }
        std::memcpy(destination, m_Data + m_Position, count);
        m_Position += count;
    }

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position;
    bool m_ReadPastEnd;
};

struct TestTypeTreeNode
{
    int depth;
    const char* name;
    const char* type;
    int metaFlags; // as declared by the field, not inherited from its parents
    int version;
    bool isArray;
    bool alignAfter;
    double value; // leaves only: the value visited
};

class TestTypeTreeRecorder
{
public:
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }

    // The root node is "Base" with the value's type name, as for whole objects.
    template<class T>
    void TransferRoot(T& value)
    {
        Transfer(value, "Base");
    }

    void SetVersion(int version)
    {
        if (!m_Open.empty())
            m_Nodes[m_Open.back()].version = version;
    }

    template<class T>
    void Transfer(T& value, const char* name, int metaFlags = 0)
    {
        Open(name, GetTestTransferTypeName<T>(), metaFlags);
        if constexpr (std::is_arithmetic_v<T>)
            m_Nodes.back().value = (double)value;
        else
            value.Transfer(*this);
        Close();
    }

    // The vector form: "Array" holding "size" and one "data" element, which
    // is described from a default-constructed element.
    template<class E, size_t A>
    void Transfer(dynamic_array<E, A>&, const char* name, int metaFlags = 0)
    {
        Open(name, "vector", metaFlags);
        Open("Array", "Array", 0);
        m_Nodes.back().isArray = true;
        int32_t size = 0;
        Transfer(size, "size");
        E element;
        Transfer(element, "data");
        Close();
        Close();
    }

    void Align()
    {
        if (m_LastClosed >= 0)
            m_Nodes[m_LastClosed].alignAfter = true;
    }

    const dynamic_array<TestTypeTreeNode>& GetNodes() const { return m_Nodes; }
    // The first node with the name, or null.
    const TestTypeTreeNode* Find(const char* name) const
    {
        for (const TestTypeTreeNode& node : m_Nodes)
            if (std::strcmp(node.name, name) == 0)
                return &node;
        return nullptr;
    }

private:
    void Open(const char* name, const char* type, int metaFlags)
    {
        m_Nodes.push_back(TestTypeTreeNode{(int)m_Open.size(), name, type, metaFlags, 1, false, false, 0.0});
        m_Open.push_back((int)m_Nodes.size() - 1);
    }

    void Close()
    {
        m_LastClosed = m_Open.back();
        m_Open.pop_back();
    }

    dynamic_array<TestTypeTreeNode> m_Nodes;
    dynamic_array<int> m_Open;
    int m_LastClosed = -1;
};
