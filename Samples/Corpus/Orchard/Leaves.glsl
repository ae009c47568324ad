#version 150
// A crown lit like the rest, its upper half pushed along the tree wind's
// direction by its strength.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _ST_WindVector;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 xlv_NORMAL;
void main()
{
    vec4 position = in_POSITION0;
    position.xyz += _ST_WindVector.xyz * _ST_WindVector.w * 0.05 * max(position.y, 0.0);
    gl_Position = glstate_matrix_mvp * position;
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
