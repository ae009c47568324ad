/*
 * Links the frame debugger to its host over the player connection. Commands arrive in
 * HandleDataFromEditor, which reads them field by field and changes the debugger's settings;
 * PlayerLoop polls the connection, then renders and presents a frame. FrameRenderingDoneOnPlayer
 * sends results back, a changed event list first and the selected event's data on a later call,
 * both built from the finished frame's snapshot. The writers append raw values without field tags,
 * so the order and width of the writes are the wire format, and the host has to read them in step.
 */
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerRemote.h"

#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebugger.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerData.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace FrameDebugger
{
    // When set, this receives the outgoing bodies in place of the player connection, so messages
    // can be observed without a network.
    constinit HookSlot<MessageSender> gFrameDebuggerSenderHook;
    // When set, its answer alone decides whether a peer is connected.
    constinit HookSlot<PeerCheck> gFrameDebuggerPeerCheckHook;

    namespace
    {
        // Native little-endian values, no padding; strings carry a u32 length.
        class PayloadWriter
        {
        public:
            explicit PayloadWriter(std::vector<uint8_t>& out) : m_Out(out) {}
            template<typename T>
            void Write(const T& value)
            {
                // The width on the wire is that of T, so callers cast where a field's type differs
                // from its wire type: a bool goes out as a uint8_t, a size as a uint32_t. T has to
                // be a plain value without pointers or padding.
                const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
                m_Out.insert(m_Out.end(), bytes, bytes + sizeof(T));
            }
            void WriteString(const std::string& text)
            {
                Write(uint32_t(text.size()));
                m_Out.insert(m_Out.end(), text.begin(), text.end());
            }
            void WriteVector(const Vector4f& v)
            {
                Write(v.x);
                Write(v.y);
                Write(v.z);
                Write(v.w);
            }

        private:
            std::vector<uint8_t>& m_Out;
        };

        // Never reads past the body: missing bytes read as zeros, and the
        // shortfall is reported once.
        class PayloadReader
        {
        public:
            // A null pointer counts as an empty body, so every read yields zero.
            PayloadReader(const void* data, unsigned size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(data != nullptr ? size : 0) {}
            template<typename T>
            T Read()
            {
                T value{};
                // The position never exceeds the size, so the subtraction cannot wrap. With a
                // 6-byte body the first uint32_t is read, the second finds 2 bytes left and yields
                // 0, and the position jumps to 6 so that later fields are zero too instead of
                // being read from the leftover bytes.
                if (sizeof(T) > m_Size - m_Position)
                {
                    if (!m_Reported)
                        ErrorString("Frame Debugger message is shorter than its command: out of bounds read");
                    m_Reported = true;
                    m_Position = m_Size;
                    return value;
                }
                std::memcpy(&value, m_Data + m_Position, sizeof(T));
                m_Position += sizeof(T);
                return value;
            }
            Vector4f ReadVector()
            {
                // Read into locals because the order in which function arguments are evaluated is
                // unspecified; reading inside the constructor call could swap components.
                const float x = Read<float>(), y = Read<float>(), z = Read<float>(), w = Read<float>();
                return Vector4f(x, y, z, w);
            }

        private:
            const uint8_t* m_Data;
            size_t m_Size;
            size_t m_Position = 0;
            bool m_Reported = false;
        };

        void Send(unsigned guid, const std::vector<uint8_t>& body)
        {
            // The hook comes first even when a connection exists. With neither, the message is
            // dropped.
            if (const MessageSender send = gFrameDebuggerSenderHook.Get())
            {
                send(guid, body);
                return;
            }
            if (PlayerConnection::IsInitialized())
                PlayerConnection::Get().SendMessage(guid, GeneralConnection::kFrameDebuggerPlayerToHostMessage, body.data(), unsigned(body.size()));
        }

        bool HasConnectedPeer()
        {
            if (const PeerCheck hasPeer = gFrameDebuggerPeerCheckHook.Get())
                return hasPeer();
            return PlayerConnection::IsInitialized() && PlayerConnection::Get().HasConnections();
        }

        // A host may send what the player refuses over and over: a line
        // about it at most once a minute.
        void LogRefused(unsigned guid, LogType type, const std::string& line)
        {
            // The rate limit is the connection's; without one the line goes straight to the log by
            // its severity.
            if (PlayerConnection::IsInitialized())
                PlayerConnection::Get().LogAboutHost(guid, GeneralConnection::kRefusedRequestLine, type, line);
            else if (type == LogType_Error)
                ErrorString(line);
            else
                WarningString(line);
        }

        void SendUnsupported(uint32_t version, const char* reason, unsigned guid)
        {
            std::vector<uint8_t> body;
            WriteUnsupported(version, reason, body);
            Send(guid, body);
        }

        void WriteShaderProperties(PayloadWriter& writer, const ShaderProperties& props)
        {
            // All four counts come before the first entry, and the lists then follow in the order
            // of their counts.
            writer.Write(uint32_t(props.floats.size()));
            writer.Write(uint32_t(props.vectors.size()));
            writer.Write(uint32_t(props.matrices.size()));
            writer.Write(uint32_t(props.textures.size()));
            for (const ShaderProperties::Float& p : props.floats)
            {
                writer.WriteString(p.name.GetName());
                writer.Write(p.stages);
                writer.Write(p.value);
            }
            for (const ShaderProperties::Vector& p : props.vectors)
            {
                writer.WriteString(p.name.GetName());
                writer.Write(p.stages);
                writer.WriteVector(p.value);
            }
            for (const ShaderProperties::Matrix& p : props.matrices)
            {
                writer.WriteString(p.name.GetName());
                writer.Write(p.stages);
                for (float value : p.value.m_Data)
                    writer.Write(value);
            }
            for (const ShaderProperties::Texture& p : props.textures)
            {
                writer.WriteString(p.name.GetName());
                writer.Write(p.stages);
                // A texture travels as the object name recorded with the event; its ID means
                // nothing outside this process.
                writer.WriteString(p.textureName.GetName());
            }
        }

        void WriteMesh(PayloadWriter& writer, int meshInstanceID)
        {
            // The ID is resolved now, not when the event was recorded, so a mesh destroyed in
            // between is sent as "<NotAvailable>".
            Object* object = meshInstanceID != 0 ? InstanceIDToObject(meshInstanceID) : nullptr;
            Mesh* mesh = dynamic_cast<Mesh*>(object);
            writer.WriteString(mesh != nullptr ? mesh->GetName() : "<NotAvailable>");
            uint32_t indexTotal = 0;
            if (mesh != nullptr)
                for (uint32_t s = 0; s < mesh->GetSubMeshCount(); ++s)
                    indexTotal += mesh->GetSubMesh(s).indexCount;
            // A vertex count of 0 ends the mesh part. It stands for a missing mesh, for one
            // without vertices or indices and for one whose data scripts may not read.
            if (mesh == nullptr || mesh->GetVertexCount() == 0 || indexTotal == 0 || !mesh->CanAccessFromScript())
            {
                writer.Write(uint32_t(0));
                return;
            }
            const uint32_t vertexCount = mesh->GetVertexCount();
            writer.Write(vertexCount);
            const ChannelInfo& position = mesh->GetVertexData().GetChannel(kShaderChannelVertex);
            if (position.format == kChannelFormatFloat && position.dimension >= 3)
            {
                std::vector<Vector3f> positions(vertexCount);
                mesh->ExtractVertexArray(positions.data());
                for (const Vector3f& p : positions)
                {
                    writer.Write(p.x);
                    writer.Write(p.y);
                    writer.Write(p.z);
                }
            }
            // The submesh count tells the reader how many index blocks follow; each block starts
            // with its own length because submeshes differ in size.
            writer.Write(mesh->GetSubMeshCount());
            for (uint32_t s = 0; s < mesh->GetSubMeshCount(); ++s)
            {
                dynamic_array<uint32_t> indices;
                mesh->GetIndices(indices, s);
                writer.Write(uint32_t(indices.size()));
                writer.Write(int32_t(mesh->GetSubMesh(s).topology));
                for (uint32_t index : indices)
                    writer.Write(uint16_t(index));
            }
        }
    }

    // A command of this version, of exactly the size its fields take.
    bool IsCommandPayload(const void* data, unsigned size)
    {
        uint32_t words[2] = {};
        if (data == nullptr || size < sizeof(words))
            return false;
        std::memcpy(words, data, sizeof(words));
        // Indexed by command: two header words, then nothing for 0 and 1, a 4-byte limit for 2,
        // and for 3 an index, four channels and two levels, 36 bytes in all. A command 2 of 16
        // bytes is refused. A new case in HandleDataFromEditor needs its size here.
        const unsigned kCommandSizes[] = {8, 8, 12, 8 + 4 + 16 + 4 + 4};
        // The range test has to precede the table access: command 4 would read past the four
        // entries.
        return words[0] == kVersion && words[1] < sizeof(kCommandSizes) / sizeof(kCommandSizes[0]) &&
               size == kCommandSizes[words[1]];
    }

    // A command that changed something earns its host's slot.
    void NoteTookEffect()
    {
        if (PlayerConnection::IsInitialized())
            PlayerConnection::Get().NoteMessageTookEffect();
    }

    // The limit and the display serve the host the debugger reports to: from
    // any other they take effect but earn nothing.
    bool IsFromItsHost(unsigned guid)
    {
        return FrameDebuggerData::Get().hostGuid == int(guid);
    }

    bool SameDisplayOptions(const DisplayOptions& a, const DisplayOptions& b)
    {
        return a.renderTargetIndex == b.renderTargetIndex && a.channels == b.channels && a.blackLevel == b.blackLevel &&
               a.whiteLevel == b.whiteLevel;
    }

    void InitializeRemote()
    {
        // Registers nothing when the connection is not up yet, and does not try again later.
        if (PlayerConnection::IsInitialized())
            PlayerConnection::Get().RegisterMessageHandler(GeneralConnection::kFrameDebuggerHostToPlayerMessage,
                                                           HandleDataFromEditor, IsCommandPayload);
    }

    void CleanupRemote()
    {
        if (PlayerConnection::IsInitialized())
            PlayerConnection::Get().UnregisterMessageHandler(GeneralConnection::kFrameDebuggerHostToPlayerMessage, HandleDataFromEditor);
    }

    void WriteUnsupported(uint32_t version, const char* reason, std::vector<uint8_t>& out)
    {
        // On a mismatch the caller passes the host's own version, so this header can differ from
        // that of the other messages, which carry kVersion.
        PayloadWriter writer(out);
        writer.Write(version);
        writer.Write(uint32_t(kMessageUnsupported));
        writer.WriteString(reason);
    }

    void WriteFrameEvents(const FrameDebuggerData& data, uint32_t hash, std::vector<uint8_t>& out)
    {
        PayloadWriter writer(out);
        writer.Write(uint32_t(kVersion));
        writer.Write(uint32_t(kMessageFrameEvents));
        writer.Write(int32_t(hash));
        writer.Write(data.drawCallLimit);
        writer.Write(data.finalEventCount);
        // This count, not finalEventCount, says how many name and type pairs follow.
        writer.Write(uint32_t(data.finishedEvents.size()));
        for (const FrameDebuggerEvent& event : data.finishedEvents)
        {
            writer.WriteString(event.name);
            writer.Write(event.type);
        }
    }

    void WriteFrameEventData(const FrameDebuggerData& data, std::vector<uint8_t>& out)
    {
        // Reads the finished snapshot, not eventData, which belongs to the frame being drawn.
        const FrameDebuggerEventData& e = data.finishedEventData;
        PayloadWriter writer(out);
        writer.Write(uint32_t(kVersion));
        writer.Write(uint32_t(kMessageFrameEventData));
        writer.WriteString(e.renderTargetName);
        writer.WriteString(e.shaderName);
        writer.Write(e.eventIndex);
        writer.Write(e.vertexCount);
        writer.Write(e.indexCount);
        writer.Write(e.shaderPassIndex);
        writer.Write(uint32_t(16));
        for (int i = 0; i < ShaderKeywordSet::kWordCount; ++i)
            writer.Write(e.shaderKeywords.GetWord(i));
        writer.Write(e.meshSubset);
        writer.Write(e.rtWidth);
        writer.Write(e.rtHeight);
        writer.Write(e.rtFormat);
        writer.Write(e.rtDim);
        writer.Write(e.rtFace);
        writer.Write(e.rtCount);
        writer.Write(uint8_t(e.rtHasDepthTexture ? 1 : 0));
        writer.Write(e.blendState.renderTargetWriteMask);
        writer.Write(e.blendState.srcBlend);
        writer.Write(e.blendState.dstBlend);
        writer.Write(e.blendState.srcBlendAlpha);
        writer.Write(e.blendState.dstBlendAlpha);
        writer.Write(e.blendState.blendOp);
        writer.Write(e.blendState.blendOpAlpha);
        writer.Write(uint8_t(e.blendState.alphaToMask ? 1 : 0));
        writer.Write(int32_t(e.rasterState.cullMode));
        writer.Write(e.rasterState.depthBias);
        writer.Write(e.rasterState.slopeScaledDepthBias);
        writer.Write(uint8_t(e.depthState.depthWrite ? 1 : 0));
        writer.Write(e.depthState.depthFunc);
        WriteShaderProperties(writer, e.shaderProperties);
        WriteMesh(writer, e.meshInstanceID);
    }

    void FrameRenderingDoneOnPlayer(FrameDebuggerData& data)
    {
        // At most one message goes out per call. Suppose the limit is 5 and the hash is new: the
        // first frame sends the list, the next one with the same hash sends the data of event 4
        // and remembers 4, and further frames send nothing until the hash or the limit changes.
        // While the hash changes every frame, only lists are sent.
        if (data.frameEventsHash != data.lastSentHash)
        {
            data.lastSentHash = data.frameEventsHash;
            printf_console("Sending Frame Debugger frame events to Editor\n");
            std::vector<uint8_t> body;
            WriteFrameEvents(data, data.frameEventsHash, body);
            Send(unsigned(data.hostGuid), body);
        }
        else if (data.drawCallLimit - 1 != data.lastSentEventIndex)
        {
            printf_console("Sending Frame Debugger frame event data to Editor\n");
            std::vector<uint8_t> body;
            WriteFrameEventData(data, body);
            Send(unsigned(data.hostGuid), body);
            data.lastSentEventIndex = data.drawCallLimit - 1;
        }
    }

    void HandleDataFromEditor(const void* data, unsigned size, unsigned guid)
    {
        PayloadReader reader(data, size);
        // The version is read before anything else, because the meaning of the remaining bytes
        // depends on it.
        const uint32_t version = reader.Read<uint32_t>();
        if (version != kVersion)
        {
            const std::string reason =
                Format("Incompatible Frame Debugger versions - player version was %d, editor version was %d", int(kVersion), int(version));
            SendUnsupported(version, reason.c_str(), guid);
            LogRefused(guid, LogType_Warning, reason);
            return;
        }
        const uint32_t command = reader.Read<uint32_t>();
        switch (command)
        {
            case 0:
                if (IsSupported())
                {
                    printf_console("Enabling Frame Debugger\n");
                    // Taking it from another host moves where it reports, no
                    // more: hosts taking it in turn would each earn a slot.
                    if (!IsLocalEnabled())
                        NoteTookEffect();
                    // Comes after the test above, which would otherwise find the debugger already
                    // enabled.
                    SetEnabled(true, int(guid));
                }
                else
                {
                    const char* reason = "Requires multithreaded rendering to be enabled.";
                    SendUnsupported(version, reason, guid);
                    LogRefused(guid, LogType_Error, Format("Failed to enable Frame Debugger: %s", reason));
                }
                break;
            case 1:
                printf_console("Disabling Frame Debugger\n");
                // Tested before SetEnabled changes the state it looks at. Another host may also
                // switch the debugger off, but only the one it reports to gets credit.
                if (IsLocalEnabled() && IsFromItsHost(guid))
                    NoteTookEffect();
                SetEnabled(false, -1);
                break;
            case 2:
                if (IsLocalEnabled())
                {
                    const int32_t limit = reader.Read<int32_t>();
                    printf_console("Changing Frame Debugger Draw Call Limit to %d\n", limit);
                    // Compared before the new limit is stored. Sending 5 when it is already 5
                    // earns no slot.
                    const bool changes = limit != GetDrawCallLimit();
                    SetDrawCallLimit(limit);
                    if (changes && IsFromItsHost(guid))
                        NoteTookEffect();
                }
                break;
            case 3:
                if (IsLocalEnabled())
                {
                    const int32_t index = reader.Read<int32_t>();
                    const Vector4f channels = reader.ReadVector();
                    const float black = reader.Read<float>();
                    const float white = reader.Read<float>();
                    printf_console("Setting Frame Debugger Render Target display options\n");
                    const DisplayOptions before = FrameDebuggerData::Get().display;
                    SetRenderTargetDisplayOptions(index, channels, black, white);
                    // Compares what was stored before and after, not the message, so a request
                    // that leaves the options as they were earns nothing.
                    if (!SameDisplayOptions(before, FrameDebuggerData::Get().display) && IsFromItsHost(guid))
                        NoteTookEffect();
                }
                break;
            default:
                break;
        }
    }

    void PlayerLoop()
    {
        // Polled first so that a new limit or display choice already applies to the frame rendered
        // below.
        PlayerConnection::Poll();
        // With no peer left nobody could switch the debugger off, and the game would stay frozen;
        // disabling it here hands the following frames back to the normal loop.
        if (!HasConnectedPeer())
        {
            ErrorString("Lost connection with editor, disabling Frame Debugger.");
            SetEnabled(false, -1);
            return;
        }
        PlayerRender(false);
        PlayerSendFrameComplete();
        if (IsGfxDevice())
        {
            GfxDevice& device = *GetGfxDevice();
            device.EndFrame();
            PresentAfterDraw(device.GetPresentMode());
        }
        // Intermediate renderers serve one frame; left in the scene, they would be drawn again
        // next time round.
        if (Norvo::RendererScene* scene = Norvo::GetRendererScenePtr())
            scene->ClearIntermediateRenderers();
    }
}
