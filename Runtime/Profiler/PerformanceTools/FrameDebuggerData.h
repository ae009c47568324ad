#pragma once
// The frame debugger's record: the events of the frame being drawn, the
// captured state of the selected event, the snapshot of the last finished
// frame and what the host chose to see. One global instance, main thread.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/FrameDebuggerEventType.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace FrameDebugger
{
    struct FrameDebuggerEvent
    {
        std::string name;
        int32_t type = 0;
        int32_t componentInstanceID = 0;
    };

    // Each name once; the mask has bit n for every stage n that uses it,
    // the value is the first one recorded.
    struct ShaderProperties
    {
        struct Texture
        {
            Prismal::FastPropertyName name;
            uint32_t stages;
            TextureID value;
            Prismal::FastPropertyName textureName;
        };
        struct Float
        {
            Prismal::FastPropertyName name;
            uint32_t stages;
            float value;
        };
        struct Vector
        {
            Prismal::FastPropertyName name;
            uint32_t stages;
            Vector4f value;
        };
        struct Matrix
        {
            Prismal::FastPropertyName name;
            uint32_t stages;
            Matrix4x4f value;
        };

        std::vector<Texture> textures;
        std::vector<Float> floats;
        std::vector<Vector> vectors;
        std::vector<Matrix> matrices;

        void Clear();
        void AddFloat(Prismal::FastPropertyName name, int stage, float value);
        void AddVector(Prismal::FastPropertyName name, int stage, const Vector4f& value);
        void AddMatrix(Prismal::FastPropertyName name, int stage, const Matrix4x4f& value);
        // The texture's object name, or "<none>" without one, is looked up on append.
        void AddTexture(Prismal::FastPropertyName name, int stage, TextureID value);
    };

    struct FrameDebuggerEventData
    {
        std::string renderTargetName;
        ShaderProperties shaderProperties;
        std::string shaderName;
        int32_t eventIndex = -1;
        int32_t vertexCount = 0, indexCount = 0;
        int32_t shaderInstanceID = 0, shaderPassIndex = 0;
        ShaderKeywordSet shaderKeywords;
        int32_t componentInstanceID = 0, meshInstanceID = 0, meshSubset = 0;
        int32_t rtWidth = 0, rtHeight = 0, rtFormat = 0, rtDim = 2, rtFace = 0, rtCount = 0;
        bool rtHasDepthTexture = false;
        GfxBlendState blendState;
        GfxRasterState rasterState;
        GfxDepthState depthState;

        FrameDebuggerEventData() { Reset(); }
        // All zero but the event index (-1) and the dimension (2); the
        // render-target name stays.
        void Reset();
        // Names of the set keywords, lowest first, one space apart.
        std::string ShaderKeywordsToString() const;
    };

    struct RenderTargetDisplayInfo
    {
        enum { kMaxColorTargets = 8 };
        int32_t renderTextureInstanceID = 0;
        TextureID colorTextures[kMaxColorTargets];
        bool colorSRGB[kMaxColorTargets] = {};
        TextureID depthTexture;
        int32_t dimension = 2;
        int32_t format = 0;
        int32_t face = -1;
    };

    struct DisplayOptions
    {
        int32_t renderTargetIndex = 0;  // -1 shows the depth target
        Vector4f channels = Vector4f(1, 1, 1, 1);
        float blackLevel = 0;
        float whiteLevel = 1;
    };

    struct FrameDebuggerData
    {
        std::vector<FrameDebuggerEvent> events;
        FrameDebuggerEventData eventData;
        std::vector<std::string> profilerEventStack;
        int32_t currentEventCount = 0;
        int32_t finalEventCount = 0;
        // Events numbered 1..limit run; the selected one has index limit - 1.
        int32_t drawCallLimit = -1;
        std::vector<FrameDebuggerEvent> finishedEvents;
        FrameDebuggerEventData finishedEventData;
        uint32_t frameEventsHash = 0;
        int32_t pendingComponentInstanceID = 0;
        RenderTargetDisplayInfo renderTarget;
        DisplayOptions display;
        bool enabled = false;
        bool selectLast = false;
        bool inGameRendering = false;
        uint32_t lastSentHash = 0;
        int32_t lastSentEventIndex = -1;
        int32_t hostGuid = -1;

        static FrameDebuggerData& Get();
    };

    enum { kEmptyFrameHash = 0x1337 };
    // The hash of a frame's event list (kEmptyFrameHash for none).
    uint32_t HashFrameEvents(const std::vector<FrameDebuggerEvent>& events);
}
