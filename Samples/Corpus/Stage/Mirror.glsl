#version 150
// The mirror shows its camera's texture unlit, turned left for right as a
// mirror shows the room.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 xlv_UV;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    xlv_UV = vec2(1.0 - in_TEXCOORD0.x, in_TEXCOORD0.y);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 xlv_UV;
out vec4 fragColor;
void main()
{
    fragColor = vec4(texture(_MainTex, xlv_UV).rgb, 1.0);
}
#endif
