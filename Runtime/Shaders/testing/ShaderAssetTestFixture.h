#pragma once
// Shader assets on a recording device: shaders made from text, an optional
// error shader registered as the built-in one, and clean-up in the order the
// shared error run-time shader needs (its users first, then it, then its
// asset). Capability switches tests flip are restored.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/testing/ShaderAssetBuilder.h"
#include "Runtime/Shaders/testing/ShaderAssetReading.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>
#include <vector>

namespace shadertest
{
    // A vertex and a fragment program from blob entries 0 and 1 (see
    // ProgramEntries): what a pass needs to run.
    inline const char* Programs()
    {
        return "Program \"vp\" { SubProgram { GpuProgramIndex 0 } } Program \"fp\" { SubProgram { GpuProgramIndex 1 } }";
    }

    // Two OpenGL core programs: no device here creates them, none complains.
    inline std::vector<std::vector<uint8_t> > ProgramEntries()
    {
        std::vector<std::vector<uint8_t> > entries;
        for (const char* code : {"vertex", "fragment"})
        {
            GpuProgramEntryBuilder entry;
            entry.programType = kShaderGpuProgramGLCore32;
            entry.code = code;
            entries.push_back(entry.Build());
        }
        return entries;
    }

    inline std::string PassWith(const std::string& body)
    {
        return "Pass { " + body + " " + Programs() + " }";
    }

    inline std::string ShaderText(const std::string& name, const std::string& body)
    {
        return "Shader \"" + name + "\" { " + body + " }";
    }

    struct ShaderAssetFixture : TestFixtureBase
    {
        explicit ShaderAssetFixture(GfxDeviceRenderer renderer = kGfxRendererNull)
            : device(renderer), scope(&device), savedCaps(GetGraphicsCaps())
        {
        }

        ~ShaderAssetFixture() override
        {
            DestroyShadersNow();
            GetGraphicsCaps() = savedCaps;
        }

        void DestroyShadersNow()
        {
            for (auto it = registered.rbegin(); it != registered.rend(); ++it)
                if (ScriptMapper* mapper = GetScriptMapperPtr())
                    mapper->GetShaders().Remove(PPtr<Shader>(*it));
            registered.clear();
            for (auto it = shaders.rbegin(); it != shaders.rend(); ++it)
                DestroySingleObject(*it);
            shaders.clear();
            if (errorShader != nullptr)
            {
                Shader::DeleteDefaultPrismalShader();
                GetBuiltinResourceManager().RegisterResource(Shader::kClassID, "Internal-ErrorShader.shader", 0);
                DestroySingleObject(errorShader);
                errorShader = nullptr;
            }
        }

        // A shader made by code, empty: its first parse of no text prints a
        // console line, kept out of the tests.
        Shader* MakeEmpty()
        {
            logtest::LogCapture quiet;
            Shader* shader = NewTestObject<Shader>(false);
            shaders.push_back(shader);
            return shader;
        }

        // A shader read from its stored form with the text and the two
        // program entries (or those given), then awakened as a load does,
        // or left waiting for its parse.
        Shader* Make(const std::string& text, bool awaken = true,
                     const std::vector<std::vector<uint8_t> >& entries = ProgramEntries())
        {
            Shader* shader = MakeEmpty();
            ReadShaderAsset(*shader, text, entries, awaken);
            return shader;
        }

        // Registers a shader under a name, parsed or not.
        Shader* Register(Shader* shader, const std::string& name)
        {
            GetScriptMapper().AddBuiltinShader(name, PPtr<Shader>(shader));
            registered.push_back(shader);
            return shader;
        }

        // The built-in error shader: one pass that always runs.
        void InstallErrorShader()
        {
            errorShader = Make(ShaderText("Hidden/InternalErrorShader", "SubShader { " + PassWith("") + " }"));
            shaders.pop_back();
            GetBuiltinResourceManager().RegisterResource(Shader::kClassID, "Internal-ErrorShader.shader", errorShader->GetInstanceID());
            Shader::LoadDefaultShaders();
        }

        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
        GraphicsCaps savedCaps;
        std::vector<Shader*> shaders;
        std::vector<Shader*> registered;
        Shader* errorShader = nullptr;
    };
}
