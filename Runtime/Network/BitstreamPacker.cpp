/*
 * Moves values to or from a network bit stream through one set of Serialize calls, with the
 * direction fixed at construction. In delta mode each value is compared with the one at the same
 * place in the previous snapshot, a flag bit (except for bools and raw blocks) tells whether a new
 * one follows, and the result is appended to the new snapshot. Snapshots hold no names or types,
 * so position alone links a value to its predecessor: sender and receiver must make the same calls
 * in the same order. Running out of bits or of previous bytes does not stop the sequence.
 */
#include "Runtime/Network/BitstreamPacker.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/NetworkViewID.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// What the receiver holds after decoding: at most the wire's limit, up to
// the first zero byte.
std::string AsReceived(const std::string& text)
{
    // The length limit is applied before the search for a zero byte. A text of "ab", a zero byte
    // and "cd" becomes "ab".
    std::string result = text.substr(0, std::min<size_t>(text.size(), legacynet::kMaxWireStringLength));
    const size_t zero = result.find('\0');
    if (zero != std::string::npos)
        result.resize(zero);
    return result;
}

// The limit is inclusive, so a maxDelta of 0 asks for equality. Two equal infinities differ by NaN
// and therefore count as a change every time.
bool FloatUnchanged(float current, float previous, float maxDelta)
{
    // A NaN on either side fails the comparison and so counts as a change.
    return std::fabs(current - previous) <= maxDelta;
}
}

BitstreamPacker::BitstreamPacker(legacynet::BitStream& stream, bool isReading)
{
    Init(stream, nullptr, nullptr, 0, isReading);
}

BitstreamPacker::BitstreamPacker(legacynet::BitStream& stream, Snapshot* newState, const unsigned char* previousState,
                                 int previousSize, bool isReading)
{
    Init(stream, newState, previousState, previousSize, isReading);
}

// The stream, the new snapshot and the previous bytes are kept by pointer, not copied, so they
// must outlive the packer.
void BitstreamPacker::Init(legacynet::BitStream& stream, Snapshot* newState, const unsigned char* previousState,
                           int previousSize, bool isReading)
{
    m_Stream = &stream;
    m_DeltaReadPos = 0;
    m_DeltaWriteData = newState;
    m_DeltaReadData = newState ? previousState : nullptr;
    // A missing or empty previous state gives size 0, so values are then compared with the
    // defaults of ReadPackState: zeros, empty strings and the identity rotation.
    m_DeltaReadSize = newState && previousState && previousSize > 0 ? previousSize : 0;
    m_DeltaWritePos = 0;
    m_IsDifferent = false;
    m_IsReading = isReading;
    m_NoErrors = true;
    // Only capacity is reserved, on the expectation that the new snapshot is about as long as the
    // old; AppendBytes sets the size.
    if (newState && newState->size() < size_t(m_DeltaReadSize))
        newState->reserve(size_t(m_DeltaReadSize));
}

void BitstreamPacker::StreamEnded()
{
    // The rest of a short stream is not read as later values: they all keep
    // their previous ones.
    m_NoErrors = false;
    // With, say, 10 bits left when a float is wanted, those bits would otherwise be taken for the
    // flags of the next values.
    m_Stream->IgnoreBits(m_Stream->GetNumberOfUnreadBits());
}

bool BitstreamPacker::PreviousLiesInside(size_t size) const
{
    // The sign test has to come before the cast: a position of -4 would wrap, and adding a size of
    // 8 would give 4, which looks valid. A position past the end is allowed and simply fails the
    // comparison.
    return m_DeltaReadData && m_DeltaReadPos >= 0 && size_t(m_DeltaReadPos) + size <= size_t(m_DeltaReadSize);
}

// Writes at the current position and grows the snapshot only when needed. Does nothing without a
// snapshot, so callers need not test for one.
void BitstreamPacker::AppendBytes(const void* bytes, size_t size)
{
    if (!m_DeltaWriteData)
        return;
    const size_t end = size_t(m_DeltaWritePos) + size;
    if (m_DeltaWriteData->size() < end)
        m_DeltaWriteData->resize(end);
    if (size)
        std::memcpy(m_DeltaWriteData->data() + m_DeltaWritePos, bytes, size);
    m_DeltaWritePos = int(end);
}

// Copies bytewise because fields are packed without padding: a float after one unsigned char
// starts at offset 1.
template<typename T>
void BitstreamPacker::ReadPackState(T& value)
{
    if (PreviousLiesInside(sizeof(T)))
        std::memcpy(&value, m_DeltaReadData + m_DeltaReadPos, sizeof(T));
    else
    {
        const unsigned char zeros[sizeof(T)] = {};
        std::memcpy(&value, zeros, sizeof(T));
    }
    // Moves on even when the value was missing. With 3 bytes left, a float reads as zero and a
    // following unsigned char does too, instead of picking up one of the leftover bytes.
    m_DeltaReadPos += int(sizeof(T));
}

template<typename T>
void BitstreamPacker::WritePackState(const T& value)
{
    AppendBytes(&value, sizeof(T));
}

// The template bodies live in this source file, so a type used from other source files needs its
// own line here to link.
template void BitstreamPacker::ReadPackState(float&);
template void BitstreamPacker::ReadPackState(unsigned int&);
template void BitstreamPacker::ReadPackState(short&);
template void BitstreamPacker::ReadPackState(unsigned char&);
template void BitstreamPacker::ReadPackState(Vector3f&);
template void BitstreamPacker::WritePackState(const float&);
template void BitstreamPacker::WritePackState(const unsigned int&);
template void BitstreamPacker::WritePackState(const short&);
template void BitstreamPacker::WritePackState(const unsigned char&);
template void BitstreamPacker::WritePackState(const Vector3f&);
template void BitstreamPacker::WritePackState(const Quaternionf&);

// Separate from the template because a missing rotation must default to the identity; all zeros is
// not a rotation.
void BitstreamPacker::ReadPackState(Quaternionf& value)
{
    if (PreviousLiesInside(sizeof(float) * 4))
        std::memcpy(&value, m_DeltaReadData + m_DeltaReadPos, sizeof(float) * 4);
    else
        value = Quaternionf(0, 0, 0, 1);
    m_DeltaReadPos += int(sizeof(float) * 4);
}

// Reads a 32-bit length and then that many bytes. Any part that does not fit leaves the string
// empty.
void BitstreamPacker::ReadPackState(std::string& value)
{
    value.clear();
    uint32_t length = 0;
    if (!PreviousLiesInside(sizeof(length)))
    {
        m_DeltaReadPos += int(sizeof(length));
        return;
    }
    std::memcpy(&length, m_DeltaReadData + m_DeltaReadPos, sizeof(length));
    m_DeltaReadPos += int(sizeof(length));
    // A length larger than the whole snapshot must be corrupt. Jumping to the end makes the later
    // fields take their defaults and keeps a huge length from overflowing the int position.
    if (length > uint32_t(m_DeltaReadSize))
    {
        m_DeltaReadPos = m_DeltaReadSize;
        return;
    }
    if (PreviousLiesInside(length))
        value.assign(reinterpret_cast<const char*>(m_DeltaReadData + m_DeltaReadPos), length);
    m_DeltaReadPos += int(length);
}

// "abc" takes 7 bytes: 4 for the length and 3 for the text, with no terminator.
void BitstreamPacker::WritePackState(const std::string& value)
{
    const uint32_t length = uint32_t(value.size());
    AppendBytes(&length, sizeof(length));
    AppendBytes(value.data(), value.size());
}

void BitstreamPacker::ReadPackState(NetworkViewID& value)
{
    unsigned fields[3] = {};
    if (PreviousLiesInside(sizeof(fields)))
        std::memcpy(fields, m_DeltaReadData + m_DeltaReadPos, sizeof(fields));
    m_DeltaReadPos += int(sizeof(fields));
    value = NetworkViewID::FromFields(fields[0], fields[1], fields[2]);
}

void BitstreamPacker::WritePackState(const NetworkViewID& value)
{
    // The order prefix, ID, type must match the one ReadPackState hands to FromFields.
    const unsigned fields[3] = {value.GetLevelPrefix(), value.GetIDValue(), value.GetType()};
    AppendBytes(fields, sizeof(fields));
}

template<typename T>
bool BitstreamPacker::ReadWire(T& value)
{
    return m_Stream->Read(value);
}

template<typename T>
void BitstreamPacker::WriteWire(const T& value)
{
    m_Stream->Write(value);
}

// This overload is preferred to the template for view IDs, which have their own wire format.
bool BitstreamPacker::ReadWire(NetworkViewID& value) { return value.Read(*m_Stream); }

NetworkViewID BitstreamPacker::AsSent(const NetworkViewID& value)
{
    // An ID without a packed form goes out as the unassigned one.
    return value.HasPackedForm() ? value : NetworkViewID::GetUnassignedViewID();
}

void BitstreamPacker::WriteWire(const NetworkViewID& value)
{
    value.Write(*m_Stream);
}

// The common path for numbers and view IDs. The unchanged predicate decides whether the sender may
// skip a value; the receiver never calls it and follows the flag bit alone.
template<typename T, typename Unchanged>
void BitstreamPacker::SerializeValue(T& value, Unchanged unchanged)
{
    if (!IsDeltaMode())
    {
        if (!m_IsReading)
        {
            WriteWire(value);
            // Without a previous value to compare with, anything written counts as different.
            m_IsDifferent = true;
        }
        else if (!ReadWire(value))
            StreamEnded();
        return;
    }
    T previous;
    // Read before the direction is considered, since both sides have to step over this field to
    // stay aligned with the snapshot.
    ReadPackState(previous);
    if (m_IsReading)
    {
        bool changed = false;
        if (!m_Stream->ReadBit(changed))
        {
            StreamEnded();
            value = previous;
        }
        else if (!changed)
            value = previous;
        else if (!ReadWire(value))
            StreamEnded();
        // The receiver stores what it now holds, which becomes the previous value for its next
        // message.
        WritePackState(value);
        return;
    }
    if (unchanged(value, previous))
    {
        m_Stream->Write0();
        // Stores the old value, not the current one, so small steps cannot add up unseen. With
        // maxDelta 0.1 and 1.0 stored, 1.06 is skipped and 1.0 kept; a following 1.12 is then 0.12
        // away and is sent.
        WritePackState(previous);
        return;
    }
    m_Stream->Write1();
    WriteWire(value);
    // Records the form the receiver ends up with, which for a view ID without a packed form is the
    // unassigned one.
    WritePackState(AsSent(value));
    m_IsDifferent = true;
}

namespace
{
template<typename T>
bool Equal(const T& a, const T& b) { return a == b; }
}

void BitstreamPacker::Serialize(unsigned char& value) { SerializeValue(value, Equal<unsigned char>); }
void BitstreamPacker::Serialize(short& value) { SerializeValue(value, Equal<short>); }
void BitstreamPacker::Serialize(unsigned int& value) { SerializeValue(value, Equal<unsigned int>); }
void BitstreamPacker::Serialize(NetworkViewID& value) { SerializeValue(value, Equal<NetworkViewID>); }

void BitstreamPacker::Serialize(float& value, float maxDelta)
{
    SerializeValue(value, [maxDelta](float current, float previous) { return FloatUnchanged(current, previous, maxDelta); });
}

// A bool always travels as its single bit, since a change flag would cost as much as the value.
// The previous byte serves only to set m_IsDifferent and to keep the read position aligned.
void BitstreamPacker::Serialize(bool& value)
{
    unsigned char previous = 0;
    if (IsDeltaMode())
        ReadPackState(previous);
    if (m_IsReading)
    {
        bool read = false;
        if (m_Stream->ReadBit(read))
            value = read;
        else
            StreamEnded();
        // Stored as one byte of exactly 0 or 1, so the sender's comparison with the previous byte
        // is exact.
        const unsigned char byte = value ? 1 : 0;
        WritePackState(byte);
        return;
    }
    m_Stream->WriteBit(value);
    if (!IsDeltaMode())
    {
        m_IsDifferent = true;
        return;
    }
    const unsigned char current = value ? 1 : 0;
    if (current != previous)
        m_IsDifferent = true;
    WritePackState(current);
}

// Each component has its own flag and tolerance: if only y moved, three flag bits and one float
// are sent.
void BitstreamPacker::Serialize(Vector3f& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
}

void BitstreamPacker::Serialize(Quaternionf& value, float maxDelta)
{
    if (!IsDeltaMode())
    {
        Serialize(value.x, maxDelta);
        Serialize(value.y, maxDelta);
        Serialize(value.z, maxDelta);
        Serialize(value.w, maxDelta);
        return;
    }
    // The previous rotation is read whole, so a snapshot too short for it
    // gives the identity rather than four zeros.
    Quaternionf previous;
    ReadPackState(previous);
    const int afterRotation = m_DeltaReadPos;
    const unsigned char* data = m_DeltaReadData;
    const int size = m_DeltaReadSize;
    // The read side is pointed at the local copy for the loop, so the float overload finds its
    // previous component there. Writes still go to the real snapshot, four floats in x, y, z, w
    // order, which is how ReadPackState reads them back.
    m_DeltaReadData = reinterpret_cast<const unsigned char*>(&previous);
    m_DeltaReadSize = int(sizeof(float) * 4);
    float* components[4] = {&value.x, &value.y, &value.z, &value.w};
    for (int i = 0; i < 4; ++i)
    {
        // Set explicitly for each component: 0, 4, 8 and 12.
        m_DeltaReadPos = int(sizeof(float)) * i;
        Serialize(*components[i], maxDelta);
    }
    // Must be restored before returning, because previous is a local. The position continues after
    // the 16 bytes of the rotation, whatever the loop left in it.
    m_DeltaReadData = data;
    m_DeltaReadSize = size;
    m_DeltaReadPos = afterRotation;
}

void BitstreamPacker::Serialize(std::string& value)
{
    if (!IsDeltaMode())
    {
        if (m_IsReading)
        {
            std::string read;
            // Decoded into a separate string, so a failed read cannot leave a partial text in
            // value.
            if (legacynet::ReadWireString(*m_Stream, read))
                value = AsReceived(read);
            else
            {
                value.clear();
                StreamEnded();
            }
        }
        else
        {
            legacynet::WriteWireString(*m_Stream, value);
            m_IsDifferent = true;
        }
        return;
    }
    std::string previous;
    ReadPackState(previous);
    if (m_IsReading)
    {
        bool changed = false;
        std::string read;
        if (!m_Stream->ReadBit(changed))
        {
            StreamEnded();
            value = previous;
        }
        else if (!changed)
            value = previous;
        else if (legacynet::ReadWireString(*m_Stream, read))
            value = AsReceived(read);
        else
        {
            StreamEnded();
            value = previous;
        }
        WritePackState(value);
        return;
    }
    // Compared as the receiver will hold it, so a cut string is not resent
    // on every message.
    const std::string sent = AsReceived(value);
    if (sent != previous)
    {
        m_Stream->Write1();
        legacynet::WriteWireString(*m_Stream, sent);
        // Stores the cut form, the same text the receiver derives through AsReceived, so both
        // snapshots agree.
        WritePackState(sent);
        m_IsDifferent = true;
    }
    else
    {
        m_Stream->Write0();
        WritePackState(previous);
    }
}

// The length is not sent: the reader must already pass the same one as the writer. A negative
// length or null data returns before touching the stream or the snapshots, so both sides have to
// agree on that as well.
void BitstreamPacker::Serialize(char* data, int& length)
{
    // Blocks always travel whole, in delta mode too (kept in the snapshot
    // as a length word and the bytes).
    if (length < 0 || !data)
        return;
    if (m_IsReading)
    {
        if (!m_Stream->ReadBytes(data, size_t(length)))
            StreamEnded();
    }
    else
    {
        m_Stream->WriteBytes(data, size_t(length));
        m_IsDifferent = true;
    }
    if (IsDeltaMode())
    {
        std::string skipped;
        // The old block is read only to move past it; otherwise the next field would be compared
        // with this block's bytes.
        ReadPackState(skipped);
        WritePackState(std::string(data, size_t(length)));
    }
}
