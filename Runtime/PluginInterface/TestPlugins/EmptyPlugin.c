/* A test plug-in with none of the entry points. */
int EmptyPluginMarker(void)
{
    return 42;
}
