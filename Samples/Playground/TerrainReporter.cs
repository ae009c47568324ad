using System.Globalization;
using NorvoEngine;

// Logs the terrain patch once it runs: its trees and the prefab of the
// first, the ground height under that tree, and the wind zone above it.
public class TerrainReporter : MonoBehaviour
{
    void Start()
    {
        Terrain terrain = GetComponent<Terrain>();
        TerrainData data = terrain.terrainData;
        if (data == null || data.treeInstanceCount == 0)
        {
            Debug.Log("Terrain " + gameObject.name + " has no tree");
            return;
        }
        TreeInstance tree = data.GetTreeInstance(0);
        TreePrototype[] prototypes = data.treePrototypes;
        string prefab = prototypes.Length > tree.prototypeIndex && prototypes[tree.prototypeIndex].prefab != null
            ? prototypes[tree.prototypeIndex].prefab.name : "no prefab";
        Vector3 size = data.size;
        Vector3 origin = terrain.GetPosition();
        Vector3 world = new Vector3(origin.x + tree.position.x * size.x, 0.0f, origin.z + tree.position.z * size.z);
        WindZone wind = GameObject.Find("Wind Zone").GetComponent<WindZone>();
        Debug.Log("Terrain " + data.name + " holds " + data.treeInstanceCount + " tree (" + prefab + ") on ground at height " +
                  terrain.SampleHeight(world).ToString("F2", CultureInfo.InvariantCulture) + ", under a " +
                  wind.mode.ToString().ToLowerInvariant() + " wind zone of strength " +
                  wind.windMain.ToString("F2", CultureInfo.InvariantCulture));
    }
}
