#version 150
// The cutscene's look: the frame a little warmer, between black bars at
// the top and the bottom as tall as _Bars of the picture.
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
uniform sampler2D _MainTex;
uniform float _Bars;
in vec2 xlv_UV;
out vec4 fragColor;
void main()
{
    vec3 frame = texture(_MainTex, xlv_UV).rgb * vec3(1.05, 1.0, 0.92);
    bool bar = xlv_UV.y < _Bars || xlv_UV.y > 1.0 - _Bars;
    fragColor = vec4(bar ? vec3(0.0) : frame, 1.0);
}
#endif
