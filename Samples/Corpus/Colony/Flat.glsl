#version 150
// Buildings and ground in flat colours, tinted paint on top, so a picture
// tells each kind apart by its colour alone.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 xlv_UV;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    xlv_UV = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 xlv_UV;
out vec4 fragColor;
void main()
{
    fragColor = vec4(_Color.rgb * texture(_MainTex, xlv_UV).rgb, 1.0);
}
#endif
