using System;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.Rendering;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // The world rows a game's levels call: terrains made in code with their
    // heights, trees, paint and grass; particle systems emitted, read and
    // written by script; the walkable ground's queries; culling groups a
    // camera sorts; and the humanoid tables, the profiler, gizmos, the
    // realtime lighting's settings and a ping.
    public static class WorldRows
    {
        static readonly MadeObjects s_Made = new MadeObjects();
        static CullingGroup s_Group;
        static readonly List<string> s_GroupEvents = new List<string>();

        public static string Clear()
        {
            if (s_Group != null)
                s_Group.Dispose();
            s_Group = null;
            s_GroupEvents.Clear();
            s_Made.Clear();
            return "ok";
        }

        static T Keep<T>(T made) where T : Object
        {
            return s_Made.Keep(made);
        }

        // A 33 x 33 heightmap over 100 x 20 x 100 that rises evenly along x.
        static TerrainData Slope()
        {
            TerrainData data = Keep(new TerrainData());
            data.heightmapResolution = 33;
            data.size = new Vector3(100, 20, 100);
            float[,] heights = new float[33, 33];
            for (int y = 0; y < 33; ++y)
                for (int x = 0; x < 33; ++x)
                    heights[y, x] = x / 32f;
            data.SetHeights(0, 0, heights);
            return data;
        }

        public static string Terrains()
        {
            RowTable t = new RowTable();
            TerrainData data = Slope();
            t.Expect("heightmapWidth and heightmapHeight", data.heightmapWidth + "x" + data.heightmapHeight, "33x33");
            t.Expect("heightmapScale", data.heightmapScale, new Vector3(100 / 32f, 20, 100 / 32f));
            t.Near("GetHeight", data.GetHeight(16, 0), 10, 0.01f);
            t.Near("GetInterpolatedHeight", data.GetInterpolatedHeight(0.25f, 0.5f), 5, 0.01f);
            float[,] some = data.GetHeights(0, 0, 2, 1);
            t.Expect("GetHeights", some.GetLength(0) + "x" + some.GetLength(1) + ":" + Text.Of(some[0, 1] * 32), "1x2:1.000");
            t.Near("GetSteepness", data.GetSteepness(0.5f, 0.5f), Mathf.Atan(0.2f) * Mathf.Rad2Deg, 0.1f);
            Vector3 normal = data.GetInterpolatedNormal(0.5f, 0.5f);
            t.Expect("GetInterpolatedNormal leans against the rise", normal.x < -0.1f && normal.y > 0.9f, true);

            GameObject holder = Keep(Terrain.CreateTerrainGameObject(data));
            holder.transform.position = new Vector3(5000, 0, 0);
            Terrain terrain = holder.GetComponent<Terrain>();
            TerrainCollider ground = holder.GetComponent<TerrainCollider>();
            t.Expect("CreateTerrainGameObject", terrain.terrainData == data && ground != null && ground.terrainData == data, true);
            ground.terrainData = null;
            terrain.terrainData = null;
            t.Expect("terrainData taken away", terrain.terrainData == null && ground.terrainData == null, true);
            terrain.terrainData = data;
            ground.terrainData = data;
            t.Near("SampleHeight", terrain.SampleHeight(new Vector3(5025, 0, 50)), 5, 0.05f);
            t.Expect("activeTerrain and activeTerrains", Terrain.activeTerrain != null && Array.IndexOf(Terrain.activeTerrains, terrain) >= 0, true);
            float[,] flat = new float[1, 1];
            data.SetHeightsDelayLOD(0, 0, flat);
            terrain.ApplyDelayedHeightmapModification();
            t.Expect("SetHeightsDelayLOD", Text.Of(data.GetHeight(0, 0)), "0.000");

            GameObject tree = Keep(GameObject.CreatePrimitive(PrimitiveType.Cube));
            TreePrototype prototype = new TreePrototype();
            prototype.prefab = tree;
            data.treePrototypes = new TreePrototype[] {prototype};
            data.RefreshPrototypes();
            TreeInstance placed = new TreeInstance();
            placed.position = new Vector3(0.5f, 0, 0.5f);
            placed.widthScale = 1;
            placed.heightScale = 1;
            placed.color = Color.white;
            placed.lightmapColor = Color.white;
            terrain.AddTreeInstance(placed);
            t.Expect("AddTreeInstance", data.treeInstanceCount + ":" + data.treeInstances.Length, "1:1");
            TreeInstance stored = data.GetTreeInstance(0);
            stored.widthScale = 2;
            data.SetTreeInstance(0, stored);
            t.Expect("SetTreeInstance", Text.Of(data.GetTreeInstance(0).widthScale), "2.000");
            stored.position.x += 0.1f;
            t.Throws("SetTreeInstance moving the tree", delegate { data.SetTreeInstance(0, stored); }, typeof(ArgumentException),
                     "Cannot change the tree position.");
            data.treeInstances = new TreeInstance[0];
            t.Expect("treeInstances set", data.treeInstanceCount, 0);

            SplatPrototype rock = new SplatPrototype();
            rock.texture = Keep(new Texture2D(4, 4));
            SplatPrototype grass = new SplatPrototype();
            grass.texture = Keep(new Texture2D(4, 4));
            data.alphamapResolution = 16;
            data.splatPrototypes = new SplatPrototype[] {rock, grass};
            t.Expect("splatPrototypes and alphamapLayers", data.splatPrototypes.Length + ":" + data.alphamapLayers, "2:2");
            float[,,] paint = new float[2, 2, 2];
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    paint[y, x, 1] = 1;
            data.SetAlphamaps(0, 0, paint);
            float[,,] read = data.GetAlphamaps(0, 0, 2, 2);
            t.Expect("SetAlphamaps and GetAlphamaps", Text.Of(read[1, 1, 0]) + "," + Text.Of(read[1, 1, 1]), "0.000,1.000");

            DetailPrototype tuft = new DetailPrototype();
            tuft.prototypeTexture = Keep(new Texture2D(4, 4));
            data.detailPrototypes = new DetailPrototype[] {tuft};
            data.SetDetailResolution(32, 8);
            data.SetDetailLayer(0, 0, 0, new int[,] {{3, 3}, {3, 3}});
            t.Expect("SetDetailLayer and GetDetailLayer", data.GetDetailLayer(0, 0, 2, 2, 0)[1, 1], 3);
            t.Expect("detailPrototypes", data.detailPrototypes.Length + ":" + (data.detailPrototypes[0].prototypeTexture == tuft.prototypeTexture), "1:True");
            t.Expect("GetSupportedLayers", data.GetSupportedLayers(0, 0, 32, 32), new int[] {0});

            terrain.lightmapIndex = 3;
            terrain.realtimeLightmapIndex = 4;
            t.Expect("lightmapIndex and realtimeLightmapIndex", terrain.lightmapIndex + "," + terrain.realtimeLightmapIndex, "3,4");
            terrain.lightmapScaleOffset = new Vector4(0.5f, 0.5f, 0, 0.5f);
            terrain.realtimeLightmapScaleOffset = new Vector4(1, 1, 0.25f, 0);
            t.Expect("lightmapScaleOffset", terrain.lightmapScaleOffset, new Vector4(0.5f, 0.5f, 0, 0.5f));
            t.Expect("realtimeLightmapScaleOffset", terrain.realtimeLightmapScaleOffset, new Vector4(1, 1, 0.25f, 0));
            terrain.legacySpecular = Color.red;
            t.Expect("legacySpecular", terrain.legacySpecular, Color.red);
            Material template = Keep(new Material(Shader.Find("Sample/Lit")));
            terrain.materialTemplate = template;
            t.Expect("materialTemplate", terrain.materialTemplate == template, true);
            List<ReflectionProbeBlendInfo> probes = new List<ReflectionProbeBlendInfo>();
            terrain.GetClosestReflectionProbes(probes);
            t.Expect("GetClosestReflectionProbes far from any probe", probes.Count, 0);
            DynamicGI.UpdateMaterials(terrain);
            return t.Result();
        }

        public static string Particles()
        {
            RowTable t = new RowTable();
            GameObject holder = Keep(new GameObject("RowsSparks"));
            holder.transform.position = new Vector3(6000, 0, 0);
            ParticleSystem sparks = holder.AddComponent<ParticleSystem>();
            sparks.Stop();
            sparks.Clear();
            sparks.startLifetime = 5;
            sparks.startSpeed = 0;
            sparks.Emit(3);
            t.Expect("Emit(count)", sparks.particleCount, 3);
            sparks.Emit(new Vector3(1, 2, 3), Vector3.up, 0.5f, 4, new Color32(255, 0, 0, 255));
            ParticleSystem.Particle[] particles = new ParticleSystem.Particle[10];
            int count = sparks.GetParticles(particles);
            t.Expect("GetParticles", count, 4);
            ParticleSystem.Particle last = particles[3];
            t.Expect("the old Emit's particle", Text.Of(last.position) + ":" + Text.Of(last.startSize) + ":" + last.startColor.r,
                     "(1.000,2.000,3.000):0.500:255");
            for (int i = 0; i < count; ++i)
                particles[i].position = new Vector3(i, 0, 0);
            sparks.SetParticles(particles, 2);
            count = sparks.GetParticles(particles);
            t.Expect("SetParticles keeps the count given", count + ":" + Text.Of(particles[1].position), "2:(1.000,0.000,0.000)");
            sparks.Clear();
            t.Expect("Clear", sparks.particleCount, 0);
            sparks.emissionRate = 10;
            sparks.Simulate(1, true, true);
            t.Expect("Simulate emits over the time given", sparks.particleCount >= 9 && sparks.particleCount <= 11, true);
            t.Expect("Simulate leaves it paused", sparks.isPaused + "," + Text.Of(sparks.time), "True,1.000");
            sparks.Stop();
            sparks.Clear();
            t.Expect("IsAlive after Clear", sparks.IsAlive(), false);
            return t.Result();
        }

        // The modules' slots a game fills by script: collision planes (six,
        // an index outside them clamped to the nearest), bursts (four at
        // most), sub-emitters by kind and slot, and a particle's size and
        // colour as its modules make them at its age.
        public static string ParticleModules()
        {
            RowTable t = new RowTable();
            GameObject holder = Keep(new GameObject("RowsModules"));
            holder.transform.position = new Vector3(6100, 0, 0);
            ParticleSystem system = holder.AddComponent<ParticleSystem>();
            system.Stop();
            system.Clear();

            ParticleSystem.CollisionModule collision = system.collision;
            Transform floor = Keep(new GameObject("RowsPlaneFloor")).transform;
            Transform wall = Keep(new GameObject("RowsPlaneWall")).transform;
            t.Expect("maxPlaneCount", collision.maxPlaneCount, 6);
            collision.SetPlane(0, floor);
            collision.SetPlane(9, wall);
            t.Expect("GetPlane of the slots set", collision.GetPlane(0) == floor && collision.GetPlane(5) == wall, true);
            t.Expect("GetPlane of a slot not set", collision.GetPlane(1), null);
            t.Expect("GetPlane below the slots", collision.GetPlane(-1) == floor, true);

            ParticleSystem.EmissionModule emission = system.emission;
            emission.SetBursts(new ParticleSystem.Burst[] {new ParticleSystem.Burst(0.5f, 3), new ParticleSystem.Burst(1, 2, 5)});
            ParticleSystem.Burst[] bursts = new ParticleSystem.Burst[4];
            int count = emission.GetBursts(bursts);
            t.Expect("GetBursts", count + ":" + emission.burstCount + ":" + bursts[0].time + "/" + bursts[0].minCount + "-" + bursts[0].maxCount
                         + ":" + bursts[1].time + "/" + bursts[1].minCount + "-" + bursts[1].maxCount,
                     "2:2:0.5/3-3:1/2-5");
            emission.SetBursts(new ParticleSystem.Burst[6]);
            t.Expect("SetBursts past the four slots", emission.burstCount, 4);
            t.Expect("GetBursts into a shorter array", emission.GetBursts(new ParticleSystem.Burst[1]), 1);

            ParticleSystem born = Keep(new GameObject("RowsBorn")).AddComponent<ParticleSystem>();
            ParticleSystem hit = Keep(new GameObject("RowsHit")).AddComponent<ParticleSystem>();
            ParticleSystem died = Keep(new GameObject("RowsDied")).AddComponent<ParticleSystem>();
            ParticleSystem.SubEmittersModule subEmitters = system.subEmitters;
            subEmitters.birth0 = born;
            subEmitters.collision1 = hit;
            subEmitters.death0 = died;
            t.Expect("sub-emitters by kind and slot",
                     (subEmitters.birth0 == born) + "," + (subEmitters.birth1 == null) + "," + (subEmitters.collision1 == hit) + ","
                         + (subEmitters.collision0 == null) + "," + (subEmitters.death0 == died),
                     "True,True,True,True,True");

            system.startLifetime = 4;
            system.Emit(Vector3.zero, Vector3.zero, 0.5f, 4, new Color32(255, 255, 255, 255));
            ParticleSystem.Particle[] particles = new ParticleSystem.Particle[1];
            system.GetParticles(particles);
            ParticleSystem.Particle born0 = particles[0];
            t.Expect("GetCurrentSize without a size module", born0.GetCurrentSize(system), 0.5f);
            t.Expect("GetCurrentColor without a colour module", born0.GetCurrentColor(system), new Color32(255, 255, 255, 255));
            // At age 0: twice the curve's 0.25, and the gradient's red.
            ParticleSystem.SizeOverLifetimeModule size = system.sizeOverLifetime;
            size.enabled = true;
            size.size = new ParticleSystem.MinMaxCurve(2, AnimationCurve.Linear(0, 0.25f, 1, 1));
            t.Near("GetCurrentSize over its lifetime", born0.GetCurrentSize(system), 0.25f, 1e-4f);
            Gradient gradient = new Gradient();
            gradient.SetKeys(new GradientColorKey[] {new GradientColorKey(Color.red, 0), new GradientColorKey(Color.blue, 1)},
                             new GradientAlphaKey[] {new GradientAlphaKey(1, 0), new GradientAlphaKey(1, 1)});
            ParticleSystem.ColorOverLifetimeModule colour = system.colorOverLifetime;
            colour.enabled = true;
            colour.color = new ParticleSystem.MinMaxGradient(gradient);
            t.Expect("GetCurrentColor over its lifetime", born0.GetCurrentColor(system), new Color32(255, 0, 0, 255));
            system.Clear();
            return t.Result();
        }

        // The game's walkable ground runs from (1, 1) to (6, 6) round a hole
        // from (2.5, 2.5) to (4.5, 4.5).
        public static string NavigationQueries()
        {
            RowTable t = new RowTable();
            NavMeshHit hit;
            t.Expect("SamplePosition above the ground", NavMesh.SamplePosition(new Vector3(1.5f, 2, 1.5f), out hit, 3, NavMesh.AllAreas), true);
            t.Expect("the sampled point", Math.Abs(hit.position.x - 1.5f) < 0.01f && Math.Abs(hit.position.z - 1.5f) < 0.01f && Math.Abs(hit.position.y) < 0.3f, true);
            t.Expect("SamplePosition in the hole too far from its edge", NavMesh.SamplePosition(new Vector3(3.5f, 0, 3.5f), out hit, 0.5f, NavMesh.AllAreas),
                     false);
            t.Expect("Raycast along open ground", NavMesh.Raycast(new Vector3(1.5f, 0, 1.5f), new Vector3(5.5f, 0, 1.5f), out hit, NavMesh.AllAreas), false);
            t.Expect("Raycast into the hole", NavMesh.Raycast(new Vector3(1.5f, 0, 3.5f), new Vector3(5.5f, 0, 3.5f), out hit, NavMesh.AllAreas), true);
            t.Near("the hole's edge", hit.position.x, 2.5f, 0.35f);
            t.Expect("FindClosestEdge", NavMesh.FindClosestEdge(new Vector3(1.5f, 0, 3.5f), out hit, NavMesh.AllAreas), true);
            t.Near("the closest edge's distance", hit.distance, 0.5f, 0.35f);
            t.Expect("GetAreaFromName", NavMesh.GetAreaFromName("Walkable") + "," + NavMesh.GetAreaFromName("Jump") + "," + NavMesh.GetAreaFromName("None such"),
                     "0,2,-1");
            float cost = NavMesh.GetAreaCost(3);
            NavMesh.SetAreaCost(3, 5);
            t.Expect("SetAreaCost and GetAreaCost", NavMesh.GetAreaCost(3), 5.0f);
            NavMesh.SetAreaCost(3, cost);
#pragma warning disable 618
            t.Expect("GetNavMeshLayerFromName", NavMesh.GetNavMeshLayerFromName("Jump"), 2);
            NavMesh.SetLayerCost(3, 7);
            t.Expect("SetLayerCost and GetLayerCost", NavMesh.GetLayerCost(3), 7.0f);
            NavMesh.SetLayerCost(3, cost);
#pragma warning restore 618

            GameObject block = Keep(new GameObject("RowsObstacle"));
            NavMeshObstacle obstacle = block.AddComponent<NavMeshObstacle>();
            obstacle.shape = NavMeshObstacleShape.Capsule;
            obstacle.radius = 0.75f;
            obstacle.height = 3;
            t.Expect("radius and height", Text.Of(obstacle.radius) + "," + Text.Of(obstacle.height), "0.750,3.000");
            obstacle.shape = NavMeshObstacleShape.Box;
            obstacle.size = new Vector3(2, 1, 4);
            t.Expect("size", obstacle.size, new Vector3(2, 1, 4));
            return t.Result();
        }

        // Four spheres: before the camera near it, before it further off,
        // behind it, and before it beyond the last distance (which counts
        // as out of sight). The batch player renders no camera by itself:
        // the camera is rendered by script, and its cull sorts the group.
        public static string CullingGroups()
        {
            GameObject eye = Keep(new GameObject("RowsCullingCamera"));
            eye.transform.position = new Vector3(7000, 0, 0);
            Camera camera = eye.AddComponent<Camera>();
            camera.farClipPlane = 500;
            camera.depth = -50;
            s_Group = new CullingGroup();
            s_Group.targetCamera = camera;
            s_Group.SetBoundingSpheres(new BoundingSphere[] {new BoundingSphere(new Vector3(7000, 0, 5), 1), new BoundingSphere(new Vector3(7000, 0, 40), 1),
                                                              new BoundingSphere(new Vector3(7000, 0, -20), 1),
                                                              new BoundingSphere(new Vector3(7000, 0, 100), 1)});
            s_Group.SetBoundingSphereCount(4);
            s_Group.SetBoundingDistances(new float[] {10, 50});
            s_Group.SetDistanceReferencePoint(eye.transform);
            s_Group.onStateChanged = delegate(CullingGroupEvent e) {
                if (e.hasBecomeVisible)
                    s_GroupEvents.Add(e.index + ":visible");
            };
            camera.enabled = false;
            camera.Render();

            RowTable t = new RowTable();
            t.Expect("targetCamera", s_Group.targetCamera != null && s_Group.targetCamera.name == "RowsCullingCamera", true);
            t.Expect("IsVisible", s_Group.IsVisible(0) + "," + s_Group.IsVisible(1) + "," + s_Group.IsVisible(2) + "," + s_Group.IsVisible(3),
                     "True,True,False,False");
            t.Expect("GetDistance", s_Group.GetDistance(0) + "," + s_Group.GetDistance(1) + "," + s_Group.GetDistance(2) + "," + s_Group.GetDistance(3),
                     "0,1,1,2");
            int[] found = new int[4];
            t.Expect("QueryIndices of the visible", s_Group.QueryIndices(true, found, 0) + ":" + found[0] + found[1], "2:01");
            t.Expect("QueryIndices of a distance band", s_Group.QueryIndices(1, found, 0) + ":" + found[0] + found[1], "2:12");
            s_GroupEvents.Sort();
            t.Expect("onStateChanged", string.Join(" ", s_GroupEvents.ToArray()), "0:visible 1:visible");
            return t.Result();
        }

        // A group the script forgets without Dispose: only the collector
        // finds it, made here so that no frame of the later call holds it.
        public static string LeaveAGroupUndisposed()
        {
            CullingGroup forgotten = new CullingGroup();
            forgotten.SetBoundingSphereCount(0);
            return "made";
        }

        // The collector's finaliser reports the group; the next frame frees it.
        public static string CollectGarbage()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            return "collected";
        }

        public static string Tables()
        {
            RowTable t = new RowTable();
            t.Expect("HumanTrait counts", HumanTrait.MuscleCount + "," + HumanTrait.BoneCount + "," + HumanTrait.RequiredBoneCount, "92,54,15");
            t.Expect("MuscleName and BoneName", HumanTrait.MuscleName.Length + "," + HumanTrait.BoneName[0], "92,Hips");
            int spine = Array.IndexOf(HumanTrait.BoneName, "Spine");
            t.Expect("RequiredBone", HumanTrait.RequiredBone(0) + "," + HumanTrait.RequiredBone(spine), "True,True");
            t.Expect("GetParentBone of the spine", HumanTrait.GetParentBone(spine), 0);
            int muscle = HumanTrait.MuscleFromBone(spine, 0);
            t.Expect("MuscleFromBone and BoneFromMuscle", muscle >= 0 && HumanTrait.BoneFromMuscle(muscle) == spine, true);
            t.Expect("a muscle's default range", HumanTrait.GetMuscleDefaultMin(muscle) < 0 && HumanTrait.GetMuscleDefaultMax(muscle) > 0, true);

            Profiler.BeginSample("RowsSample");
            Profiler.EndSample();
            string logFile = Profiler.logFile;
            Profiler.logFile = "";
            t.Expect("Profiler.logFile", Profiler.logFile, "");
            Profiler.logFile = logFile;
            t.Expect("usedHeapSize and GetTotalUnusedReservedMemory",
                     Profiler.usedHeapSize > 0 && Profiler.GetTotalUnusedReservedMemory() <= Profiler.GetTotalReservedMemory(), true);
            Texture2D sized = Keep(new Texture2D(8, 8));
            t.Expect("GetRuntimeMemorySize", Profiler.GetRuntimeMemorySize(sized) > 0, true);
            Profiler.AddFramesFromFile("no such profile");

            // The player draws no gizmos; its colour and matrix read fixed.
            Gizmos.color = Color.red;
            Gizmos.matrix = Matrix4x4.TRS(Vector3.one, Quaternion.identity, Vector3.one);
            Gizmos.DrawLine(Vector3.zero, Vector3.one);
            Gizmos.DrawSphere(Vector3.zero, 1);
            Gizmos.DrawWireSphere(Vector3.zero, 1);
            Gizmos.DrawCube(Vector3.zero, Vector3.one);
            Gizmos.DrawWireCube(Vector3.zero, Vector3.one);
            Gizmos.DrawMesh(null, Vector3.zero, Quaternion.identity, Vector3.one);
            Gizmos.DrawWireMesh(null, Vector3.zero, Quaternion.identity);
            Gizmos.DrawIcon(Vector3.zero, "none");
            Gizmos.DrawGUITexture(new Rect(0, 0, 1, 1), null);
            Gizmos.DrawFrustum(Vector3.zero, 60, 10, 1, 1);
            t.Expect("Gizmos.color and matrix", Text.Of(Gizmos.color) + ":" + (Gizmos.matrix == Matrix4x4.identity), "(1.000,1.000,1.000,1.000):True");

            float indirect = DynamicGI.indirectScale;
            DynamicGI.indirectScale = 2;
            t.Expect("DynamicGI.indirectScale", DynamicGI.indirectScale, 2.0f);
            DynamicGI.indirectScale = indirect;
            float threshold = DynamicGI.updateThreshold;
            DynamicGI.updateThreshold = 0.5f;
            t.Expect("DynamicGI.updateThreshold", DynamicGI.updateThreshold, 0.5f);
            DynamicGI.updateThreshold = threshold;
            bool synchronous = DynamicGI.synchronousMode;
            DynamicGI.synchronousMode = !synchronous;
            t.Expect("DynamicGI.synchronousMode", DynamicGI.synchronousMode, !synchronous);
            DynamicGI.synchronousMode = synchronous;
            GameObject glow = Keep(GameObject.CreatePrimitive(PrimitiveType.Cube));
            DynamicGI.SetEmissive(glow.GetComponent<Renderer>(), Color.white);
            DynamicGI.UpdateMaterials(glow.GetComponent<Renderer>());
            DynamicGI.UpdateEnvironment();

            Ping ping = new Ping("127.0.0.1");
            t.Expect("Ping.ip", ping.ip, "127.0.0.1");
            t.Expect("Ping.time before or after its answer", ping.time >= -1, true);
            // An answered ping is done: the time is read first, so an answer
            // that lands between the two reads still agrees.
            int time = ping.time;
            bool done = ping.isDone;
            ping.DestroyPing();
            t.Expect("an answered ping is done", time < 0 || done, true);
            return t.Result();
        }
    }
}
