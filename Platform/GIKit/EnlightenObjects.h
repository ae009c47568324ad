#pragma once
// The objects our realtime GI kit solves: systems (a radiosity core with
// its input workspace), probe sets, cube maps, the input lights and the
// worker properties. Systems and probe sets are made by the update
// manager's Allocate calls and owned by it once it accepted them.
//
// Solve (deterministic, one pass, no bounce between texels):
// - System texel i takes sample point i of the core's first block (see
//   EnlightenPrecomp.h): E = sum over lights of colour × max(0, N·L) ×
//   falloff, plus the environment's irradiance at the normal; the texel is
//   (albedo × E × indirect scale × output gain) + albedo × emission scale
//   + the entry's emission (EnlightenMaterialBuffers.h),
//   written as RGBM with range 5 (M = ceil(255 × max(r, g, b) / 5) / 255,
//   RGB = colour / (5 × M), bytes R, G, B, M; black is four zero bytes).
//   The directional output, when the system has one, holds the unit sum of
//   the arriving light directions weighted by luminance × N·L, as bytes
//   255 × (0.5 + 0.5 d), and in the fourth byte 255 where light arrives.
// - Probe p gets the SH L1 projection of every light's incoming colour at
//   the probe (colour × falloff from direction L, no N·L): per channel
//   0.282095 × c, then 0.488603 × c × (L.x, L.y, L.z), plus 3.544908 ×
//   0.282095 × the environment's mean colour on the constant term; all scaled by
//   indirect scale × output gain. 12 floats per probe, channel-major (red's
//   four, green's, blue's), the engine's SphericalHarmonicsL1 layout.
// - Falloff of point and spot lights at squared normalised distance x =
//   d² / range²: 1 / (1 + 25x), faded linearly to 0 from x = 0.64 to 1, 0
//   beyond. Spot lights also need the angle to the axis below half the cone
//   angle (full inside half the inner angle, linear between). Directional
//   lights have no falloff.
#include "Platform/GIKit/EnlightenGpuTexture.h"
#include "Platform/GIKit/GeoCore.h"

#include <atomic>
#include <vector>

namespace Enlighten
{
    struct InputWorkspace;
    struct RadSystemCore;
    struct RadProbeSetCore;
    struct RadCubeMapCore;
    struct PrecomputedVisibilityData;
    struct SystemAlbedoData;

    // Sent with EnqueueSetWorkerProperties; only the update limit, the
    // indirect scale and the output gain drive our solve, the rest is kept.
    struct UpdateManagerWorkerProperties
    {
        int32_t m_MaxUpdatesInFlight = 1;
        float m_IndirectOutputScale = 1.0f;
        float m_BounceScale = 0.9f;
        float m_TemporalCoherenceThreshold = 1.0f;
        float m_Reserved5 = 0.0625f;
        // A record whose gain is not above zero is ignored.
        float m_OutputGain = 1.0f;
        float m_Reserved7 = 0.0f;
        bool m_ReservedFlags[4] = {false, true, true, true};
        bool m_ReservedFlag = false;
    };

    enum InputLightKind : int32_t
    {
        kSpotLight = 0,
        kPointLight = 1,
        kDirectionalLight = 2
    };

    struct InputLight
    {
        InputLightKind m_Kind = kPointLight;
        Geo::v128 m_Position{0, 0, 0, 1};
        // Where the light shines to (spot and directional).
        Geo::v128 m_Direction{0, 0, 1, 0};
        // Linear colour times intensity.
        Geo::v128 m_Colour{1, 1, 1, 1};
        float m_Range = 10.0f;
        // Full angles in radians (spot only).
        float m_ConeAngle = 0.0f;
        float m_InnerAngle = 0.0f;
    };

    // An emissive environment as the mean linear colour of each cube face
    // (+X, -X, +Y, -Y, +Z, -Z). A point with normal n receives the faces
    // weighted by max(0, n · face axis), normalised by the weights' sum, so
    // a uniform environment gives its colour whatever the normal.
    struct EmissiveEnvironment
    {
        float faces[6][3] = {};

        void SetUniform(float r, float g, float b);
        // resolution² texels of four floats per face, faces in order;
        // false (nothing changed) for null texels or a resolution below 1.
        bool SetFromCube(const Geo::v128* texels, int resolution);
        void Irradiance(const float normal[3], float out[3]) const;
        void Mean(float out[3]) const;
    };

    // The incoming colour of a light at a point (falloff and cone applied)
    // and the unit direction towards it; false when nothing arrives.
    bool LightArriving(const InputLight& light, const float position[3], float colour[3], float towardsLight[3]);
    // The constant and linear SH terms of that light at the point, added to
    // out (12 floats, channel-major).
    void AddLightToL1(const InputLight& light, const float position[3], float scale, float* out);
    // Four RGBM bytes (range 5) of a linear colour.
    void EncodeRGBM(const float colour[3], uint8_t out[4]);

    // A system's input points' light as one solve left it: three floats a
    // point. The copy is the caller's to delete.
    struct InputLightingBuffer
    {
        Geo::GeoGuid systemId;
        std::vector<float> pointLight;
    };

    struct CopyInputLightingBufferInfo
    {
        Geo::GeoGuid systemId;
        // Set to the copy, or to null when the system is not registered.
        InputLightingBuffer** buffer;
    };

    class BaseSystem
    {
    public:
        struct SamplePoint
        {
            float position[3];
            float normal[3];
            uint32_t albedoIndex;
        };
        struct Albedo
        {
            float r, g, b, emissionScale;
        };

        // Releases the output textures still held.
        virtual ~BaseSystem();
        // Null when the core or workspace is missing or their payloads do
        // not hold what they claim.
        static BaseSystem* Create(const RadSystemCore* core, const InputWorkspace* workspace,
                                  const PrecomputedVisibilityData* visibility, int outputCount);
        virtual void Release() { delete this; }

        const Geo::GeoGuid& GetId() const { return m_Id; }
        int GetOutputWidth() const { return m_OutputWidth; }
        int GetOutputHeight() const { return m_OutputHeight; }
        // Where the solve writes its RGBM texels; null keeps the result to
        // the system (GetLastOutput).
        void SetOutput(uint8_t* texels, int rowPitchBytes);
        // Where the directional texels go; null: nowhere.
        void SetDirectionalOutput(uint8_t* texels, int rowPitchBytes);

        // The kit asks for the memory of each output it allocates; a
        // texture whose updater has memory becomes that output. The default
        // has none and the system keeps its result.
        virtual IGpuTexture* AllocateSolutionSpace(IGpuTextureAllocator* allocator, OutputTextureType type, TextureFormat format);
        // On the main thread in the kit's Update, when an output has new
        // texels; the default only clears the pending flags.
        virtual void UpdateGpuTexture();
        IGpuTexture* GetOutputTexture(int type) const;
        bool HasUpdatePending() const;

        void SetEmissiveEnvironment(const Geo::GeoGuid& environment) { m_Environment = environment; }
        const Geo::GeoGuid& GetEmissiveEnvironment() const { return m_Environment; }
        // The albedo colours (the fourth float of each stays the table's
        // emission scale) and the emission of the albedo entries, as many
        // as both hold; on the command thread.
        void SetAlbedoData(const SystemAlbedoData& data);
        const std::vector<Albedo>& GetAlbedo() const { return m_Albedo; }
        // -1: every update; n > 0: n more updates; 0: none.
        void SetUpdateCounter(int counter) { m_UpdateCounter.store(counter); }
        int GetUpdateCounter() const { return m_UpdateCounter.load(); }
        int GetSolveCount() const { return m_SolveCount.load(); }
        // Whether the last solve saw the kit's current inputs.
        bool IsLightingBufferStatic() const { return !m_InputsChanged.load(); }
        void MarkInputsChanged() { m_InputsChanged.store(true); }
        const std::vector<uint8_t>& GetLastOutput() const { return m_OwnOutput; }

        // The system's input points with the light they received in the
        // last solve (zero before any); read after the kit's FlushCommands.
        struct LitPoint
        {
            float position[3];
            float normal[3];
            float colour[3];
        };
        int GetInputPointCount() const { return int(m_Points.size()); }
        // On the command thread, where the solves run.
        InputLightingBuffer* CopyInputLightingBuffer() const;
        // The points with the light of a copy; points the copy lacks stay dark.
        void GetLitPoints(const InputLightingBuffer& buffer, std::vector<LitPoint>& out) const;

        // On a worker thread, during an update.
        void Solve(const std::vector<InputLight>& lights, const EmissiveEnvironment& environment,
                   const UpdateManagerWorkerProperties& properties);

    protected:
        BaseSystem() = default;
        // Reads the core and workspace; false when Create would give null.
        bool Initialise(const RadSystemCore* core, const InputWorkspace* workspace);
        // After every solve, on the worker thread.
        virtual void OnOutputUpdated() {}
        void SetOutputTexture(int type, IGpuTexture* texture);
        // Clears and answers the flag.
        bool TakeUpdatePending(int type);

        IGpuTexture* m_OutputTextures[kOutputTextureTypeCount] = {};
        std::atomic<bool> m_UpdatePending[kOutputTextureTypeCount] = {};

    private:
        Geo::GeoGuid m_Id{};
        Geo::GeoGuid m_Environment = Geo::GeoGuid::Invalid();
        int m_OutputWidth = 0;
        int m_OutputHeight = 0;
        std::vector<SamplePoint> m_Points;
        std::vector<Albedo> m_Albedo;
        // Linear rgb per albedo entry, added to the texel as it is.
        std::vector<float> m_Emission;
        // Three floats per point, written by the solve.
        std::vector<float> m_PointLight;
        uint8_t* m_Output = nullptr;
        int m_OutputPitch = 0;
        uint8_t* m_DirectionalOutput = nullptr;
        int m_DirectionalPitch = 0;
        std::vector<uint8_t> m_OwnOutput;
        std::atomic<int> m_UpdateCounter{-1};
        std::atomic<int> m_SolveCount{0};
        std::atomic<bool> m_InputsChanged{true};

        friend class MultithreadCpuUpdateManager;
    };

    class BaseProbeSet
    {
    public:
        // Null for a core without a probe count, a count unlike the
        // positions', an SH order value other than 4 (L1) or no output for
        // a probe.
        static BaseProbeSet* Create(const RadProbeSetCore* core, bool useVisibility, const float* positionsXYZW,
                                    int positionCount, int shOrder, float* output);
        void Release() { delete this; }

        const Geo::GeoGuid& GetId() const { return m_Id; }
        int GetProbeCount() const { return int(m_Positions.size() / 4); }
        void SetEmissiveEnvironment(const Geo::GeoGuid& environment) { m_Environment = environment; }
        const Geo::GeoGuid& GetEmissiveEnvironment() const { return m_Environment; }
        void SetUpdateCounter(int counter) { m_UpdateCounter.store(counter); }
        int GetUpdateCounter() const { return m_UpdateCounter.load(); }
        // Whether a solve wrote the output since the last call.
        bool GetAndClearUpdated() { return m_Updated.exchange(false); }

        void Solve(const std::vector<InputLight>& lights, const EmissiveEnvironment& environment,
                   const UpdateManagerWorkerProperties& properties);

    private:
        BaseProbeSet() = default;
        Geo::GeoGuid m_Id{};
        Geo::GeoGuid m_Environment = Geo::GeoGuid::Invalid();
        std::vector<float> m_Positions;
        float* m_Output = nullptr;
        std::atomic<int> m_UpdateCounter{-1};
        std::atomic<bool> m_Updated{false};
    };

    class BaseCubeMap
    {
    public:
        // Null without a core. With an allocator and a face size above 0 the
        // cube map gets its output texture (none when the allocator has
        // none to give).
        static BaseCubeMap* Create(const RadCubeMapCore* core, IGpuTextureAllocator* allocator = nullptr);
        void Release() { delete this; }
        const Geo::GeoGuid& GetId() const { return m_Id; }
        // Owned; null without one.
        IGpuTexture* GetGpuTexture() const { return m_Texture; }
        // Hands the texture to the caller, who releases it.
        IGpuTexture* TakeGpuTexture()
        {
            IGpuTexture* texture = m_Texture;
            m_Texture = nullptr;
            return texture;
        }
        int GetFaceSize() const { return m_FaceSize; }
        int GetEnvironmentResolution() const { return m_EnvironmentResolution; }
        void SetEmissiveEnvironment(const Geo::GeoGuid& environment) { m_Environment = environment; }
        void SetUpdateCounter(int counter) { m_UpdateCounter.store(counter); }
        int GetUpdateCounter() const { return m_UpdateCounter.load(); }

    private:
        BaseCubeMap() = default;
        ~BaseCubeMap();
        Geo::GeoGuid m_Id{};
        IGpuTexture* m_Texture = nullptr;
        int m_FaceSize = 0;
        int m_EnvironmentResolution = 0;
        Geo::GeoGuid m_Environment = Geo::GeoGuid::Invalid();
        std::atomic<int> m_UpdateCounter{-1};
    };
}
