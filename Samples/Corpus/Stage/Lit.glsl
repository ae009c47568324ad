#version 150
// One program for every pass of the stage's lit shader, chosen by the
// light's keywords: the base pass (the sun, the light probes or the ambient, and the fog),
// the additive pass of the lamp and the spot (each with its shadows), and
// the shadow caster (depth for the spot, the distance to the lamp for its
// cube).
#if defined(POINT) || defined(SPOT)
#define ADDITIVE 1
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
#define CASTER 1
#endif
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 xlv_WORLD;
out vec3 xlv_NORMAL;
out float xlv_DEPTH;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    xlv_WORLD = (_Object2World * in_POSITION0).xyz;
    xlv_NORMAL = mat3(_Object2World) * in_NORMAL0;
    xlv_DEPTH = gl_Position.w;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 _LightPositionRange;
in vec3 xlv_WORLD;
in vec3 xlv_NORMAL;
in float xlv_DEPTH;
out vec4 fragColor;
#if defined(ADDITIVE)
uniform mat4 _LightMatrix0;
#if defined(SHADOWS_DEPTH)
uniform mat4 norvo_World2Shadow;
uniform sampler2DShadow _ShadowMapTexture;
float Shadow()
{
    vec4 c = norvo_World2Shadow * vec4(xlv_WORLD, 1.0);
    return texture(_ShadowMapTexture, vec3(c.xy / c.w, c.z / c.w - 0.002));
}
#elif defined(SHADOWS_CUBE)
uniform samplerCube _ShadowMapTexture;
float Shadow()
{
    vec3 away = xlv_WORLD - _LightPositionRange.xyz;
    float stored = texture(_ShadowMapTexture, away).r;
    return stored + 0.03 < length(away) * _LightPositionRange.w ? 0.0 : 1.0;
}
#else
float Shadow() { return 1.0; }
#endif
void main()
{
    vec3 n = normalize(xlv_NORMAL);
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - xlv_WORLD);
    vec4 coord = _LightMatrix0 * vec4(xlv_WORLD, 1.0);
    float atten = max(0.0, 1.0 - dot(coord.xyz, coord.xyz));
#if defined(SPOT)
    atten *= coord.w > 0.0 ? smoothstep(0.5, 0.4, length(coord.xy / coord.w)) : 0.0;
#endif
    fragColor = vec4(_Color.rgb * _LightColor0.rgb * max(dot(n, toLight), 0.0) * atten * Shadow(), 0.0);
}
#elif defined(CASTER)
void main()
{
#if defined(SHADOWS_CUBE)
    fragColor = vec4(length(xlv_WORLD - _LightPositionRange.xyz) * _LightPositionRange.w);
#else
    fragColor = vec4(0.0);
#endif
}
#else
uniform vec4 norvo_SHAr;
uniform vec4 norvo_SHAg;
uniform vec4 norvo_SHAb;
uniform vec4 norvo_SHBr;
uniform vec4 norvo_SHBg;
uniform vec4 norvo_SHBb;
uniform vec4 norvo_SHC;
uniform vec4 norvo_FogParams;
uniform vec4 norvo_FogColor;
// The object's light probe (or the scene's ambient), linear, in gamma.
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 b = n.xyzz * n.yzzx;
    vec3 c = vec3(dot(norvo_SHAr, n1), dot(norvo_SHAg, n1), dot(norvo_SHAb, n1));
    c += vec3(dot(norvo_SHBr, b), dot(norvo_SHBg, b), dot(norvo_SHBb, b));
    c = max(c + norvo_SHC.rgb * (n.x * n.x - n.y * n.y), vec3(0.0));
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(xlv_NORMAL);
    float lambert = max(dot(n, normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    vec3 lit = _Color.rgb * (Ambient(n) + _LightColor0.rgb * lambert);
#if defined(FOG_EXP2)
    float density = xlv_DEPTH * norvo_FogParams.x;
    lit = mix(norvo_FogColor.rgb, lit, clamp(exp2(-density * density), 0.0, 1.0));
#endif
    fragColor = vec4(lit, 1.0);
}
#endif
#endif
