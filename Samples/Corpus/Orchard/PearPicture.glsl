#version 150
// A pear tree as the terrain pictures it for its billboards: its colour,
// darker towards its foot.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
out float xlv_HEIGHT;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    xlv_HEIGHT = in_POSITION0.y;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
in float xlv_HEIGHT;
out vec4 fragColor;
void main()
{
    fragColor = vec4(_Color.rgb * (0.7 + 0.3 * clamp(xlv_HEIGHT + 0.5, 0.0, 1.0)), 1.0);
}
#endif
