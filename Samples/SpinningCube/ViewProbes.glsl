#version 150
// Objects placed and shaded from the camera's built-ins alone, the way
// shadow casters, billboards, depth effects and vertex-lit passes use them:
// the view, projection and view-projection matrices and the lights the
// view turned. The alpha of _Color picks the use.
#ifdef VERTEX
uniform mat4 norvo_MatrixV;
uniform mat4 glstate_matrix_projection;
uniform mat4 norvo_MatrixVP;
uniform mat4 _Object2World;
uniform vec4 _Color;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 xlv_NORMAL;
void main()
{
    vec4 world = _Object2World * in_POSITION0;
    vec3 worldNormal = normalize(mat3(_Object2World) * in_NORMAL0);
    if (_Color.a < 0.125)
    {
        // A caster pushed along its normal, placed with the view-projection.
        gl_Position = norvo_MatrixVP * vec4(world.xyz + worldNormal * 0.04, 1.0);
    }
    else if (_Color.a < 0.375)
    {
        // A billboard: the quad spans the camera's right and up.
        vec3 right = vec3(norvo_MatrixV[0][0], norvo_MatrixV[1][0], norvo_MatrixV[2][0]);
        vec3 up = vec3(norvo_MatrixV[0][1], norvo_MatrixV[1][1], norvo_MatrixV[2][1]);
        float size = length(_Object2World[0].xyz);
        world = vec4(_Object2World[3].xyz + (right * in_POSITION0.x + up * in_POSITION0.y) * size, 1.0);
        gl_Position = norvo_MatrixVP * world;
    }
    else
    {
        // Through view space, as a depth effect reconstructs it.
        gl_Position = glstate_matrix_projection * (norvo_MatrixV * world);
    }
    xlv_NORMAL = mat3(norvo_MatrixV) * worldNormal;
}
#endif
#ifdef FRAGMENT
uniform mat4 glstate_matrix_projection;
uniform vec4 norvo_LightPosition0;
uniform vec4 norvo_LightColor0;
uniform vec4 _Color;
in vec3 xlv_NORMAL;
out vec4 fragColor;
void main()
{
    vec3 normal = normalize(xlv_NORMAL);
    float shade;
    if (_Color.a > 0.875)
    {
        // Vertex-lit: the light's direction in view space, turned by the
        // view matrix before the pass.
        shade = max(dot(normal, normalize(norvo_LightPosition0.xyz)), 0.0) * norvo_LightColor0.g;
    }
    else if (_Color.a > 0.375)
    {
        // The eye depth rebuilt from the window depth and the projection.
        float ndc = gl_FragCoord.z * 2.0 - 1.0;
        float eyeDepth = glstate_matrix_projection[3][2] / (ndc + glstate_matrix_projection[2][2]);
        shade = clamp((eyeDepth - 3.0) / 3.0, 0.0, 1.0);
    }
    else
        shade = max(normal.z, 0.0);
    fragColor = vec4(_Color.rgb * (0.25 + 0.75 * shade), 1.0);
}
#endif
