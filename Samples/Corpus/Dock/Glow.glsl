#version 150
// The engine's exhaust and the docking guide glow in their own colour, unlit.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 fragColor;
void main()
{
    fragColor = vec4(_Color.rgb, 1.0);
}
#endif
