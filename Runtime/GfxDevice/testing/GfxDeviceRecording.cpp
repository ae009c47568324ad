/*
 * Turns device calls into comparable text. A Recorder lives for the length of one call: its
 * constructor counts the call and appends an entry, the Arg overloads build the argument text, and
 * its destructor writes that text and the bulk hash back into the entry. Entries are appended at
 * the start of a call, so an outer call precedes its nested ones. m_Mutex guards the entries and
 * names, while the nesting depth is kept per thread.
 */
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include <cstdio>
#include <cstring>

namespace
{
    // How deep the calling thread is inside recorded calls.
    thread_local int t_RecordDepth = 0;
}

GfxDeviceRecording::GfxDeviceRecording(GfxDeviceRenderer renderer, int deviceLevel) : m_DeviceLevel(deviceLevel)
{
    m_Renderer = renderer;
}

GfxDeviceRecording::~GfxDeviceRecording() = default;

// An entry copied while its call is still running has empty arguments, which the Recorder's
// destructor fills in.
std::vector<GfxDeviceRecording::Entry> GfxDeviceRecording::GetEntries() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Entries;
}

size_t GfxDeviceRecording::CountOf(const char* operation) const
{
    Mutex::AutoLock lock(m_Mutex);
    size_t count = 0;
    for (const Entry& entry : m_Entries)
        if (strcmp(entry.operation, operation) == 0)
            ++count;
    return count;
}

std::vector<std::string> GfxDeviceRecording::GetLines(bool includeNested) const
{
    Mutex::AutoLock lock(m_Mutex);
    std::vector<std::string> lines;
    for (const Entry& entry : m_Entries)
    {
        if (entry.depth > 0 && !includeNested)
            continue;
        std::string line = std::string(entry.depth * 2, ' ') + entry.operation + "(" + entry.arguments + ")";
        if (!entry.result.empty())
            line += " -> " + entry.result;
        lines.push_back(line);
    }
    return lines;
}

// Names and their numbering survive a clear. Call it with no recorded call in progress, as a live
// Recorder still writes to its entry by index.
void GfxDeviceRecording::ClearEntries()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Entries.clear();
    m_CallCount = 0;
}

std::string GfxDeviceRecording::NameOf(const void* object) const
{
    if (object == nullptr)
        return "null";
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_Names.find(object);
    return found != m_Names.end() ? found->second : "ptr";
}

void GfxDeviceRecording::Name(const void* object, const char* kind) const
{
    if (object == nullptr)
        return;
    Mutex::AutoLock lock(m_Mutex);
    // Equal state descriptions give the same object: it keeps its first name.
    if (m_Names.count(object) != 0)
        return;
    // Counts run per kind and Forget leaves them alone: after BlendState#1 is forgotten, the next
    // new object of that kind is BlendState#2.
    m_Names[object] = std::string(kind) + "#" + std::to_string(++m_KindCounts[kind]);
}

void GfxDeviceRecording::Forget(const void* object) const
{
    Mutex::AutoLock lock(m_Mutex);
    m_Names.erase(object);
}

// m_Detailed is fixed here, so switching to count-only during a call can't unbalance
// t_RecordDepth.
GfxDeviceRecording::Recorder::Recorder(const GfxDeviceRecording& device, const char* operation)
    : m_Device(const_cast<GfxDeviceRecording&>(device)), m_Detailed(!device.m_CountOnly), m_Writes(true)
{
    ++m_Device.m_CallCount;
    if (!m_Detailed)
        return;
    Entry entry;
    entry.operation = operation;
    entry.thread = CurrentThread::GetID();
    entry.realDeviceOwner = IsRealGfxDeviceThreadOwner();
    entry.depth = t_RecordDepth++;
    Mutex::AutoLock lock(m_Device.m_Mutex);
    // An index stays right when nested calls or other threads make the vector grow and move its
    // entries.
    m_Index = m_Device.m_Entries.size();
    m_Device.m_Entries.push_back(std::move(entry));
}

// Formats a value for Result: with m_Writes false, its destructor leaves the entries and the depth
// alone.
GfxDeviceRecording::Recorder::Recorder(const GfxDeviceRecording& device)
    : m_Device(const_cast<GfxDeviceRecording&>(device)), m_Detailed(true), m_Writes(false)
{
}

GfxDeviceRecording::Recorder::~Recorder()
{
    // Forget locks m_Mutex itself, so it comes before the lock below; until now the name was still
    // there for the call's arguments.
    if (m_Deleted != nullptr)
        m_Device.Forget(m_Deleted);
    if (!m_Writes || !m_Detailed)
        return;
    --t_RecordDepth;
    Mutex::AutoLock lock(m_Device.m_Mutex);
    Entry& entry = m_Device.m_Entries[m_Index];
    entry.arguments = std::move(m_Text);
    entry.bulkHash = m_HasBulk ? m_BulkHash.Value() : 0;
}

void GfxDeviceRecording::Recorder::Append(const std::string& text)
{
    if (!m_Text.empty())
        m_Text += ", ";
    m_Text += text;
}

void GfxDeviceRecording::Recorder::SetResult(const std::string& text)
{
    Mutex::AutoLock lock(m_Device.m_Mutex);
    m_Device.m_Entries[m_Index].result = text;
}

void GfxDeviceRecording::Recorder::Bulk(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return;
    m_BulkHash.AddBytes(data, size);
    m_HasBulk = true;
}

std::string GfxDeviceRecording::Recorder::HashText(const char* prefix, const void* data, size_t size)
{
    // Has room for a prefix of 46 characters beside the '#', 16 hex digits and the terminator.
    char text[64];
    snprintf(text, sizeof(text), "%s#%016llx", prefix, (unsigned long long)StateHash().AddBytes(data, size).Value());
    return text;
}

void GfxDeviceRecording::Recorder::Arg(float value)
{
    // Six significant digits are kept: 1/3 gives 0.333333, so values that differ further down read
    // alike.
    char text[32];
    snprintf(text, sizeof(text), "%g", value);
    Append(text);
}

void GfxDeviceRecording::Recorder::Arg(const RectT<int>& rect)
{
    Append("(" + std::to_string(rect.x) + "," + std::to_string(rect.y) + "," + std::to_string(rect.width) + "," +
           std::to_string(rect.height) + ")");
}

void GfxDeviceRecording::Recorder::Arg(const ColorRGBAf& color)
{
    char text[96];
    snprintf(text, sizeof(text), "(%g,%g,%g,%g)", color.r, color.g, color.b, color.a);
    Append(text);
}

void GfxDeviceRecording::Recorder::Arg(const ChannelAssigns& channels)
{
    char text[48];
    snprintf(text, sizeof(text), "channels(%08x,%02x)", channels.GetTargetMap(), channels.GetSourceMap());
    Append(text);
}

void GfxDeviceRecording::Recorder::Arg(const VertexStreamSource& stream)
{
    Append(m_Device.NameOf(stream.buffer) + "/" + std::to_string(stream.stride));
}

void GfxDeviceRecording::Recorder::Arg(const GfxRenderTargetSetup& setup)
{
    // One null colour and a null depth at mip 0 and face -1 give "rt(null depth null mip 0 face
    // -1)".
    std::string text = "rt(";
    for (int i = 0; i < setup.colorCount && i < GfxRenderTargetSetup::kMaxColorSurfaces; ++i)
        text += m_Device.NameOf(setup.color[i].object) + " ";
    text += "depth " + m_Device.NameOf(setup.depth.object) + " mip " + std::to_string(setup.mipLevel) + " face " +
            std::to_string(setup.cubemapFace) + ")";
    Append(text);
}

void GfxDeviceRecording::Recorder::Arg(const dynamic_array<uint8_t>& bytes)
{
    Append("bytes(" + std::to_string(bytes.size()) + ")");
    Bulk(bytes.data(), bytes.size());
}

void GfxDeviceRecording::Recorder::Arg(const ShaderPropertySheet& sheet)
{
    // Just the property count enters the text, so sheets with equal counts but other values read
    // the same.
    Append("sheet(" + std::to_string(sheet.GetPropertyCount()) + ")");
}
