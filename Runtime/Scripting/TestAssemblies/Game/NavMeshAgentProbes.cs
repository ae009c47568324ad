using System;
using System.Reflection;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the agent calls; lengths and positions in thousandths, an
// exception as "Type: message".
public static class NavMeshAgentProbe
{
    static string Milli(float value)
    {
        return float.IsInfinity(value) ? "inf" : ((int)Math.Round(value * 1000.0f)).ToString();
    }

    static string Milli(Vector3 v)
    {
        return Milli(v.x) + "," + Milli(v.y) + "," + Milli(v.z);
    }

    static string Text(object value)
    {
        return value is float ? Milli((float)value) : value.ToString();
    }

    // Sets the named property (numbers as the property's type, 0 false) and
    // reads it back.
    public static string Value(NavMeshAgent agent, string name, float value)
    {
        return Try(() => {
            PropertyInfo property = typeof(NavMeshAgent).GetProperty(name);
            Type type = property.PropertyType;
            object boxed = type == typeof(float) ? (object)value
                         : type == typeof(bool) ? (object)(value != 0)
                         : type.IsEnum ? Enum.ToObject(type, (int)value)
                         : (object)(int)value;
            property.SetValue(agent, boxed, null);
            return Text(property.GetValue(agent, null));
        });
    }

#pragma warning disable 618
    // Both mask names are one mask, both cost names one cost.
    public static string Masks(NavMeshAgent agent)
    {
        agent.areaMask = 5;
        string text = agent.walkableMask.ToString();
        agent.walkableMask = 9;
        text += " " + agent.areaMask;
        agent.SetAreaCost(3, 2.5f);
        agent.SetLayerCost(4, 1.5f);
        return text + " " + Milli(agent.GetLayerCost(3)) + " " + Milli(agent.GetAreaCost(4));
    }
#pragma warning restore 618

    public static string Motion(NavMeshAgent agent)
    {
        string text = agent.isOnNavMesh + " " + agent.Warp(new Vector3(5, 0, 5)) + " " + Milli(agent.nextPosition);
        agent.Move(new Vector3(1, 0, 0));
        text += " | " + Milli(agent.nextPosition);
        text += " | " + agent.SetDestination(new Vector3(8, 0, 8)) + " " + Milli(agent.destination);
        agent.destination = new Vector3(2, 0, 3);
        return text + " " + Milli(agent.destination) + " | " + agent.Warp(new Vector3(40, 0, 40));
    }

    public static string Paths(NavMeshAgent agent, float targetX, float targetZ)
    {
        return Try(() => {
            NavMeshPath path = new NavMeshPath();
            string text = agent.CalculatePath(new Vector3(targetX, 0, targetZ), path) + " " + path.status + " " + path.corners.Length;
            text += " | " + agent.SetPath(path) + " " + agent.hasPath + " " + agent.pathStatus + " " + Milli(agent.pathEndPosition) + " " +
                    agent.path.corners.Length;
            agent.ResetPath();
            return text + " | " + agent.hasPath;
        });
    }

    public static string Queries(NavMeshAgent agent)
    {
        NavMeshHit hit;
        string text = agent.FindClosestEdge(out hit) + " " + Milli(hit.distance);
        text += " | " + agent.Raycast(new Vector3(30, 0, 5), out hit) + " " + Milli(hit.position);
        return text + " | " + agent.Raycast(new Vector3(8, 0, 5), out hit) + " " + Milli(hit.position);
    }

    static object CallInternal(string name, object self, params object[] arguments)
    {
        BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Public | (self == null ? BindingFlags.Static : BindingFlags.Instance);
        MethodInfo method = typeof(NavMeshAgent).GetMethod(name, flags);
        return method.Invoke(self, arguments);
    }

    // A path call with a path object or none, on the agent given.
    public static string PathCall(NavMeshAgent agent, string call, bool withPath)
    {
        NavMeshPath path = withPath ? new NavMeshPath() : null;
        return Try(() => {
            switch (call)
            {
            case "SetPath":
                return CallInternal("SetPath", agent, path).ToString();
            case "CopyPathTo":
                CallInternal("CopyPathTo", agent, path);
                return "done";
            default:
                return CallInternal("INTERNAL_CALL_CalculatePathInternal", null, agent, new Vector3(2, 0, 2), path).ToString();
            }
        });
    }

    static string Link(OffMeshLinkData data, OffMeshLink link)
    {
        return data.valid + " " + data.activated + " " + data.linkType + " " + Milli(data.startPos) + " " + Milli(data.endPos) + " " +
               (data.offMeshLink == link);
    }

    // The next link on the path, or the one the agent stands on.
    public static string Links(NavMeshAgent agent, OffMeshLink link)
    {
        return agent.isOnOffMeshLink + " | " + Link(agent.currentOffMeshLinkData, link) + " | " + Link(agent.nextOffMeshLinkData, link);
    }

    public static string CompleteLink(NavMeshAgent agent)
    {
        agent.CompleteOffMeshLink();
        return agent.isOnOffMeshLink + " " + Milli(agent.nextPosition);
    }

    // Where the agent is and how fast it moved in the last update.
    public static string Motion2D(NavMeshAgent agent)
    {
        return Milli(agent.nextPosition) + " " + Milli(agent.velocity);
    }

    // An agent that never reached the crowd.
    public static string Outside(NavMeshAgent agent)
    {
        agent.Stop();
        return agent.isOnNavMesh + " " + agent.hasPath + " " + agent.pathStatus + " " + Milli(agent.remainingDistance) + " " +
               Milli(agent.pathEndPosition) + " " + agent.currentOffMeshLinkData.valid + " " + agent.nextOffMeshLinkData.valid + " " +
               agent.isOnOffMeshLink;
    }

    public static string Destroyed(NavMeshAgent agent)
    {
        return Try(() => Milli(agent.speed)) + " | " + Try(() => agent.SetDestination(Vector3.zero).ToString());
    }

    public static string SpeedOffMainThread(NavMeshAgent agent)
    {
        return ProbeThread.Run(() => {
            agent.speed = 9;
            return "set";
        }) + " | " + Milli(agent.speed);
    }
}
