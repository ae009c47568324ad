#version 150
// A far tree: the billboard's shape turned to face the camera and sized by
// the asset, cut to a crown on a trunk.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 norvo_BillboardTangent;
uniform vec4 norvo_BillboardSize;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 xlv_TEXCOORD0;
void main()
{
    vec3 position = in_POSITION0.xyz + norvo_BillboardTangent.xyz * (in_TEXCOORD0.x - 0.5) * norvo_BillboardSize.x;
    position.y += in_TEXCOORD0.y * norvo_BillboardSize.y + norvo_BillboardSize.z;
    gl_Position = glstate_matrix_mvp * vec4(position, 1.0);
    xlv_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
in vec2 xlv_TEXCOORD0;
out vec4 fragColor;
void main()
{
    vec2 fromCrown = (xlv_TEXCOORD0 - vec2(0.5, 0.65)) / vec2(0.5, 0.35);
    bool crown = dot(fromCrown, fromCrown) <= 1.0;
    bool trunk = abs(xlv_TEXCOORD0.x - 0.5) < 0.07 && xlv_TEXCOORD0.y < 0.4;
    if (!crown && !trunk)
        discard;
    fragColor = crown ? _Color : vec4(0.35, 0.22, 0.12, 1.0);
}
#endif
