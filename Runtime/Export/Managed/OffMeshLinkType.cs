namespace NorvoEngine
{
    // How an off-mesh link came to be: placed by hand or made by the bake.
    public enum OffMeshLinkType
    {
        LinkTypeManual = 0,
        LinkTypeDropDown = 1,
        LinkTypeJumpAcross = 2,
    }
}
