using System;
using System.Collections;
using System.Collections.Generic;
using NorvoEngine;

// The cube's script for the check of a quit after a level's clean-up
// (scripts/check-player-cleanup-quit.sh), with the cube's stored fields. It
// logs what the preferences hold under CLEANUP_KEY, then, unless
// CLEANUP_READ_ONLY is set, does what a town game does at each reload:
// builds CLEANUP_OBJECTS buildings (each with a mesh, a material and
// script records of its own), cleans up once while they stand as a level's
// load ends, destroys them, and ends with Resources.UnloadUnusedAssets and a
// collection, CLEANUP_CYCLES times; then it sets CLEANUP_KEY to
// CLEANUP_VALUE without saving and quits.
public class Spinner : MonoBehaviour
{
    public float degreesPerSecond = 45.0f;
    public float quitAfterSeconds = 0.0f;
    public string screenshotPath = "";
    public float screenshotAfterSeconds = 1.0f;
    public int exitCode = -1;
    public float hangAfterSeconds = 0.0f;
    public int resolutionWidth = 0;
    public int resolutionHeight = 0;
    public bool resolutionFullScreen = false;
    public int targetFrameRate = 0;

    static int Setting(string name, int fallback)
    {
        int value;
        return int.TryParse(Environment.GetEnvironmentVariable(name), out value) && value > 0 ? Math.Min(value, 10000) : fallback;
    }

    IEnumerator Start()
    {
        string key = Environment.GetEnvironmentVariable("CLEANUP_KEY") ?? "town";
        Debug.Log("Cleanup: read '" + PlayerPrefs.GetString(key, "(none)") + "'");
        if (!string.IsNullOrEmpty(Environment.GetEnvironmentVariable("CLEANUP_READ_ONLY")))
        {
            Application.Quit();
            yield break;
        }
        int objects = Setting("CLEANUP_OBJECTS", 400);
        int cycles = Setting("CLEANUP_CYCLES", 3);
        Material look = GetComponent<Renderer>().sharedMaterial;
        for (int cycle = 1; cycle <= cycles; ++cycle)
        {
            List<GameObject> town = new List<GameObject>();
            List<object[]> records = new List<object[]>();
            for (int i = 0; i < objects; ++i)
            {
                // Each building's records: its parts, of many sizes.
                for (int part = 0; part < 64; ++part)
                    records.Add(new object[part % 16]);
                GameObject building = GameObject.CreatePrimitive(PrimitiveType.Cube);
                building.name = "Building " + i;
                building.transform.position = new Vector3(i % 20, 0, i / 20);
                building.GetComponent<MeshFilter>().mesh = new Mesh();
                building.GetComponent<Renderer>().material = new Material(look);
                town.Add(building);
            }
            // The clean-up a level's load ends with, while the town stands.
            yield return Resources.UnloadUnusedAssets();
            GC.Collect();
            foreach (GameObject building in town)
                Destroy(building);
            town = null;
            records = null;
            yield return null;
            yield return Resources.UnloadUnusedAssets();
            GC.Collect();
            Debug.Log("Cleanup: cycle " + cycle + " of " + cycles + " done");
        }
        PlayerPrefs.SetString(key, Environment.GetEnvironmentVariable("CLEANUP_VALUE") ?? "built");
        Debug.Log("Cleanup: set, quitting");
        Application.Quit();
    }
}
