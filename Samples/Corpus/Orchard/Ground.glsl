#version 150
// A generated texture, tiled, lit by the sun and the ambient colour.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec3 xlv_NORMAL;
out vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    xlv_NORMAL = mat3(_Object2World) * in_NORMAL0;
    xlv_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec3 xlv_NORMAL;
in vec2 xlv_TEXCOORD0;
out vec4 fragColor;
void main()
{
    vec3 ambient = glstate_lightmodel_ambient.rgb * 2.0;
    float lambert = max(dot(normalize(xlv_NORMAL), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    vec3 albedo = texture(_MainTex, xlv_TEXCOORD0).rgb * _Color.rgb;
    fragColor = vec4(albedo * (ambient + _LightColor0.rgb * lambert), 1.0);
}
#endif
