namespace NorvoEngine
{
    // How the legacy particle renderer turns each particle into a quad.
    public enum ParticleRenderMode
    {
        Billboard = 0,
        ForwardStretch = 1,
        SortedBillboard = 2,
        Stretch = 3,
        HorizontalBillboard = 4,
        VerticalBillboard = 5
    }
}
