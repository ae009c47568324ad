#pragma once
// A device for tests: a null device that appends one entry per call — the
// operation, its decoded arguments, a hash of its bulk bytes, its result,
// the calling thread and whether that thread owned the real device at the
// call. Device objects are named by creation order ("BlendState#1"), so two
// runs of the same calls compare equal. Count-only mode just counts calls.
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Testing/StateHash.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"
#include <atomic>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

class GfxDeviceRecording : public GfxDeviceNull
{
public:
    struct Entry
    {
        const char* operation = "";
        std::string arguments;
        std::string result;
        // FNV-1a over the call's bulk bytes; 0 when it has none.
        uint64_t bulkHash = 0;
        ThreadId thread{};
        bool realDeviceOwner = false;
        // Calls the device makes to itself while serving a call sit deeper.
        int depth = 0;
    };

    explicit GfxDeviceRecording(GfxDeviceRenderer renderer = kGfxRendererNull, int deviceLevel = 0);
    ~GfxDeviceRecording() override;

    void SetCountOnly(bool countOnly) { m_CountOnly = countOnly; }
    void SetDeviceLevel(int level) { m_DeviceLevel = level; }

    // A copy: other threads may still record.
    std::vector<Entry> GetEntries() const;
    size_t GetCallCount() const { return m_CallCount.load(); }
    size_t CountOf(const char* operation) const;
    // "Operation(arguments) -> result" for every entry at depth 0 (or all).
    std::vector<std::string> GetLines(bool includeNested = false) const;
    void ClearEntries();
    // The creation name of a device object, "null", or "ptr" for others.
    std::string NameOf(const void* object) const;

    // Writes one entry; the generated overrides use it.
    class Recorder
    {
    public:
        Recorder(const GfxDeviceRecording& device, const char* operation);
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;

        bool Detailed() const { return m_Detailed; }
        void Bulk(const void* data, size_t size);

        void Arg(bool value) { Append(value ? "true" : "false"); }
        void Arg(int value) { Append(std::to_string(value)); }
        void Arg(unsigned value) { Append(std::to_string(value)); }
        void Arg(long value) { Append(std::to_string(value)); }
        void Arg(unsigned long value) { Append(std::to_string(value)); }
        void Arg(float value);
        void Arg(const char* text) { Append(text != nullptr ? "\"" + std::string(text) + "\"" : "null"); }
        template<typename E, typename = std::enable_if_t<std::is_enum_v<E>>>
        void Arg(E value) { Append(std::to_string((long long)value)); }
        template<typename T>
        void Arg(T* pointer) { Append(m_Device.NameOf((const void*)pointer)); }
        void Arg(TextureID id) { Append("tex" + std::to_string(id.m_ID)); }
        void Arg(ComputeBufferID id) { Append("cb" + std::to_string(id.m_ID)); }
        void Arg(UniqueSmallID id) { Append(std::to_string(id.value)); }
        void Arg(RenderSurfaceHandle handle) { Append(m_Device.NameOf(handle.object)); }
        void Arg(ComputeProgramHandle handle) { Append(m_Device.NameOf(handle.object)); }
        void Arg(RenderSurfaceActions actions) { Append("load" + std::to_string(actions.load) + "/store" + std::to_string(actions.store)); }
        void Arg(const RectT<int>& rect);
        void Arg(const ColorRGBAf& color);
        void Arg(const Matrix4x4f& matrix) { Append(HashText("m", &matrix, sizeof(matrix))); }
        void Arg(const ChannelAssigns& channels);
        void Arg(const GfxBlendState& state) { Append(HashText("blend", &state, sizeof(state))); }
        void Arg(const GfxDepthState& state) { Append(HashText("depth", &state, sizeof(state))); }
        void Arg(const GfxStencilState& state) { Append(HashText("stencil", &state, sizeof(state))); }
        void Arg(const GfxRasterState& state) { Append(HashText("raster", &state, sizeof(state))); }
        void Arg(const VertexChannelsInfo& layout) { Append(HashText("layout", &layout, sizeof(layout))); }
        void Arg(const VertexStreamSource& stream);
        void Arg(const GfxRenderTargetSetup& setup);
        void Arg(const dynamic_array<uint8_t>& bytes);
        void Arg(const ShaderPropertySheet& sheet);
        void Arg(const SparseTextureInfo& info) { Append("tile(" + std::to_string(info.tileWidth) + "," + std::to_string(info.tileHeight) + ")"); }
        void Arg(const JobFence&) { Append("fence"); }
        void Arg(const VertexBufferData&) { Append("vertexdata"); }
        void Arg(const ComputeShaderKernel&) { Append("kernel"); }
        void Arg(const ComputeShaderParam&) { Append("param"); }
        void Arg(const std::vector<ComputeShaderCB>&) { Append("cbs"); }
        void Arg(const std::vector<ComputeShaderParam>&) { Append("params"); }
        void Arg(const ImageReference&) { Append("image"); }
        void Arg(const CreateGpuProgramOutput&) { Append("output"); }

        template<typename T>
        void Result(const T& value)
        {
            if (!m_Detailed)
                return;
            Recorder formatter(m_Device);
            formatter.Arg(value);
            SetResult(formatter.m_Text);
        }
        template<typename T>
        void Created(const T& object, const char* kind)
        {
            if (m_Detailed)
                m_Device.Name(ObjectAddress(object), kind);
            Result(object);
        }
        // The object's name is forgotten once the call returns, so an object
        // made later at the same address gets a name of its own: names follow
        // the order of creation, not the allocator's reuse of addresses (which
        // differs when a render thread frees later).
        template<typename T>
        void Deleted(const T& object)
        {
            m_Deleted = ObjectAddress(object);
        }

    private:
        // A formatter only: writes no entry.
        explicit Recorder(const GfxDeviceRecording& device);

        template<typename T>
        static const void* ObjectAddress(T* object) { return (const void*)object; }
        static const void* ObjectAddress(RenderSurfaceHandle handle) { return handle.object; }
        static const void* ObjectAddress(ComputeProgramHandle handle) { return handle.object; }

        void Append(const std::string& text);
        void SetResult(const std::string& text);
        static std::string HashText(const char* prefix, const void* data, size_t size);

        GfxDeviceRecording& m_Device;
        bool m_Detailed;
        bool m_Writes;
        size_t m_Index = 0;
        std::string m_Text;
        StateHash m_BulkHash;
        bool m_HasBulk = false;
        const void* m_Deleted = nullptr;
    };

#include "Runtime/GfxDevice/testing/GfxDeviceRecordingOverrides.inc"

private:
    void Name(const void* object, const char* kind) const;
    void Forget(const void* object) const;

    mutable Mutex m_Mutex;
    mutable std::vector<Entry> m_Entries;
    mutable std::map<const void*, std::string> m_Names;
    mutable std::map<std::string, int> m_KindCounts;
    // Counted at every call by the thread that calls: a line of its own, so
    // that a caller's data laid out beside the device is not taken from the
    // calling thread's core at each count.
    alignas(64) mutable std::atomic<size_t> m_CallCount{0};
    mutable std::atomic<int> m_Depth{0};
    bool m_CountOnly = false;
    int m_DeviceLevel = 0;
};
