using System;
using System.Reflection;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the off-mesh link calls; each returns what it saw, an
// exception as "Type: message".
public static class OffMeshLinkProbe
{
    public static string Fields(OffMeshLink link)
    {
        return Try(() => FieldsOf(link));
    }

    static string FieldsOf(OffMeshLink link)
    {
        link.costOverride = 2.5f;
        link.biDirectional = false;
        link.autoUpdatePositions = false;
        link.area = 3;
        string text = ((int)Math.Round(link.costOverride * 1000.0f)).ToString() + " " + link.biDirectional + " " + link.autoUpdatePositions + " " + link.area.ToString() + " " + link.navMeshLayer.ToString();
        link.navMeshLayer = 5;
        return text + " " + link.area.ToString() + " " + link.occupied;
    }

    // Sets the start twice to the same transform with auto update on, then
    // the end; answers whether the link shows them back.
    public static string Ends(OffMeshLink link, Transform start, Transform end)
    {
        link.autoUpdatePositions = false;
        link.startTransform = start;
        link.autoUpdatePositions = true;
        link.startTransform = start;
        string text = (link.startTransform == start) + " " + (link.endTransform == null);
        link.endTransform = end;
        return text + " " + (link.endTransform == end);
    }

    // Sets the area as a game would and answers what the link then holds.
    public static string Area(OffMeshLink link, int area)
    {
        return Try(() => {
            link.area = area;
            return link.area.ToString() + " " + link.activated;
        });
    }

    public static string DataLink(int instanceID)
    {
        return Try(() => {
            object data = new OffMeshLinkData();
            typeof(OffMeshLinkData).GetField("m_InstanceID", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(data, instanceID);
            OffMeshLink link = ((OffMeshLinkData)data).offMeshLink;
            return link == null ? "null" : "link";
        });
    }

    public static string Destroyed(OffMeshLink link)
    {
        return Try(() => link.activated.ToString());
    }
}
