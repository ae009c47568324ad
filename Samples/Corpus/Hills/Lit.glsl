#version 150
// Lambert lighting from the sun plus the ambient colour; with linear fog,
// faded into the fog's colour by the distance from the eye.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 xlv_NORMAL;
out float xlv_DEPTH;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    xlv_NORMAL = mat3(_Object2World) * in_NORMAL0;
    xlv_DEPTH = gl_Position.w;
}
#endif
#ifdef FRAGMENT
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _Color;
uniform vec4 norvo_FogParams;
uniform vec4 norvo_FogColor;
in vec3 xlv_NORMAL;
in float xlv_DEPTH;
out vec4 fragColor;
void main()
{
    vec3 ambient = glstate_lightmodel_ambient.rgb * 2.0;
    float lambert = max(dot(normalize(xlv_NORMAL), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    vec3 lit = _Color.rgb * (ambient + _LightColor0.rgb * lambert);
#ifdef FOG_LINEAR
    lit = mix(norvo_FogColor.rgb, lit, clamp(xlv_DEPTH * norvo_FogParams.z + norvo_FogParams.w, 0.0, 1.0));
#endif
    fragColor = vec4(lit, 1.0);
}
#endif
