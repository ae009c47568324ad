#version 150
// A far tree as one quad: every corner starts at the tree's foot and is
// spread along the billboard camera's right and up by the second texture
// coordinate; the first gives the tree's column of the imposter texture
// and, by its sign, the quad's bottom or top edge.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeBillboardCameraRight;
uniform vec4 _TreeBillboardCameraUp;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
in vec2 in_TEXCOORD1;
out vec4 xlv_COLOR;
out vec2 xlv_TEXCOORD0;
void main()
{
    vec4 p = in_POSITION0;
    p.xyz += _TreeBillboardCameraRight.xyz * in_TEXCOORD1.x + _TreeBillboardCameraUp.xyz * in_TEXCOORD1.y;
    gl_Position = glstate_matrix_mvp * p;
    xlv_COLOR = in_COLOR0;
    xlv_TEXCOORD0 = vec2(in_TEXCOORD0.x, step(0.0, in_TEXCOORD0.y));
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec4 xlv_COLOR;
in vec2 xlv_TEXCOORD0;
out vec4 fragColor;
void main()
{
    vec4 texel = texture(_MainTex, xlv_TEXCOORD0);
    // The imposter is clear round the tree.
    if (texel.a < 0.5)
        discard;
    fragColor = vec4(texel.rgb * xlv_COLOR.rgb, 1.0);
}
#endif
