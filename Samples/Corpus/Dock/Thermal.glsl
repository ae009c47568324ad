#version 150
// The thermal view: every opaque thing by the heat its material holds, cold
// in dark blue and hot in white.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform float _Heat;
out vec4 fragColor;
void main()
{
    float heat = clamp(_Heat, 0.0, 1.0);
    fragColor = vec4(mix(vec3(0.05, 0.05, 0.35), vec3(1.0, 1.0, 1.0), heat), 1.0);
}
#endif
