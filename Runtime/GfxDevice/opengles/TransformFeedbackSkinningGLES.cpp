/*
 * Skins meshes on the GPU by drawing their vertices as points and capturing the transformed
 * results in a destination buffer. A pose buffer packs its bone matrices through one of three
 * upload methods (plain uniforms, a uniform buffer or a texture), chosen by bone capacity and
 * device limits. SkinMesh then checks its input, finds or builds a shader for that combination and
 * queues the work; a call with flush set draws the whole queue. The pose must have been updated
 * before SkinMesh. Shaders and queue are file-wide state, so CleanupTransformFeedbackShaders
 * affects every mesh.
 */
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/GfxDevice/opengles/VertexStateGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <map>

namespace
{
    const GraphicsCaps& Caps() { return GetGraphicsCaps(); }

    // Three rows of four floats; the fourth row of a bone matrix is constant and is added in the
    // shader.
    const int kFloatsPerBone = 12;

    // Ten vectors stay free for the shader's other uniforms; a bone takes three.
    int UniformBoneLimit()
    {
        // The limit is given in components, four to a vector. With 1024 components there are 256
        // vectors, and (256 - 10) / 3 gives 82. Callers compare with less-than, so the largest
        // capacity in steps of eight is 80.
        return (Caps().gles.maxVertexUniforms / 4 - 10) / 3;
    }

    bool UniformBufferHolds(int capacity)
    {
        // A bone takes 48 bytes, so a 16384-byte block holds 341 bones, which means a rounded
        // capacity of up to 336.
        return Caps().gles.useUniformBuffers && Caps().gles.maxUniformBlockSize / (kFloatsPerBone * 4) >= capacity;
    }

    struct TFShader
    {
        GLuint program = 0;
        GLuint vertexShader = 0;
        // Uniform location, or the uniform-block index for the buffer method.
        GLint location = -1;
    };

    // One queued mesh. The shader is copied, but the buffers and the pose are plain pointers that
    // are not owned here, so they must outlive the flush that draws them.
    struct DeferredSkinningOperation
    {
        VertexStreamSource source;
        TFShader shader;
        DrawBufferGLES* destination;
        TransformFeedbackSkinPoseBuffer* pose;
        BufferGLES* skinBuffer;
        int vertexCount;
        int bonesPerVertex;
        unsigned int channelMask;
    };

    std::map<uint64_t, TFShader> s_TFShaders;
    GLuint s_TFFragmentShader = 0;
    // Keyed by program, so meshes that share a shader are drawn one after another and the program
    // is bound once for the group. Meshes with equal keys keep the order in which they were
    // queued.
    std::multimap<GLuint, DeferredSkinningOperation> s_CurrTFQueue;

    // Packs all that shapes the generated source into one number: channel mask from bit 32, bones
    // per vertex in bits 24 to 31, method in bits 22 and 23, capacity below. Four bones with a
    // capacity of 64 contribute 0x04000040. Capacity belongs in the key because it is compiled in
    // as a constant.
    uint64_t ShaderKey(unsigned int channelMask, int bonesPerVertex, int capacity, TFMethod::Kind kind)
    {
        return uint64_t(channelMask) << 32 | uint64_t(bonesPerVertex & 0xFF) << 24 | uint64_t(kind & 0x3) << 22 |
            uint64_t(capacity & 0x3FFFFF);
    }

    bool HasNormal(unsigned int mask) { return (mask & TransformFeedbackSkinning::kChannelNormal) != 0; }
    bool HasTangent(unsigned int mask) { return (mask & TransformFeedbackSkinning::kChannelTangent) != 0; }

    // Bytes of one skin-stream record.
    int SkinStride(int bonesPerVertex)
    {
        // One bone is a single 4-byte index without a weight. Two or four bones store a float
        // weight and a 4-byte index for each, giving 16 or 32 bytes.
        return bonesPerVertex == 1 ? 4 : bonesPerVertex == 2 ? 16 : 32;
    }

    // Bytes one vertex writes to the destination.
    int CapturedStride(unsigned int mask)
    {
        // Must agree with the varyings that BuildShader captures, since it sizes the destination.
        // Position, normal and tangent together take 12 + 12 + 16 = 40 bytes.
        return ((mask & TransformFeedbackSkinning::kChannelPosition) != 0 ? 12 : 0) + (HasNormal(mask) ? 12 : 0) +
            (HasTangent(mask) ? 16 : 0);
    }

    // OpenGL ES does not link a graphics program without a fragment stage, so this minimal one is
    // supplied although rasterization is off while skinning.
    const char kFragmentShaderSource[] = "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { "
                                         "outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";

    // Compiles and links one shader variant. On failure it returns false and leaves the output
    // shader untouched, so the caller has nothing to cache.
    bool BuildShader(ApiGLES& api, unsigned int channelMask, int bonesPerVertex, int capacity, TFMethod::Kind kind,
                     TFShader& shader)
    {
        // One fragment shader serves every variant. The variable is set only after a successful
        // compile, so a failure is tried again on the next build.
        if (s_TFFragmentShader == 0)
        {
            GLuint fragment = api.CreateShader(gl::kFragmentShaderStage, kFragmentShaderSource);
            if (!api.CheckShader(fragment, false))
            {
                printf_console("ERROR: Unable to compile Transform Feedback fragment shader!\n");
                return false;
            }
            s_TFFragmentShader = fragment;
        }

        const std::string source =
            TransformFeedbackSkinning::GenerateVertexShaderSource(channelMask, bonesPerVertex, capacity, kind);
        GLuint vertex = api.CreateShader(gl::kVertexShaderStage, source.c_str());
        if (!api.CheckShader(vertex, false))
        {
            printf_console("ERROR: Unable to compile Transform Feedback vertex shader!\n");
            return false;
        }

        GLuint program = api.CreateGraphicsProgram(vertex, 0, 0, 0, s_TFFragmentShader);
        const char* varyings[3];
        GLsizei varyingCount = 0;
        if ((channelMask & TransformFeedbackSkinning::kChannelPosition) != 0)
            varyings[varyingCount++] = "out_pos";
        if (HasNormal(channelMask))
            varyings[varyingCount++] = "out_normal";
        if (HasTangent(channelMask))
            varyings[varyingCount++] = "out_tangent";
        // The captured varyings take effect at link time, so they have to be named before
        // LinkProgram. Interleaved capture writes them in this order: position, normal, tangent.
        api.glTransformFeedbackVaryings(program, varyingCount, varyings, GL_INTERLEAVED_ATTRIBS);
        api.LinkProgram(program);
        if (!api.CheckProgram(program))
        {
            printf_console("ERROR: Unable to link Transform Feedback shader!\n");
            api.DeleteShader(vertex);
            return false;
        }

        shader.program = program;
        shader.vertexShader = vertex;
        if (kind == TFMethod::kUniformBuffer)
        {
            shader.location = GLint(api.glGetUniformBlockIndex(program, "MtxBlock"));
            // Binding point 0 is where UniformBufferTFMethod::BindForRendering attaches its
            // buffer.
            api.glUniformBlockBinding(program, GLuint(shader.location), 0);
        }
        else
        {
            shader.location = api.glGetUniformLocation(program, "bones");
            if (kind == TFMethod::kTexture)
            {
                // glUniform1i writes to the current program, so this one must be bound first. The
                // sampler then stays on unit 0, where the texture method binds its bones.
                api.BindProgram(program, false);
                api.glUniform1i(shader.location, 0);
            }
        }
        return true;
    }

    // Makes the program current the way every program change of the device
    // does: the next draw sends its matrices again.
    void UseProgram(ApiGLES& api, GLuint program)
    {
        // The bind is skipped when the program is already current, but the dirty flags are set
        // either way.
        if (api.GetProgramBinding() != program)
            api.BindProgram(program, false);
        g_DeviceStateGLES.transformDirtyFlags = DeviceStateGLES::kTransformDirtyAll;
    }

    // Describes two streams to the vertex state: the mesh's own vertices in stream 0 and the skin
    // records in stream 1.
    void SetSkinningVertexState(const DeferredSkinningOperation& op)
    {
        const unsigned int mask = op.channelMask;
        ChannelAssigns assigns;
        VertexChannelsInfo layout;
        auto set = [&layout](ShaderChannel channel, int stream, int offset, VertexChannelFormat format, int dimension) {
            layout.channels[channel] = ChannelInfo{ uint8_t(stream), uint8_t(offset), uint8_t(format), uint8_t(dimension) };
        };
        assigns.Bind(kShaderChannelVertex, kVertexCompVertex);
        set(kShaderChannelVertex, 0, 0, kChannelFormatFloat, 3);
        if (HasNormal(mask))
        {
            assigns.Bind(kShaderChannelNormal, kVertexCompNormal);
            set(kShaderChannelNormal, 0, 12, kChannelFormatFloat, 3);
        }
        if (HasTangent(mask))
        {
            // The tangent follows whatever precedes it: offset 24 after position and normal, 12
            // after position alone.
            assigns.Bind(kShaderChannelTangent, kVertexCompTexCoord0);
            set(kShaderChannelTangent, 0, HasNormal(mask) ? 24 : 12, kChannelFormatFloat, 4);
        }
        // Skin stream: weights first, then the indices.
        const int bones = op.bonesPerVertex;
        assigns.Bind(kShaderChannelTexCoord1, VertexComponent(kVertexCompTexCoord0 + 1));
        set(kShaderChannelTexCoord1, 1, bones == 1 ? 0 : bones * 4, kChannelFormatUInt32, bones);
        if (bones >= 2)
        {
            assigns.Bind(kShaderChannelTexCoord2, VertexComponent(kVertexCompTexCoord0 + 2));
            set(kShaderChannelTexCoord2, 1, 0, kChannelFormatFloat, bones);
        }

        const VertexDeclarationGLES declaration(layout);
        VertexStreamSource streams[2];
        streams[0] = op.source;
        streams[1].buffer = op.skinBuffer;
        streams[1].stride = uint32_t(SkinStride(bones));
        SetVertexStateGLES(assigns, &declaration, streams, 0, 2, 0);
    }

    // Draws every queued mesh and empties the queue. Bone data and method are taken from the pose
    // now, not when the mesh was queued.
    void FlushQueue(ApiGLES& api)
    {
        // Only the captured vertices matter; with discard on, the points never reach the
        // rasterizer or the current render target.
        api.Enable(gl::kRasterizerDiscard);
        for (auto& [program, op] : s_CurrTFQueue)
        {
            // Asks for at least the present size, so a larger destination is not shrunk. A
            // thousand vertices with all three channels need 40000 bytes.
            const unsigned long size =
                std::max<unsigned long>(op.destination->GetBufferSize(),
                                        (unsigned long)op.vertexCount * (unsigned long)CapturedStride(op.channelMask));
            DataBufferGLES* destination = op.destination->EnsureBuffer(size);
            TFMethod* method = op.pose->GetMethod();
            // A mesh without a destination or method is passed over, and the rest of the queue
            // still runs.
            if (destination == nullptr || method == nullptr)
                continue;
            api.BindTransformFeedbackBuffer(0, destination->GetBuffer());
            UseProgram(api, program);
            // Must come after UseProgram, because the uniform method writes its matrices into the
            // current program.
            method->BindForRendering(GLuint(op.shader.location));
            SetSkinningVertexState(op);
            // Drawn as points, each input vertex is captured exactly once and in its original
            // order.
            api.DrawCapture(kPrimitivePoints, unsigned(op.vertexCount));
            method->DoneRendering();
            destination->RecordUpdate();
        }
        s_CurrTFQueue.clear();
        api.Disable(gl::kRasterizerDiscard);
        // The binding is cleared only where the device has uniform buffer bindings at all.
        if (Caps().gles.maxUniformBufferBindings > 0)
            api.BindUniformBuffer(0, 0);
        // Detaches the last destination, so that its buffer can be used for other purposes than
        // capture.
        api.BindTransformFeedbackBuffer(0, 0);
    }
}

// Upload methods.

float* UniformTFMethod::MapBoneBuffer(unsigned long floatCount)
{
    // Refills with zeros on every update, so slots beyond the pose's bones hold no values from an
    // earlier one.
    m_Floats.assign(floatCount, 0.0f);
    return m_Floats.data();
}

void UniformTFMethod::BindForRendering(unsigned int location)
{
    // Uniform values belong to a program, so the upload waits until the draw's program is known. A
    // capacity of 80 bones is 960 floats, sent as 240 vectors.
    gGL->glUniform4fv(GLint(location), GLsizei(m_Floats.size() / 4), m_Floats.data());
}

bool UniformTFMethod::IsBoneCountSupported(int capacity)
{
    return capacity < UniformBoneLimit();
}

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer != nullptr)
        m_Buffer->Release();
}

float* UniformBufferTFMethod::MapBoneBuffer(unsigned long floatCount)
{
    const int size = int(floatCount * sizeof(float));
    // A buffer that is too small, or whose update would stall, is given up and another acquired
    // instead of waiting.
    if (m_Buffer != nullptr && (m_Buffer->GetSize() < size || BufferUpdateCausesStallGLES(m_Buffer)))
    {
        m_Buffer->Release();
        m_Buffer = nullptr;
    }
    if (m_Buffer == nullptr)
    {
        BufferManagerGLES* manager = GetBufferManagerGLES();
        if (manager == nullptr)
            return nullptr;
        m_Buffer = manager->AcquireBuffer(size, DataBufferGLES::kComputeConstants, false);
    }
    // The invalidate flag tells the driver that the previous contents need not be kept.
    return static_cast<float*>(m_Buffer->Map(0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
}

void UniformBufferTFMethod::UnmapBoneBuffer()
{
    if (m_Buffer != nullptr)
        m_Buffer->Unmap();
}

void UniformBufferTFMethod::BindForRendering(unsigned int)
{
    if (m_Buffer != nullptr)
        gGL->BindUniformBuffer(0, m_Buffer->GetBuffer());
}

void UniformBufferTFMethod::DoneRendering()
{
    if (m_Buffer != nullptr)
        m_Buffer->RecordRender();
}

bool UniformBufferTFMethod::IsBoneCountSupported(int capacity)
{
    return UniformBufferHolds(capacity);
}

TextureTFMethod::TextureTFMethod() : TFMethod(kTexture)
{
    // Only names are made here; storage follows in UnmapBoneBuffer, when the number of rows is
    // known.
    for (GLuint& texture : m_Textures)
        texture = gGL->GenTexture(kTexDim2D);
}

TextureTFMethod::~TextureTFMethod()
{
    // The device may be gone before the pose buffer is, and then there is nothing left to delete
    // through.
    if (gGL == nullptr)
        return;
    for (GLuint& texture : m_Textures)
        gGL->DeleteTexture(texture);
}

float* TextureTFMethod::MapBoneBuffer(unsigned long floatCount)
{
    // One texture row per bone, three RGBA texels wide, one texel for each matrix row.
    m_Rows = int(floatCount / kFloatsPerBone);
    if (m_Floats.size() < floatCount)
        m_Floats.resize(floatCount, 0.0f);
    return m_Floats.data();
}

void TextureTFMethod::UnmapBoneBuffer()
{
    ApiGLES& api = *gGL;
    GLuint& texture = m_Textures[m_Current];
    if (m_AllocatedRows[m_Current] < m_Rows)
    {
        api.DeleteTexture(texture);
        texture = api.CreateTexture(kTexDim2D, gl::kTexFormatRGBA32F, 1, 0, 3, m_Rows, 1, false);
        m_AllocatedRows[m_Current] = m_Rows;
    }
    api.TextureSubImage(texture, kTexDim2D, gl::kTexFormatRGBA32F, 0, 0, 0, 0, 3, m_Rows, 1, 0, m_Floats.data());
}

void TextureTFMethod::BindForRendering(unsigned int)
{
    gles::BindTextureOnUnitZero(*gGL, m_Textures[m_Current], kTexDim2D);
}

void TextureTFMethod::DoneRendering()
{
    gles::BindTextureOnUnitZero(*gGL, 0, kTexDim2D);
    m_Current = (m_Current + 1) % kTextureCount;
}

bool TextureTFMethod::IsBoneCountSupported(int capacity)
{
    // Each bone takes a row, so the texture's height is the limit; unlike the uniform limit, it
    // may be reached exactly.
    return capacity <= Caps().maxTextureSize;
}

// Pose buffer.

TransformFeedbackSkinPoseBuffer::~TransformFeedbackSkinPoseBuffer()
{
    delete m_Method;
}

// Rounds the bone count up to a multiple of eight, so that 0 to 8 bones give 8 and 9 give 16. This
// keeps the number of shader variants down, as each capacity compiles its own. It then picks a
// method if needed and uploads the matrices.
void TransformFeedbackSkinPoseBuffer::Update(const Matrix4x4f* bones, int boneCount)
{
    if (gGL == nullptr)
        return;
    // A pose without bones still gets one group: the shader needs an array.
    const int capacity = (std::max(boneCount, 1) + 7) & ~7;
    // A method is replaced only when it cannot hold the new capacity. A pose that shrinks
    // therefore keeps its method, even where a simpler one would do.
    if (capacity != m_BoneCount && m_Method != nullptr && !m_Method->IsBoneCountSupported(capacity))
    {
        delete m_Method;
        m_Method = nullptr;
    }
    m_BoneCount = capacity;
    if (m_Method == nullptr)
    {
        // Tried in order: plain uniforms, then a uniform buffer, with the texture as the last
        // resort and no further check.
        if (capacity < UniformBoneLimit())
            m_Method = new UniformTFMethod();
        else if (UniformBufferHolds(capacity))
            m_Method = new UniformBufferTFMethod();
        else
            m_Method = new TextureTFMethod();
    }

    float* out = m_Method->MapBoneBuffer((unsigned long)capacity * kFloatsPerBone);
    if (out == nullptr)
        return;
    // Without a bone array nothing is copied, but the method is still mapped and unmapped so that
    // storage exists.
    const int written = bones != nullptr ? std::min(boneCount, capacity) : 0;
    // The source is stored by columns and the destination by rows. The x translation, element 12
    // of the matrix, lands in element 3 of the bone's twelve floats.
    for (int bone = 0; bone < written; ++bone)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                out[bone * kFloatsPerBone + row * 4 + column] = bones[bone].m_Data[column * 4 + row];
    m_Method->UnmapBoneBuffer();
}

// Skinning.

std::string TransformFeedbackSkinning::GenerateVertexShaderSource(unsigned int channelMask, int bonesPerVertex,
                                                                  int boneCapacity, TFMethod::Kind kind)
{
    const bool normal = HasNormal(channelMask);
    const bool tangent = HasTangent(channelMask);
    std::string s;
    s += "#version 300 es\n\nconst int max_bone_count = ";
    s += std::to_string(boneCapacity);
    s += ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \n"
         "const highp float half_texel = 0.5 * max_bone_count_inv; \n";
    s += "layout(location=0) in vec3 in_vertex;\n";
    if (normal)
        s += "layout(location=2) in vec3 in_normal;\n";
    if (tangent)
        s += "layout(location=3) in vec4 in_tangent;\n";
    // Attribute types follow the skin record: integer indices, with weights only for two or four
    // bones.
    if (bonesPerVertex == 2)
        s += "layout(location=4) in ivec2 in_boneIndices;\nlayout(location=5) in vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        s += "layout(location=4) in ivec4 in_boneIndices;\nlayout(location=5) in vec4  in_boneWeights;\n";
    else
        s += "layout(location=4) in int in_boneIndices;\n";
    s += "out vec3 out_pos;\n";
    if (normal)
        s += "out vec3 out_normal;\n";
    if (tangent)
        s += "out vec4 out_tangent;\n";
    s += "\n";

    // Each case leaves the mat4 constructor of GET_MATRIX open; the text appended after the switch
    // supplies the constant last row and closes it.
    switch (kind)
    {
        case TFMethod::kUniformBuffer:
            s += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n#define GET_MATRIX(idx) "
                 "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
            break;
        case TFMethod::kTexture:
            // The x coordinates are the centres of three texels: 1/6, 3/6 and 5/6. In y,
            // half_texel moves to the middle of a row: index 2 with a capacity of 8 gives 0.25 +
            // 0.0625 = 0.3125.
            s += "uniform sampler2D bones;\n#define GET_MATRIX(idx) mat4("
                 "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
                 "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
                 "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
            break;
        default:
            s += "uniform vec4 bones[max_bone_count*3];\n#define GET_MATRIX(idx) "
                 "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
            break;
    }
    s += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";

    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        // The first bone always counts; the others are fetched only when their weight is above
        // zero. Weights are used as given, without normalizing their sum.
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n"
             "\tif(in_boneWeights[1] > 0.0)\n"
             "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n";
        if (bonesPerVertex == 4)
            s += "\tif(in_boneWeights[2] > 0.0)\n"
                 "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n"
                 "\tif(in_boneWeights[3] > 0.0)\n"
                 "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n";
    }
    else
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";

    // The matrix rows were passed to mat4 as columns, so the vector stands on the left of the
    // product. Swapping the operands would apply the transposed matrix.
    s += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // A w of 0 leaves translation out, and it remains 0 after the product, so normalizing all four
    // components equals normalizing the first three.
    if (normal)
        s += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    // The tangent's w is passed on unchanged; only its direction is transformed.
    if (tangent)
        s += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n";
    s += "}\n";
    return s;
}

// Queues one mesh for skinning and, if asked, draws everything queued so far. Bad input is
// reported and that mesh left out, but the flush still happens, so meshes queued earlier are not
// held back by it.
void TransformFeedbackSkinning::SkinMesh(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* pose,
                                         GfxBuffer* destination, int vertexCount, int bonesPerVertex,
                                         unsigned int channelMask, bool flush)
{
    if (gGL == nullptr)
        return;
    ApiGLES& api = *gGL;
    // A null pointer or an object of another class turns into null in these casts, and the check
    // below rejects it.
    auto* tfPose = dynamic_cast<TransformFeedbackSkinPoseBuffer*>(pose);
    auto* skin = dynamic_cast<BufferGLES*>(skinBuffer);
    auto* target = dynamic_cast<DrawBufferGLES*>(destination);
    const bool sourceIsOurs = dynamic_cast<const BufferGLES*>(source.buffer) != nullptr;

    bool queue = true;
    // Other counts have no skin-stream layout: the GPU would read indices
    // past the end of the skin buffer.
    if (bonesPerVertex != 1 && bonesPerVertex != 2 && bonesPerVertex != 4)
    {
        ErrorString(Format("GPU skinning supports 1, 2 or 4 bones per vertex, not %d; the mesh is not skinned.",
                           bonesPerVertex));
        // A GetMethod of null below means that Update has not yet given the pose a method, so
        // there would be no bones to bind.
        queue = false;
    }
    else if (tfPose == nullptr || tfPose->GetMethod() == nullptr || skin == nullptr || target == nullptr ||
             !sourceIsOurs || vertexCount <= 0)
    {
        ErrorString("GPU skinning needs an updated pose and the device's own source, skin and destination buffers; "
                    "the mesh is not skinned.");
        queue = false;
    }

    if (queue)
    {
        const int capacity = tfPose->GetBoneCount();
        const TFMethod::Kind kind = tfPose->GetMethod()->GetKind();
        const uint64_t key = ShaderKey(channelMask, bonesPerVertex, capacity, kind);
        auto cached = s_TFShaders.find(key);
        if (cached == s_TFShaders.end())
        {
            TFShader shader;
            // A failed build is not stored, so the next mesh with the same key tries again.
            if (BuildShader(api, channelMask, bonesPerVertex, capacity, kind, shader))
                cached = s_TFShaders.emplace(key, shader).first;
        }
        if (cached != s_TFShaders.end())
        {
            DeferredSkinningOperation op{ source, cached->second, target, tfPose, skin, vertexCount, bonesPerVertex,
                                          channelMask };
            s_CurrTFQueue.emplace(cached->second.program, op);
        }
    }

    if (flush && !s_CurrTFQueue.empty())
        FlushQueue(api);
}

void TransformFeedbackSkinning::CleanupTransformFeedbackShaders()
{
    // Waiting meshes are dropped without being drawn, because they refer to programs that are
    // deleted next.
    s_CurrTFQueue.clear();
    if (gGL != nullptr)
    {
        gGL->DeleteShader(s_TFFragmentShader);
        for (auto& [key, shader] : s_TFShaders)
        {
            gGL->DeleteProgram(shader.program);
            gGL->DeleteShader(shader.vertexShader);
        }
    }
    // Back to 0, so that the next BuildShader compiles a new fragment shader instead of using a
    // deleted name.
    s_TFFragmentShader = 0;
    s_TFShaders.clear();
}

size_t TransformFeedbackSkinning::GetCachedShaderCount()
{
    return s_TFShaders.size();
}

size_t TransformFeedbackSkinning::GetQueuedCount()
{
    // Meshes still waiting for a flush; a flush brings this to 0 even if it passed over some of
    // them.
    return s_CurrTFQueue.size();
}
