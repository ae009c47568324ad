/*
 * Checks that each listed rendering area registers the expected number of internal calls. Every
 * export function is run under a recording that collects the names it registers, and these are
 * then checked for count, null functions, form and duplicates. The set of names is shared by all
 * areas, so a clash between two of them is found as well.
 */
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/Backend/InternalCallRecording.h"

#include <UnitTest++/UnitTest++.h>

#include <set>
#include <string>
#include <vector>

using scriptframetest::ScriptFrameFixture;

SUITE(RenderingRegistration)
{
    TEST_FIXTURE(ScriptFrameFixture, EveryRenderingArea_RegistersItsCountOfDistinctNames)
    {
        struct Area
        {
            const char* name;
            // The exported function is called directly through this pointer, so an area can be
            // tested apart from the others.
            void (*exportFunction)();
            int calls;
        };
        // Adding or removing an internal call in an area means changing its number here. A count
        // of 0, as for FlareLayer, still requires that the export function exists and registers
        // nothing.
        const Area areas[] = {
            {"Graphics", ExportGraphicsBindings, 391},
            {"GUIElement", ExportGUIElementBindings, 25},
            {"ReflectionProbe", ExportReflectionProbeBindings, 45},
            {"RenderingClasses", ExportRenderingClassesBindings, 4},
            {"LOD", ExportLODBindings, 17},
            {"CullingGroup", ExportCullingGroupBindings, 16},
            {"Gradient", ExportGradientBindings, 8},
            {"Gizmo", ExportGizmoBindings, 14},
            {"FlareLayer", ExportFlareLayerBindings, 0},
            {"LightProbe", ExportLightProbeBindings, 2},
            {"RenderingCommandBuffer", ExportRenderingCommandBufferBindings, 25},
            {"Shader", ExportShaderBindings, 64},
            {"SortingLayer", ExportSortingLayerBindings, 6},
            {"SphericalHarmonicsL2", ExportSphericalHarmonicsL2Bindings, 3},
            {"SubstanceUtility", ExportSubstanceUtilityBindings, 45},
            {"Sprites", ExportSpritesBindings, 29},
            {"Texture", ExportTextureBindings, 112},
            {"NorvoEngineCamera", ExportNorvoEngineCameraBindings, 110},
            {"NorvoEngineComputeShader", ExportNorvoEngineComputeShaderBindings, 16},
            {"NorvoEngineDisplay", ExportNorvoEngineDisplayBindings, 7},
            {"NorvoEngineLight", ExportNorvoEngineLightBindings, 47},
            {"BillboardRenderer", ExportBillboardRendererBindings, 16},
            {"WindZone", ExportWindZoneBindings, 12},
            {"DynamicGI", ExportDynamicGIBindings, 10},
            {"GIDebugVisualisation", ExportGIDebugVisualisationBindings, 10},
        };
        // Declared outside the loop on purpose: made anew for each area, it would miss a name
        // registered by two different areas.
        std::set<std::string> seen;
        for (const Area& area : areas)
        {
            // Must exist before the export function runs, and is made anew on each pass so that
            // the counts of two areas do not add up.
            InternalCallRecording recording;
            area.exportFunction();
            // Reported by hand so that the message names the area, which a plain CHECK_EQUAL of
            // two numbers would not. The loop goes on, so one run shows every area that differs.
            if (int(recording.names.size()) != area.calls)
                UnitTest::CurrentTest::Results()->OnTestFailure(
                    UnitTest::TestDetails(*UnitTest::CurrentTest::Details(), __LINE__),
                    (std::string(area.name) + " registers " + std::to_string(recording.names.size()) + " calls, expected " +
                     std::to_string(area.calls)).c_str());
            CHECK_EQUAL(0, recording.nullFunctions);
            for (const std::string& name : recording.names)
            {
                CHECK(name.find("::") != std::string::npos);
                // Insert answers false when the name is already present, and the failure then
                // prints that name.
                if (!seen.insert(name).second)
                    UnitTest::CurrentTest::Results()->OnTestFailure(UnitTest::TestDetails(*UnitTest::CurrentTest::Details(), __LINE__),
                                                                    (name + " is registered twice").c_str());
            }
        }
    }
}
