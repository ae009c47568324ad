using NorvoEngine;
using static ProbeCall;

// A script's draw without a camera, as its Update would make it every frame.
public static class SceneWideDrawProbe
{
    public static string DrawMesh(Mesh mesh, Material material)
    {
        return Try(() => {
            Graphics.DrawMesh(mesh, new Vector3(0, 0, 4), Quaternion.identity, material, 0);
            return "drawn";
        });
    }
}
