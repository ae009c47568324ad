#pragma once
// One pass over a state or RPC stream, reading or writing. With a snapshot
// (delta mode) each value goes out only when it differs from what the other
// side holds, behind one change bit, and both sides build the same new
// snapshot as they go. The snapshot is private to the peer: the values in
// order, native byte order, no tags.
#include <string>
#include <vector>

namespace legacynet { class BitStream; }
class NetworkViewID;
struct Vector3f;
struct Quaternionf;

class BitstreamPacker
{
public:
    typedef std::vector<unsigned char> Snapshot;

    BitstreamPacker(legacynet::BitStream& stream, bool isReading);
    // newState null: no delta compression, the other two are ignored.
    // previousState may be null with previousSize 0: every previous value is zero.
    BitstreamPacker(legacynet::BitStream& stream, Snapshot* newState, const unsigned char* previousState, int previousSize,
                    bool isReading);
    void Init(legacynet::BitStream& stream, Snapshot* newState, const unsigned char* previousState, int previousSize,
              bool isReading);

    void Serialize(bool& value);
    void Serialize(unsigned char& value);
    void Serialize(short& value);
    void Serialize(unsigned int& value);
    void Serialize(NetworkViewID& value);
    void Serialize(std::string& value);
    void Serialize(float& value, float maxDelta);
    void Serialize(Vector3f& value, float maxDelta);
    void Serialize(Quaternionf& value, float maxDelta);
    // The length travels separately; a negative one moves nothing.
    void Serialize(char* data, int& length);

    bool IsReading() const { return m_IsReading; }
    bool IsWriting() const { return !m_IsReading; }
    bool IsDifferent() const { return m_IsDifferent; }
    bool HasNoErrors() const { return m_NoErrors; }
    bool IsDeltaMode() const { return m_DeltaWriteData != nullptr; }
    legacynet::BitStream& GetStream() { return *m_Stream; }

    // The previous value at the read position (zero when it lies outside the
    // snapshot; the identity for a rotation), and the new snapshot's append.
    template<typename T> void ReadPackState(T& value);
    template<typename T> void WritePackState(const T& value);
    void ReadPackState(std::string& value);
    void WritePackState(const std::string& value);
    void ReadPackState(NetworkViewID& value);
    void WritePackState(const NetworkViewID& value);
    void ReadPackState(Quaternionf& value);

private:
    // One value by its change test; numbers keep their content when the
    // stream is short, an ID becomes the unassigned one.
    template<typename T, typename Unchanged> void SerializeValue(T& value, Unchanged unchanged);
    template<typename T> bool ReadWire(T& value);
    template<typename T> void WriteWire(const T& value);
    bool ReadWire(NetworkViewID& value);
    void WriteWire(const NetworkViewID& value);
    // What the receiver holds once the value arrives.
    template<typename T> static const T& AsSent(const T& value) { return value; }
    static NetworkViewID AsSent(const NetworkViewID& value);
    void StreamEnded();
    bool PreviousLiesInside(size_t size) const;
    void AppendBytes(const void* bytes, size_t size);

    legacynet::BitStream* m_Stream;
    int m_DeltaReadPos;
    const unsigned char* m_DeltaReadData;
    int m_DeltaReadSize;
    Snapshot* m_DeltaWriteData;
    int m_DeltaWritePos;
    bool m_IsDifferent;
    bool m_IsReading;
    bool m_NoErrors;
};
