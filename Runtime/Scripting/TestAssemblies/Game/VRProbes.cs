using System;
using NorvoEngine;
using NorvoEngine.VR;

// VRSettings, VRDevice and InputTracking as a game calls them, answered as text.
public static class VRProbe
{
    // family, loaded device, enabled, present, [model], whether the native pointer is null.
    public static string Device()
    {
        return VRDevice.family + " " + (int)VRSettings.loadedDevice + " " + VRSettings.enabled + " " + VRDevice.isPresent + " [" +
               VRDevice.model + "] " + (VRDevice.GetNativePtr() == IntPtr.Zero);
    }

    // Asks for a device type; answers the type loaded right after.
    public static string RequestDevice(int type)
    {
        VRSettings.loadedDevice = (VRDeviceType)type;
        return ((int)VRSettings.loadedDevice).ToString();
    }

    public static string Settings(bool enabled, bool showDeviceView, float renderScale)
    {
        VRSettings.enabled = enabled;
        VRSettings.showDeviceView = showDeviceView;
        VRSettings.renderScale = renderScale;
        return VRSettings.enabled + " " + VRSettings.showDeviceView + " " + VRSettings.renderScale.ToString("R");
    }

    // position | rotation of the node, then re-centres.
    public static string Node(int node)
    {
        Vector3 p = InputTracking.GetLocalPosition((VRNode)node);
        Quaternion q = InputTracking.GetLocalRotation((VRNode)node);
        InputTracking.Recenter();
        return p.x + " " + p.y + " " + p.z + " | " + q.x + " " + q.y + " " + q.z + " " + q.w;
    }

    // One member called from a thread of its own: the exception it raised.
    public static string OffMainThread(string member)
    {
        return ProbeThread.Run(() => {
            switch (member)
            {
                case "get_enabled": return VRSettings.enabled.ToString();
                case "set_loadedDevice": VRSettings.loadedDevice = VRDeviceType.Split; return "set";
                case "get_family": return VRDevice.family;
                case "INTERNAL_CALL_GetLocalPosition": return InputTracking.GetLocalPosition(VRNode.Head).ToString();
                default: return "unknown member";
            }
        });
    }
}
