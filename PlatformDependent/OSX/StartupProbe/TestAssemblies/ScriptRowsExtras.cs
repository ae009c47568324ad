using System;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.Rendering;
using NorvoEngine.Sprites;
using NorvoEngine.VR;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // The rows a game calls now and then: the VR settings and tracking on
    // a machine without a headset, the microphone without a capture device,
    // lighting probes' harmonics, lights found and given command buffers,
    // the deferred shaders' settings, shader variants to warm up, points on
    // an interface's rectangles, a sliced sprite's borders, and the editor
    // calls a game's code keeps that a player does nothing with.
    public static class ExtraRows
    {
        static readonly MadeObjects s_Made = new MadeObjects();

        public static string Clear() { return s_Made.Clear(); }

        static T Keep<T>(T made) where T : Object { return s_Made.Keep(made); }

        public static string Devices()
        {
            RowTable t = new RowTable();
            t.Expect("VRSettings.enabled without a device", VRSettings.enabled, false);
            t.Expect("loadedDevice", VRSettings.loadedDevice, VRDeviceType.None);
            // Nothing is loaded, whatever a script asks.
            VRSettings.loadedDevice = VRDeviceType.Split;
            VRSettings.enabled = true;
            t.Expect("VRSettings set without a run time", VRSettings.enabled + "," + VRSettings.loadedDevice, "False,None");
            bool deviceView = VRSettings.showDeviceView;
            VRSettings.showDeviceView = !deviceView;
            VRSettings.showDeviceView = deviceView;
            float scale = VRSettings.renderScale;
            t.Expect("renderScale", scale > 0, true);
            VRSettings.renderScale = 0.5f;
            VRSettings.renderScale = scale;
            t.Expect("VRDevice.isPresent", VRDevice.isPresent, false);
            t.Expect("VRDevice.family and model", VRDevice.family + "/" + VRDevice.model, "none/");
            t.Expect("VRDevice.GetNativePtr", VRDevice.GetNativePtr(), IntPtr.Zero);
            t.Expect("InputTracking without a headset", Text.Of(InputTracking.GetLocalPosition(VRNode.Head)) + Text.Of(InputTracking.GetLocalRotation(VRNode.Head)),
                     "(0.000,0.000,0.000)(0.000,0.000,0.000,1.000)");
            InputTracking.Recenter();

            t.Expect("Microphone.devices without a capture device", Microphone.devices.Length, 0);
            t.Expect("IsRecording and GetPosition", Microphone.IsRecording(null) + "," + Microphone.GetPosition(null), "False,0");
            int minFrequency, maxFrequency;
            Microphone.GetDeviceCaps(null, out minFrequency, out maxFrequency);
            t.Expect("GetDeviceCaps of no device", minFrequency + "," + maxFrequency, "0,0");
            t.Expect("Start without a device", Microphone.Start(null, false, 1, 44100), null);
            Microphone.End(null);
            return t.Result();
        }

        public static string Lighting()
        {
            RowTable t = new RowTable();
            SphericalHarmonicsL2 probe = new SphericalHarmonicsL2();
            probe.AddAmbientLight(Color.white);
            t.Expect("AddAmbientLight fills the constant term only", probe[0, 0] > 0 && probe[0, 1] == 0 && probe[2, 8] == 0, true);
            probe.AddDirectionalLight(Vector3.up, Color.red, 1);
            t.Expect("AddDirectionalLight adds a red direction", probe[0, 1] != 0 && probe[1, 1] == 0, true);
            probe.Clear();
            t.Expect("Clear", probe[0, 0] + probe[0, 1], 0.0f);

            GameObject lamp = Keep(new GameObject("RowsLamp"));
            lamp.layer = 29;
            Light light = lamp.AddComponent<Light>();
            light.type = LightType.Point;
            Light[] found = Light.GetLights(LightType.Point, 29);
            t.Expect("GetLights of a type on a layer", Array.IndexOf(found, light) >= 0, true);
            t.Expect("GetLights of another type", Array.IndexOf(Light.GetLights(LightType.Spot, 29), light), -1);
            CommandBuffer before = new CommandBuffer();
            before.name = "RowsBeforeShadows";
            light.AddCommandBuffer(LightEvent.BeforeShadowMap, before);
            light.AddCommandBuffer(LightEvent.AfterShadowMap, new CommandBuffer());
            t.Expect("AddCommandBuffer and GetCommandBuffers", light.GetCommandBuffers(LightEvent.BeforeShadowMap)[0].name + ":" + light.commandBufferCount,
                     "RowsBeforeShadows:2");
            light.RemoveCommandBuffer(LightEvent.BeforeShadowMap, before);
            t.Expect("RemoveCommandBuffer", light.GetCommandBuffers(LightEvent.BeforeShadowMap).Length, 0);
            light.RemoveCommandBuffers(LightEvent.AfterShadowMap);
            t.Expect("RemoveCommandBuffers", light.commandBufferCount, 0);

            BuiltinShaderMode mode = GraphicsSettings.GetShaderMode(BuiltinShaderType.DeferredReflections);
            GraphicsSettings.SetShaderMode(BuiltinShaderType.DeferredReflections, BuiltinShaderMode.Disabled);
            t.Expect("SetShaderMode and GetShaderMode", GraphicsSettings.GetShaderMode(BuiltinShaderType.DeferredReflections), BuiltinShaderMode.Disabled);
            GraphicsSettings.SetShaderMode(BuiltinShaderType.DeferredReflections, mode);
            Shader lit = Shader.Find("Sample/Lit");
            Shader custom = GraphicsSettings.GetCustomShader(BuiltinShaderType.DeferredShading);
            GraphicsSettings.SetCustomShader(BuiltinShaderType.DeferredShading, lit);
            t.Expect("SetCustomShader and GetCustomShader", GraphicsSettings.GetCustomShader(BuiltinShaderType.DeferredShading) == lit, true);
            GraphicsSettings.SetCustomShader(BuiltinShaderType.DeferredShading, custom);

            ShaderVariantCollection variants = Keep(new ShaderVariantCollection());
            ShaderVariantCollection.ShaderVariant plain = new ShaderVariantCollection.ShaderVariant(lit, PassType.ForwardBase);
            t.Expect("Add a variant", variants.Add(plain), true);
            t.Expect("Add it again", variants.Add(plain), false);
            t.Expect("Contains, shaderCount and variantCount", variants.Contains(plain) + ":" + variants.shaderCount + ":" + variants.variantCount, "True:1:1");
            t.Expect("Remove", variants.Remove(plain) + ":" + variants.variantCount, "True:0");
            variants.Add(plain);
            variants.WarmUp();
            t.Expect("WarmUp", variants.isWarmedUp, true);
            variants.Clear();
            t.Expect("Clear", variants.shaderCount, 0);
            return t.Result();
        }

        public static string InterfaceAndSprites()
        {
            RowTable t = new RowTable();
            GameObject hud = Keep(new GameObject("RowsHud"));
            hud.AddComponent<RectTransform>();
            Canvas canvas = hud.AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            GameObject panel = new GameObject("RowsPanel");
            RectTransform rect = panel.AddComponent<RectTransform>();
            rect.SetParent(hud.transform, false);
            rect.anchorMin = Vector2.zero;
            rect.anchorMax = Vector2.zero;
            rect.pivot = Vector2.zero;
            rect.anchoredPosition = new Vector2(10, 10);
            rect.sizeDelta = new Vector2(100, 50);
            t.Expect("RectangleContainsScreenPoint inside", RectTransformUtility.RectangleContainsScreenPoint(rect, new Vector2(50, 30)), true);
            t.Expect("RectangleContainsScreenPoint outside", RectTransformUtility.RectangleContainsScreenPoint(rect, new Vector2(150, 30), null), false);
            t.Expect("PixelAdjustPoint of a whole pixel", RectTransformUtility.PixelAdjustPoint(new Vector2(10, 10), rect, canvas), new Vector2(10, 10));
            Rect adjusted = RectTransformUtility.PixelAdjustRect(rect, canvas);
            t.Expect("PixelAdjustRect", Text.Of(adjusted.width) + "x" + Text.Of(adjusted.height), "100.000x50.000");

            Texture2D sheet = Keep(new Texture2D(32, 32));
            Sprite sliced = Keep(Sprite.Create(sheet, new Rect(0, 0, 32, 32), Vector2.zero, 100, 0, SpriteMeshType.FullRect, new Vector4(4, 6, 8, 10)));
            t.Expect("DataUtility.GetInnerUV", DataUtility.GetInnerUV(sliced), new Vector4(4 / 32f, 6 / 32f, 24 / 32f, 22 / 32f));
            t.Expect("DataUtility.GetOuterUV", DataUtility.GetOuterUV(sliced), new Vector4(0, 0, 1, 1));
            t.Expect("DataUtility.GetPadding", DataUtility.GetPadding(sliced), Vector4.zero);
            t.Expect("DataUtility.GetMinSize", DataUtility.GetMinSize(sliced), new Vector2(12, 16));
            return t.Result();
        }

        // A flag of cloth on a skinned quad: its colliders, coefficients and
        // solver settings, and the vertices it simulates.
        public static string Cloths()
        {
            RowTable t = new RowTable();
            GameObject flag = Keep(new GameObject("RowsFlag"));
            flag.transform.position = new Vector3(9500, 0, 0);
            SkinnedMeshRenderer skin = flag.AddComponent<SkinnedMeshRenderer>();
            Mesh quad = Keep(new Mesh());
            quad.vertices = new Vector3[] {Vector3.zero, Vector3.up, new Vector3(1, 1, 0), Vector3.right};
            quad.triangles = new int[] {0, 1, 2, 2, 3, 0};
            quad.RecalculateNormals();
            skin.sharedMesh = quad;
            Cloth cloth = flag.AddComponent<Cloth>();
            t.Expect("vertices and normals of the cloth", cloth.vertices.Length + "," + cloth.normals.Length, "4,4");
            ClothSkinningCoefficient[] coefficients = cloth.coefficients;
            t.Expect("coefficients, one a vertex", coefficients.Length, 4);
            coefficients[0].maxDistance = 0;
            coefficients[1].maxDistance = 0;
            cloth.coefficients = coefficients;
            t.Expect("coefficients set", Text.Of(cloth.coefficients[0].maxDistance), "0.000");
            GameObject pole = Keep(new GameObject("RowsPole"));
            CapsuleCollider capsule = pole.AddComponent<CapsuleCollider>();
            SphereCollider knob = pole.AddComponent<SphereCollider>();
            cloth.capsuleColliders = new CapsuleCollider[] {capsule};
            cloth.sphereColliders = new ClothSphereColliderPair[] {new ClothSphereColliderPair(knob)};
            t.Expect("capsuleColliders and sphereColliders", cloth.capsuleColliders[0] == capsule && cloth.sphereColliders[0].first == knob, true);
            // Self collision is not simulated; the two float settings are
            // switches.
            cloth.selfCollision = true;
            t.Expect("selfCollision", cloth.selfCollision, false);
            cloth.useContinuousCollision = 0.5f;
            cloth.useVirtualParticles = 1;
            t.Expect("useContinuousCollision and useVirtualParticles", Text.Of(cloth.useContinuousCollision) + "," + Text.Of(cloth.useVirtualParticles),
                     "1.000,1.000");
            cloth.solverFrequency = 240;
            t.Expect("solverFrequency", cloth.solverFrequency, 240u);
            return t.Result();
        }

        public static string EditorCallsAndRenderers()
        {
            RowTable t = new RowTable();
            // The realtime lighting's debug views belong to the editor.
            NorvoEngineInternal.GIDebugVisualisation.ResetRuntimeInputTextures();
            NorvoEngineInternal.GIDebugVisualisation.PlayCycleMode();
            NorvoEngineInternal.GIDebugVisualisation.PauseCycleMode();
            NorvoEngineInternal.GIDebugVisualisation.StopCycleMode();
            NorvoEngineInternal.GIDebugVisualisation.CycleSkipInstances(1);
            NorvoEngineInternal.GIDebugVisualisation.CycleSkipSystems(1);
            NorvoEngineInternal.GIDebugVisualisation.texType = NorvoEngineInternal.GITextureType.Albedo;
            t.Expect("GIDebugVisualisation", NorvoEngineInternal.GIDebugVisualisation.cycleMode + "," +
                                                  NorvoEngineInternal.GIDebugVisualisation.pauseCycleMode + "," +
                                                  NorvoEngineInternal.GIDebugVisualisation.texType,
                     "False,False,Albedo");
            GameObject holder = Keep(new GameObject("RowsUndo"));
            GameObject parent = Keep(new GameObject("RowsUndoParent"));
            RuntimeUndo.RecordObject(holder, "move");
            RuntimeUndo.RecordObjects(new Object[] {holder, parent}, "move both");
            RuntimeUndo.SetTransformParent(holder.transform, parent.transform, "parent");
            t.Expect("RuntimeUndo.SetTransformParent leaves the parent", holder.transform.parent, null);

            Tree tree = holder.AddComponent<Tree>();
            t.Expect("a tree without data", tree.data == null && !tree.hasSpeedTreeWind, true);
            tree.data = null;

            ParticleSystemRenderer sparks = Keep(new GameObject("RowsSparkRenderer")).AddComponent<ParticleSystemRenderer>();
            Mesh shape = Keep(new Mesh());
            sparks.mesh = shape;
            t.Expect("ParticleSystemRenderer.mesh", sparks.mesh == shape, true);
            sparks.pivot = new Vector3(0, 0.5f, 0);
            t.Expect("ParticleSystemRenderer.pivot", sparks.pivot, new Vector3(0, 0.5f, 0));
            return t.Result();
        }
    }
}
