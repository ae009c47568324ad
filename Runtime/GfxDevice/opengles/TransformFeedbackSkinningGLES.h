#pragma once
// GPU skinning of the core device: a generated vertex shader runs over the
// source vertices with rasterisation off and transform feedback captures
// the skinned position, normal and tangent into the destination buffer.
// Bone matrices reach the shader through plain uniforms, a uniform buffer
// or a float texture, whichever the pose size and the context allow.
#include "Runtime/GfxDevice/GPUSkinPoseBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include <cstdint>
#include <string>
#include <vector>

class ApiGLES;
class DataBufferGLES;
class Matrix4x4f;

// How the bone matrices of one pose reach the shader: 12 floats per bone,
// the top three rows of its matrix.
class TFMethod
{
public:
    enum Kind
    {
        kUniform = 0,
        kUniformBuffer = 1,
        kTexture = 2,
    };

    explicit TFMethod(Kind kind) : m_Kind(kind) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    virtual float* MapBoneBuffer(unsigned long floatCount) = 0;
    virtual void UnmapBoneBuffer() = 0;
    virtual void BindForRendering(unsigned int location) = 0;
    virtual void DoneRendering() = 0;
    virtual bool IsBoneCountSupported(int capacity) = 0;

    Kind GetKind() const { return m_Kind; }

private:
    Kind m_Kind;
};

class UniformTFMethod : public TFMethod
{
public:
    UniformTFMethod() : TFMethod(kUniform) {}
    float* MapBoneBuffer(unsigned long floatCount) override;
    void UnmapBoneBuffer() override {}
    void BindForRendering(unsigned int location) override;
    void DoneRendering() override {}
    bool IsBoneCountSupported(int capacity) override;

private:
    std::vector<float> m_Floats;
};

class UniformBufferTFMethod : public TFMethod
{
public:
    UniformBufferTFMethod() : TFMethod(kUniformBuffer) {}
    ~UniformBufferTFMethod() override;
    float* MapBoneBuffer(unsigned long floatCount) override;
    void UnmapBoneBuffer() override;
    void BindForRendering(unsigned int location) override;
    void DoneRendering() override;
    bool IsBoneCountSupported(int capacity) override;

    DataBufferGLES* GetBuffer() const { return m_Buffer; }

private:
    DataBufferGLES* m_Buffer = nullptr;
};

class TextureTFMethod : public TFMethod
{
public:
    enum { kTextureCount = 3 };

    TextureTFMethod();
    ~TextureTFMethod() override;
    float* MapBoneBuffer(unsigned long floatCount) override;
    void UnmapBoneBuffer() override;
    void BindForRendering(unsigned int location) override;
    void DoneRendering() override;
    bool IsBoneCountSupported(int capacity) override;

    GLuint GetCurrentTexture() const { return m_Textures[m_Current]; }

private:
    std::vector<float> m_Floats;
    GLuint m_Textures[kTextureCount] = {};
    int m_AllocatedRows[kTextureCount] = {};
    int m_Current = 0;
    int m_Rows = 0;
};

class TransformFeedbackSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    TransformFeedbackSkinPoseBuffer() = default;
    ~TransformFeedbackSkinPoseBuffer() override;
    TransformFeedbackSkinPoseBuffer(const TransformFeedbackSkinPoseBuffer&) = delete;
    TransformFeedbackSkinPoseBuffer& operator=(const TransformFeedbackSkinPoseBuffer&) = delete;

    void Update(const Matrix4x4f* bones, int boneCount);

    // Null until the first update.
    TFMethod* GetMethod() const { return m_Method; }

private:
    TFMethod* m_Method = nullptr;
};

class TransformFeedbackSkinning
{
public:
    // Channel mask bits the capture reads: position, normal, tangent.
    enum : uint32_t
    {
        kChannelPosition = 1u << 0,
        kChannelNormal = 1u << 1,
        kChannelTangent = 1u << 7,
    };

    // Queues one skinning and, with flush, runs every queued one. A request
    // that cannot be drawn (bone count per vertex other than 1, 2 or 4,
    // buffers the device did not make, a shader that does not build) is
    // logged and dropped; a flush still runs what was queued before it.
    static void SkinMesh(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* pose,
                         GfxBuffer* destination, int vertexCount, int bonesPerVertex, unsigned int channelMask,
                         bool flush);
    // Deletes every cached program and its shaders (and drops what is queued).
    static void CleanupTransformFeedbackShaders();

    static std::string GenerateVertexShaderSource(unsigned int channelMask, int bonesPerVertex, int boneCapacity,
                                                  TFMethod::Kind kind);
    static size_t GetCachedShaderCount();
    static size_t GetQueuedCount();
};
