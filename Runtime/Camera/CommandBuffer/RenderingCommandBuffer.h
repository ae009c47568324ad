#pragma once
// A list of rendering commands that scripts record once and the engine
// replays at camera and light events or on request. Records live in one
// flat in-memory stream; objects are named by instance ID and resolved at
// replay, so a command whose objects are gone is skipped quietly.
#include "Runtime/Camera/BuiltinRenderTextureType.h"
#include "Runtime/Containers/GrowableBuffer.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <string>

class Mesh;
class RenderTexture;
class ShaderPropertySheet;
class Texture;
namespace Norvo { class Component; }
struct ShaderPassContext;
namespace Norvo { class Material; }
typedef int32_t CubemapFace;

struct RenderTextureParam
{
    BuiltinRenderTextureType type = kBuiltinRTNone;
    int32_t nameID = -1;
    int32_t instanceID = 0;
};

enum RenderCommandType : int32_t
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh,
    kRenderCommandDrawProcedural,
    kRenderCommandDrawProceduralIndirect,
    kRenderCommandSetRenderTarget,
    kRenderCommandSetRenderTargetMulti,
    kRenderCommandBlit,
    kRenderCommandClearRenderTarget,
    kRenderCommandGetTemporaryRT,
    kRenderCommandReleaseTemporaryRT,
    kRenderCommandSetGlobalFloat,
    kRenderCommandSetGlobalVector,
    kRenderCommandSetGlobalMatrix,
    kRenderCommandSetGlobalTexture,
    kRenderCommandSetShadowSamplingMode,
    kRenderCommandIssuePluginEvent,
    kRenderCommandCount
};

typedef void (*RenderPluginEventCallback)(int eventID);

class RenderingCommandBuffer : public ThreadSharedObject
{
public:
    static constexpr uint32_t kInitialCapacity = 256;
    static constexpr uint32_t kGrowStep = 8192;
    static constexpr int kMaxColorTargets = 8;

    struct TemporaryRT
    {
        int32_t nameID;
        RenderTexture* texture;
    };

    RenderingCommandBuffer();
    // The clone owns no temporaries: only the original hands its textures
    // back to the pool.
    RenderingCommandBuffer(const RenderingCommandBuffer& other);
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;
    ~RenderingCommandBuffer() override;

    void AddDrawRenderer(Norvo::Component* renderer, Norvo::Material* material, int subMeshIndex, int shaderPass);
    void AddDrawMesh(const Matrix4x4f& matrix, Mesh* mesh, Norvo::Material* material, int subMeshIndex, int shaderPass,
                     const ShaderPropertySheet* properties);
    void AddDrawProcedural(const Matrix4x4f& matrix, Norvo::Material* material, int shaderPass, GfxPrimitiveType topology,
                           int vertexCount, int instanceCount, const ShaderPropertySheet* properties);
    void AddDrawProceduralIndirect(const Matrix4x4f& matrix, Norvo::Material* material, int shaderPass,
                                   GfxPrimitiveType topology, ComputeBufferID arguments, int argumentsOffset,
                                   const ShaderPropertySheet* properties);
    void AddSetRenderTarget(const RenderTextureParam& target, int mipLevel, CubemapFace face);
    // count must be 1..8; any other count is refused with an error.
    void AddSetRenderTarget(int count, const RenderTextureParam* colors, const RenderTextureParam& depth, int mipLevel,
                            CubemapFace face);
    void AddBlitRenderTarget(const RenderTextureParam& source, const RenderTextureParam& destination,
                             Norvo::Material* material, int shaderPass);
    void AddClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil);
    void AddGetTempRT(Prismal::FastPropertyName name, int width, int height, int colorFormat, int depthFormat,
                      int filterMode, int readWrite, int antiAliasing);
    void AddReleaseTempRT(Prismal::FastPropertyName name);
    void AddSetGlobalFloat(Prismal::FastPropertyName name, float value);
    void AddSetGlobalVector(Prismal::FastPropertyName name, const Vector4f& value);
    void AddSetGlobalMatrix(Prismal::FastPropertyName name, const Matrix4x4f& value);
    void AddSetGlobalTexture(Prismal::FastPropertyName name, const RenderTextureParam& texture);
    void AddSetShadowSamplingMode(const RenderTextureParam& shadowMap, ShadowSamplingMode mode);
    void AddIssuePluginEvent(RenderPluginEventCallback callback, int eventID);
    // Keeps the capacity and the temporaries.
    void ClearCommands() { m_Commands.ClearKeepCapacity(); }

    void ExecuteCommandBuffer(ShaderPassContext& context);
    // Hands every temporary back to the pool and frees the list.
    void ReleaseTempRTs();

    RenderTexture* FindTempRT(Prismal::FastPropertyName name) const;
    int FindTempRTIndex(Prismal::FastPropertyName name) const;
    bool GetAndCheckRT(BuiltinRenderTextureType type, Prismal::FastPropertyName name, const char* commandName,
                       RenderTexture** texture) const;

    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    // The stream's length in bytes.
    uint32_t GetBufferSize() const { return m_Commands.size(); }
    uint32_t GetBufferCapacity() const { return m_Commands.capacity(); }
    const GrowableBuffer& GetCommands() const { return m_Commands; }
    // For tests of the walk's own checks: appends raw bytes.
    void AppendRawForTests(const void* data, uint32_t size);
    const dynamic_array<TemporaryRT>& GetTemporaries() const { return m_TempRTs; }

private:
    struct ReplayState;

    uint8_t* BeginCommand(RenderCommandType type, uint32_t payloadSize);
    void AppendSheet(const ShaderPropertySheet* properties, uint8_t* sizeField);
    void ReplayDraw(RenderCommandType type, const uint8_t* payload, uint32_t payloadEnd, uint32_t& next,
                    ShaderPassContext& context);
    void ReplayCommand(RenderCommandType type, const uint8_t* payload, ReplayState& state, ShaderPassContext& context);

    GrowableBuffer m_Commands;
    dynamic_array<TemporaryRT> m_TempRTs;
    std::string m_Name;
};

// Record sizes, opcode included, without a draw's sheet.
uint32_t GetRenderCommandRecordSize(RenderCommandType type);

// What replay reaches of the current camera and of the blits. They start as
// the current camera's built-in targets and the image-filter blits; tests
// put in their own, and a null entry gives the neutral answer.
struct CommandBufferReplayHooks
{
    // The current camera's built-in target of the type (1..14); cameraFound
    // tells whether there is a current camera at all.
    RenderTexture* (*getBuiltinRenderTexture)(BuiltinRenderTextureType type, bool& cameraFound) = nullptr;
    // A blit with a material and pass, or the plain copy when material is null.
    void (*blit)(Texture* source, RenderTexture* destination, Norvo::Material* material, int pass) = nullptr;
};
extern HookSlot<CommandBufferReplayHooks> gCommandBufferReplayHooks;
