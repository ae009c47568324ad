#pragma once
// The built-in values a real device's calls write, taken from the device
// itself: each step runs on the device directly, then on the client device
// in front of it with and without its render thread, and after each step
// every vector and matrix shaders read must be as the device left them.
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/BuiltinShaderParamsNames.h"
#include "Runtime/GfxDevice/threaded/testing/RenderThreadInFront.h"
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace builtintable
{
    // One call of the kind a frame makes on the current device, by name.
    struct Step
    {
        const char* name;
        std::function<void(GfxDevice&)> run;
    };

    // What shaders read now: the current device's values.
    inline BuiltinShaderParamValues Current()
    {
        const BuiltinShaderParamValues* values = GetCurrentBuiltinShaderParamValues();
        return values != nullptr ? *values : BuiltinShaderParamValues();
    }

    // The names of the vectors and matrices that differ between a and b.
    inline std::string Differing(const BuiltinShaderParamValues& a, const BuiltinShaderParamValues& b)
    {
        std::string names;
        for (int i = 0; i < kShaderVecCount; ++i)
        {
            const BuiltinShaderVectorParam param = BuiltinShaderVectorParam(i);
            if (std::memcmp(&a.GetVectorParam(param), &b.GetVectorParam(param), sizeof(Vector4f)) != 0)
                names += std::string(names.empty() ? "" : " ") + GetBuiltinVectorParamName(i);
        }
        for (int i = 0; i < kShaderMatCount; ++i)
        {
            const BuiltinShaderMatrixParam param = BuiltinShaderMatrixParam(i);
            if (std::memcmp(&a.GetMatrixParam(param), &b.GetMatrixParam(param), sizeof(Matrix4x4f)) != 0)
                names += std::string(names.empty() ? "" : " ") + GetBuiltinMatrixParamName(i);
        }
        return names;
    }

    struct Comparison
    {
        // Steps that wrote a value on the device directly, from its values
        // before the first.
        int writingSteps = 0;
        // "<client> after <step>: <names>" for each step a client left
        // otherwise; empty when both clients are the device.
        std::vector<std::string> missed;
    };

    // The steps on real (current), then on each client made in front of it.
    // Each run starts from the values real has now, an upright projection
    // and what restart puts back (settings the steps change).
    inline Comparison Compare(GfxDevice& real, const std::vector<Step>& steps, const std::function<void()>& restart)
    {
        // A frame's calls on the device first, counting those that write:
        // its values are then no longer those a table starts with, which a
        // client made without the device's values would hold too.
        Comparison result;
        restart();
        for (const Step& step : steps)
        {
            const BuiltinShaderParamValues before = Current();
            step.run(real);
            result.writingSteps += Differing(before, Current()).empty() ? 0 : 1;
        }
        const BuiltinShaderParamValues start = Current();
        const auto startRun = [&](GfxDevice& device) {
            restart();
            device.SetInvertProjectionMatrix(false);
            device.GetBuiltinParamValues() = start;
        };
        startRun(real);
        std::vector<BuiltinShaderParamValues> direct;
        for (const Step& step : steps)
        {
            step.run(real);
            direct.push_back(Current());
        }
        for (bool threaded : {true, false})
        {
            const std::string kind = threaded ? "threaded client" : "client without a thread";
            startRun(real);
            RenderThreadInFront client(real, threaded);
            // What shaders read must be the client's.
            if (client.Get() == nullptr || client.Get()->IsThreaded() != threaded ||
                GetCurrentBuiltinShaderParamValues() != &client.Get()->GetBuiltinParamValues())
            {
                result.missed.push_back(kind + ": not made, or not what shaders read");
                continue;
            }
            // The client starts from the device's values by itself, as the
            // player makes it: nothing is copied into it here.
            const std::string made = Differing(start, Current());
            if (!made.empty())
                result.missed.push_back(kind + " as made: " + made);
            for (size_t i = 0; i < steps.size(); ++i)
            {
                steps[i].run(*client.Get());
                const std::string names = Differing(direct[i], Current());
                if (!names.empty())
                    result.missed.push_back(kind + " after " + steps[i].name + ": " + names);
            }
            client.Get()->FinishRendering();
        }
        return result;
    }
}
