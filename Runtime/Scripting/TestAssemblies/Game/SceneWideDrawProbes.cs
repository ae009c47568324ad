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

// A script that animates a depth offset: each frame a new value, then the draw.
public static class AnimatedOffsetProbe
{
    public static string DrawWithOffset(Mesh mesh, Material material, string property, float value, bool global)
    {
        return Try(() => {
            if (global)
                Shader.SetGlobalFloat(property, value);
            else
                material.SetFloat(property, value);
            Graphics.DrawMesh(mesh, new Vector3(0, 0, 4), Quaternion.identity, material, 0);
            return "drawn";
        });
    }
}
