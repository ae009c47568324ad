using System;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the navigation obstacle calls; each returns what it saw,
// an exception as "Type: message".
public static class NavMeshObstacleProbe
{
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    static string V(Vector3 value)
    {
        return F(value.x) + "," + F(value.y) + "," + F(value.z);
    }

    // Full sizes in, full sizes out; radius sets x and z together.
    public static string Sizes(NavMeshObstacle obstacle, float height, float radius)
    {
        obstacle.size = new Vector3(1, 2, 3);
        string text = V(obstacle.size) + " " + F(obstacle.height) + " " + F(obstacle.radius);
        obstacle.height = height;
        obstacle.radius = radius;
        return text + " | " + F(obstacle.height) + " " + F(obstacle.radius) + " " + V(obstacle.size);
    }

    public static string Settings(NavMeshObstacle obstacle)
    {
        obstacle.center = new Vector3(0, 1.5f, -2);
        obstacle.velocity = new Vector3(3, 0, 4);
        obstacle.carving = true;
        obstacle.carveOnlyStationary = false;
        obstacle.carvingMoveThreshold = 0.25f;
        obstacle.carvingTimeToStationary = 2;
        return V(obstacle.center) + " " + V(obstacle.velocity) + " " + obstacle.carving + " " + obstacle.carveOnlyStationary + " " +
               F(obstacle.carvingMoveThreshold) + " " + F(obstacle.carvingTimeToStationary);
    }

    // A new shape refits the extents; the same shape again keeps them.
    public static string Shape(NavMeshObstacle obstacle, int shape)
    {
        obstacle.size = new Vector3(4, 4, 4);
        obstacle.shape = (NavMeshObstacleShape)shape;
        return obstacle.shape + " " + V(obstacle.size);
    }

    public static string Destroyed(NavMeshObstacle obstacle)
    {
        return Try(() => F(obstacle.radius));
    }

    public static string CarvingOffMainThread(NavMeshObstacle obstacle)
    {
        string seen = "none";
        Thread thread = new Thread(() => {
            try
            {
                seen = obstacle.carving.ToString();
            }
            catch (Exception e)
            {
                seen = e.GetType().Name + ": " + e.Message;
            }
        });
        thread.Start();
        thread.Join();
        return seen;
    }
}
