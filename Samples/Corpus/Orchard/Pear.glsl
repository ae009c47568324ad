#version 150
// A pear tree of the far field, lit by the sun and the ambient colour.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 xlv_NORMAL;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    xlv_NORMAL = mat3(_Object2World) * in_NORMAL0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _Color;
in vec3 xlv_NORMAL;
out vec4 fragColor;
void main()
{
    vec3 ambient = glstate_lightmodel_ambient.rgb * 2.0;
    float lambert = max(dot(normalize(xlv_NORMAL), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    fragColor = vec4(_Color.rgb * (ambient + _LightColor0.rgb * lambert), 1.0);
}
#endif
