/*
 * Draws a sky material into six cube faces one after another, reads each back and folds it into a
 * probe of nine spherical harmonics terms per colour channel. BakeAmbientProbe hands
 * RenderSkyboxFaces a callback that runs CalculateAmbientFaceProcessor on each image; the
 * processor decodes texels through ReadSkyFaceTexel and weights them by EvaluateBasis. One target
 * and one image serve all six faces, so a face must be projected before the next is drawn. The
 * probe is complete only after the sixth face, since each adds its own share.
 */
#include "Runtime/GI/AmbientProbeBaker.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CubemapOrthoBases.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <cmath>
#include <cstring>

namespace
{
    const int kFaceSize = 128;
    const float kFourPi = 12.566371F;
    // The six-face pass that looks at each cube face, +X ... -Z.
    const int kFacePass[6] = {2, 3, 4, 5, 0, 1};

    // Real spherical harmonics of orders 0 to 2: one constant, three linear and five quadratic
    // terms. d must have length 1, because term 6 uses z * z - 1/3, which holds only on the unit
    // sphere. For d = (0, 0, 1) term 2 is 0.4886, term 6 is 0.9462 * 0.6667 = 0.6308, and of the
    // rest only term 0 is not zero.
    void EvaluateBasis(const Vector3f& d, float basis[9])
    {
        basis[0] = 0.2820948F;
        basis[1] = -0.48860252F * d.y;
        basis[2] = 0.48860252F * d.z;
        basis[3] = -0.48860252F * d.x;
        basis[4] = 1.0925485F * d.x * d.y;
        basis[5] = -1.0925485F * d.y * d.z;
        basis[6] = 0.9461747F * (d.z * d.z - 0.33333334F);
        basis[7] = -1.0925485F * d.x * d.z;
        basis[8] = 0.54627424F * (d.x * d.x - d.y * d.y);
    }
}

void ReadSkyFaceTexel(const ImageReference& image, int row, int column, float intensity, bool linearSpace, float rgb[3])
{
    // Rows are stepped by the image's own row size, which may exceed what the texels need. The
    // caller must have checked the format: whatever is not ARGB32 is read as four floats.
    const uint8_t* texel = image.GetImageData() + ptrdiff_t(row) * image.GetRowBytes();
    if (image.GetFormat() == kTexFormatARGB32)
    {
        texel += column * 4;
        // Scaling comes before the gamma curve: byte 128 at intensity 0.5 becomes 128 * 0.5 / 255
        // = 0.251, and that value is converted to linear. Index 1 + c skips the alpha byte.
        const float scale = intensity * 0.003921569F;
        for (int c = 0; c < 3; ++c)
            rgb[c] = GammaToLinearSpace(float(texel[1 + c]) * scale);
        return;
    }
    float argb[4];
    std::memcpy(argb, texel + column * 16, sizeof(argb));
    // In linear space the texel is already linear, so it goes to gamma, is scaled and comes back.
    // Scaling it directly would make the same intensity act differently here than on the byte
    // path.
    for (int c = 0; c < 3; ++c)
        rgb[c] = linearSpace ? GammaToLinearSpace(LinearToGammaSpace(argb[1 + c]) * intensity) : GammaToLinearSpace(argb[1 + c] * intensity);
}

namespace
{
    struct FaceTarget
    {
        RenderTexture* texture = nullptr;
        TextureFormat imageFormat = kTexFormatARGB32;
    };

    // The image format is chosen together with the target, so that the readback and
    // ReadSkyFaceTexel agree on the texel layout. ARGB32 is also tried when half-float is
    // supported but no such buffer could be had.
    FaceTarget GetFaceTarget(int size)
    {
        FaceTarget target;
        RenderBufferManager* buffers = GetRenderBufferManagerPtr();
        if (buffers == nullptr)
            return target;
        if (GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf])
        {
            target.texture = buffers->GetTempBuffer(size, size, kDepthFormat16, kRTFormatARGBHalf, 0, 0, 1);
            target.imageFormat = kTexFormatARGBFloat;
        }
        if (target.texture == nullptr)
        {
            target.texture = buffers->GetTempBuffer(size, size, kDepthFormat16, kRTFormatARGB32, 0, 0, 1);
            target.imageFormat = kTexFormatARGB32;
        }
        return target;
    }
}

void CalculateAmbientFaceProcessor::operator()(const ImageReference& image, int, const Vector3f& first,
                                               const Vector3f& second, const Vector3f& third) const
{
    const TextureFormat format = image.GetFormat();
    if ((format != kTexFormatARGB32 && format != kTexFormatARGBFloat) || image.GetImageData() == nullptr)
        return;
    // The grid is n by n with n the width, so extra rows are ignored and too few are refused. A
    // width of 1 would divide by zero in step.
    const int n = image.GetWidth();
    if (n < 2 || image.GetHeight() < n)
        return;
    const bool linearSpace = GetActiveColorSpace() == kColorSpaceLinear;
    const float invN = 1.0F / float(n);
    // For n = 128 this is 2 * 0.9921875 / 127 = 0.015625, so u runs from -0.9921875 to 0.9921875,
    // the centres of the first and last texels.
    const float step = 2.0F * (1.0F - invN) / float(n - 1);

    float local[3][9] = {};
    float totalWeight = 0.0F;
    for (int i = 0; i < n; ++i)
    {
        const float v = float(i) * step + (invN - 1.0F);
        for (int j = 0; j < n; ++j)
        {
            const float u = float(j) * step + (invN - 1.0F);
            const float r2 = 1.0F + u * u + v * v;
            // A texel's solid angle falls with the cube of its distance: the weight is about 4 at
            // the face centre and nears 0.77 at a corner, where r2 nears 3. The constant 4 cancels
            // when the sum is divided by totalWeight.
            const float weight = 4.0F / (r2 * std::sqrt(r2));
            const Vector3f direction = Normalize(second * v + first * u + third);
            float rgb[3];
            ReadSkyFaceTexel(image, i, j, intensity, linearSpace, rgb);
            float basis[9];
            EvaluateBasis(direction, basis);
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 9; ++k)
                    local[c][k] += rgb[c] * weight * basis[k];
            totalWeight += weight;
        }
    }

    SphericalHarmonicsL2 scaled;
    for (int c = 0; c < 3; ++c)
    {
        for (int k = 0; k < 9; ++k)
        {
            const float factor = k >= 1 && k <= 3 ? 2.0F : 1.0F;
            scaled.sh[c * 9 + k] = local[c][k] * factor * SphericalHarmonicsL2::kNormalizationConstants[k];
        }
    }
    // Each face covers a sixth of the sphere, its weights normalised by their sum.
    target->AddWeighted(scaled, kFourPi / totalWeight / 6.0F);
}

bool RenderSkyboxFaces(Norvo::Material* material, int faceSize, SkyFaceFunc face, void* user)
{
    GfxDevice* device = GetGfxDevice();
    if (material == nullptr || device == nullptr || !GetGraphicsCaps().supportsRenderTextures || faceSize < 1)
        return false;

    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
    {
        // From here on each way out must end the frame if it was begun here, which is why
        // beganFrame is tested at every later return.
        device->BeginFrame();
        if (!device->IsValidState())
        {
            device->EndFrame();
            return false;
        }
    }
    const FaceTarget target = GetFaceTarget(faceSize);
    if (target.texture == nullptr)
    {
        if (beganFrame)
            device->EndFrame();
        return false;
    }

    CameraRenderOldState savedState;
    Camera::StoreRenderState(savedState, *g_SharedPassContext);
    Image image(faceSize, faceSize, target.imageFormat);
    RenderTexture::SetActive(target.texture, 0, -1, 0);
    device->SetUserBackfaceMode(true);
    Matrix4x4f projection;
    // Ninety degrees at aspect 1 spans -1 to 1 at distance 1, the same square over which the
    // projector lays u and v. Another angle would give texels the wrong directions.
    projection.SetPerspective(90.0F, 1.0F, 0.1F, 10.0F);
    device->SetProjectionMatrix(projection);

    // The sky shader sees where the sun is, but not its light.
    RenderSettings* settings = GetRenderSettingsPtr();
    const Vector3f sun = GetSkySunDirection(settings != nullptr ? settings->GetSun() : nullptr);
    BuiltinShaderParamValues& builtins = device->GetBuiltinParamValues();
    builtins.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(sun.x, sun.y, sun.z, 0.0F));
    builtins.SetVectorParam(kShaderVecLightColor0, Vector4f(0.0F, 0.0F, 0.0F, 0.0F));

    // Exactly six passes means one pass per face; with any other count the whole sky is drawn for
    // each view.
    const bool sixFaces = material->GetPassCount() == 6;
    Matrix4x4f identity;
    identity.SetIdentity();
    for (int index = 0; index < 6; ++index)
    {
        const Vector3f* basis = kCubemapOrthoBases[index];
        Matrix4x4f view;
        view.SetBasisTransposed(basis[0], basis[1], basis[2]);
        device->SetViewMatrix(view);
        device->SetWorldMatrix(identity);
        device->Clear(7, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), 1.0F, 0);
        if (sixFaces)
            Skybox::RenderSingleFace(material, kFacePass[index]);
        else
            Skybox::RenderAllFaces(material);
        // A face the device fails to read back counts as black, not as
        // whatever the buffer held.
        if (image.GetImageData() != nullptr)
            std::memset(image.GetImageData(), 0, size_t(image.GetRowBytes()) * size_t(image.GetHeight()));
        device->ReadbackImage(image, 0, 0, faceSize, faceSize, 0, 0);
        // The next face overwrites this image, so the callback must take what it needs before it
        // returns.
        face(user, image, index, basis);
    }

    device->SetUserBackfaceMode(false);
    Camera::RestoreRenderState(savedState, *g_SharedPassContext);
    GetRenderBufferManager().ReleaseTempBuffer(target.texture);
    if (beganFrame)
        device->EndFrame();
    return true;
}

bool AmbientProbeBaker::BakeAmbientProbe(Norvo::Material* material, SphericalHarmonicsL2& probe, float intensity)
{
    probe.SetZero();
    const CalculateAmbientFaceProcessor project = {&probe, intensity};
    // The view looks along its negative z axis, hence -basis[2] as the face's forward direction.
    // The lambda captures nothing, so it converts to a plain function pointer, and the processor
    // travels through user.
    auto face = [](void* user, const ImageReference& image, int index, const Vector3f* basis) {
        (*static_cast<const CalculateAmbientFaceProcessor*>(user))(image, index, basis[0], basis[1], -basis[2]);
    };
    return RenderSkyboxFaces(material, kFaceSize, face, const_cast<CalculateAmbientFaceProcessor*>(&project));
}
