#version 150
// The thermal view's screen: every other row dimmed by "_ScanDim", which the
// thermal camera's command buffer sets.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    xlv_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform float _ScanDim;
in vec2 xlv_TEXCOORD0;
out vec4 fragColor;
void main()
{
    vec4 seen = texture(_MainTex, xlv_TEXCOORD0);
    float dim = mod(floor(gl_FragCoord.y), 2.0) >= 1.0 ? 1.0 - _ScanDim : 1.0;
    fragColor = vec4(seen.rgb * dim, seen.a);
}
#endif
