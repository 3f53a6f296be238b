// Shader sources. Colours arrive linear, light adds up in linear light, and every colour leaves through one
// filmic tone map and the gamma curve (ToneMap), so the sky, the meshes and the particles match.
#include "platform/gl/GlShaders.h"

namespace engine::glsl {

// Negative light is clamped to zero first, because pow is undefined for a negative base. The curve
// tends to 2.51 / 2.43, about 1.03, for very bright input, so the final clamp is what holds white
// at 1. Linear 1.0 becomes x = 0.8, maps to about 0.75 and leaves the gamma step at about 0.88.
const char* const kColourOutput = R"(
// Filmic tone map (a fitted ACES curve) from linear scene light to the display, then the sRGB gamma.
vec3 ToneMap(vec3 linear) {
    vec3 x = max(linear, vec3(0.0)) * 0.8;
    vec3 mapped = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
    return pow(mapped, vec3(1.0 / 2.2));
}
)";

// The inverse transpose keeps normals perpendicular to the surface under uneven scale; it needs an
// invertible model matrix, and the result is not unit length, so the fragment stage normalises it.
// The column lengths of aModel give the object's scale: a unit box stretched to 4 along x spans 4
// m in vSurfacePosition.x, so its texture repeats more often instead of stretching. vSurfaceNormal
// stays unrotated because it only picks the projection axis.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;  // per instance (locations 3..6); a constant for the terrain
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec3 vSurfacePosition;  // metres in the object's own frame (scale applied), so a texture rides with the body
out vec3 vSurfaceNormal;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
    vUv = aUv;
    vec3 scale = vec3(length(aModel[0].xyz), length(aModel[1].xyz), length(aModel[2].xyz));
    vSurfacePosition = aPosition * scale;
    vSurfaceNormal = aNormal;
    gl_Position = uViewProjection * world;
}
)";

// Weights r, g, b mean dirt, grass, asphalt and follow uLayerColor's order, whereas texture layers
// 0 and 1 are grass and dirt; keep both orders when editing. Texture colours are doubled, so a
// texel of 0.5 leaves the tint unchanged. Shadow scales the sun's terms but not ambient or lamps,
// and points outside the map count as lit. uLightCount must not exceed the 8 array slots
// (kMaxLights). A lamp of range 10 at 5 m has window 1 - 0.0625 = 0.9375 and fade 0.879 / 25,
// about 0.035. Fog is mixed in linear light, before ToneMap.
const char* const kLitFragment = R"(
precision highp float;
precision highp sampler2DArray;
precision highp sampler2DShadow;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec3 vSurfacePosition;
in vec3 vSurfaceNormal;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmoothness;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;         // light from the sky on an upward face
uniform vec3 uGroundAmbient;      // light bounced from the ground on a downward face
uniform vec3 uCameraPosition;
uniform vec4 uFog;                // rgb colour, a = density (0: no fog)
uniform int uLightCount;
uniform vec4 uLightPosition[8];   // xyz position, w = 1 spot, 0 point
uniform vec4 uLightDirection[8];  // xyz unit direction, w = cosine of the outer half-angle
uniform vec4 uLightColor[8];      // rgb colour x intensity, w = range
uniform int uTerrain;             // 1: the colour comes from the layer weights
uniform sampler2D uWeights;
uniform sampler2D uMarkings;      // r: edge lines, g: centre dashes
uniform vec3 uLayerColor[3];
uniform sampler2DArray uSurfaces; // generated surface textures, one per layer
uniform float uSurface;           // the mesh's surface layer; < 0 for none
uniform float uSurfaceScale;      // texture repeats per metre
uniform mat4 uShadowMatrix;       // world to shadow-map texture space (0..1 in x, y and depth)
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadow;             // x: on (1) / off (0), y: world size of a texel, z: fade start, w: fade end (m)
out vec4 fragColor;

const float kGrass = 0.0;
const float kDirt = 1.0;
const float kAsphalt = 2.0;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

// A ground layer at two scales, the coarse one turned, so that its repetition does not show at a distance.
vec3 GroundLayer(float layer, vec2 p) {
    vec3 fine = texture(uSurfaces, vec3(p * 0.45, layer)).rgb * 2.0;
    vec2 q = vec2(p.x * 0.8 - p.y * 0.6, p.x * 0.6 + p.y * 0.8) * 0.07;
    vec3 coarse = texture(uSurfaces, vec3(q, layer)).rgb * 2.0;
    return mix(fine, coarse, 0.4);
}

vec3 TerrainAlbedo() {
    vec3 w = texture(uWeights, vUv).rgb;
    float total = max(w.r + w.g + w.b, 1e-3);
    vec2 p = vWorldPosition.xz;
    float patches = Noise(p * 0.05) * 0.6 + Noise(p * 0.23) * 0.4;
    vec3 dirt = GroundLayer(kDirt, p) * uLayerColor[0] * (0.85 + 0.3 * patches);
    vec3 grass = GroundLayer(kGrass, p) * uLayerColor[1] * mix(vec3(1.0, 0.85, 0.65), vec3(0.78, 0.9, 0.9), patches);
    vec3 asphalt = GroundLayer(kAsphalt, p) * uLayerColor[2];
    vec2 marks = texture(uMarkings, vUv).rg;
    asphalt = mix(asphalt, vec3(0.75, 0.74, 0.7), max(marks.r, marks.g) * w.b / total);
    return (dirt * w.r + grass * w.g + asphalt * w.b) / total;
}

// The surface texture on a mesh, projected along the axis its face looks down (the box faces are flat).
vec4 MeshSurface() {
    vec3 a = abs(vSurfaceNormal);
    vec2 p = a.x > a.y && a.x > a.z ? vSurfacePosition.zy : (a.y > a.z ? vSurfacePosition.xz : vSurfacePosition.xy);
    return texture(uSurfaces, vec3(p * uSurfaceScale, uSurface));
}

// 0 in full shadow .. 1 in full sun. The sample point moves out along the normal by about a texel so that
// a surface does not shadow itself (acne), and the map is read as a 2 x 2 grid of filtered taps (each tap blends
// four comparisons) for a soft edge.
float SunShadow(vec3 n, float sunLight, float distance) {
    if (uShadow.x < 0.5 || sunLight <= 0.0) return 1.0;
    vec3 p = vWorldPosition + n * uShadow.y * (1.0 + 1.5 * (1.0 - sunLight));
    vec4 s = uShadowMatrix * vec4(p, 1.0);
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    vec2 texel = vec2(1.0) / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            vec2 offset = (vec2(float(x), float(y)) - 0.5) * texel * 1.5;
            lit += texture(uShadowMap, vec3(s.xy + offset, s.z - 0.0005));
        }
    }
    lit *= 0.25;
    return mix(lit, 1.0, smoothstep(uShadow.z, uShadow.w, distance));
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 albedo = uColor.rgb;
    float gloss = uSmoothness;
    if (uTerrain == 1) {
        albedo *= TerrainAlbedo();
    } else if (uSurface >= 0.0) {
        vec4 surface = MeshSurface();
        albedo *= surface.rgb * 2.0;
        gloss *= surface.a;
    }
    vec3 toCamera = uCameraPosition - vWorldPosition;
    float distance = length(toCamera);
    vec3 v = toCamera / max(distance, 1e-4);

    vec3 l = -uSunDirection;
    float sunLight = max(dot(n, l), 0.0);
    float shadow = SunShadow(n, sunLight, distance);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 diffuse = ambient + uSunColor * sunLight * shadow;
    float shininess = mix(8.0, 128.0, gloss);
    vec3 specular = uSunColor * shadow * pow(max(dot(n, normalize(l + v)), 0.0), shininess) * gloss * 0.6 * step(0.0, sunLight);

    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPosition[i].xyz - vWorldPosition;
        float d = length(toLight);
        vec3 dir = toLight / max(d, 1e-4);
        // Inverse-square fall-off (held at 1 within a metre), windowed smoothly to nothing at the range.
        float range = max(uLightColor[i].w, 1e-3);
        float window = clamp(1.0 - pow(d / range, 4.0), 0.0, 1.0);
        float fade = window * window / max(d * d, 1.0);
        if (uLightPosition[i].w > 0.5) {
            float cosOuter = uLightDirection[i].w;
            float cosAngle = dot(-dir, uLightDirection[i].xyz);
            fade *= smoothstep(cosOuter, mix(cosOuter, 1.0, 0.25), cosAngle);
        }
        diffuse += uLightColor[i].rgb * max(dot(n, dir), 0.0) * fade;
    }

    vec3 color = albedo * diffuse + specular + uEmission;
    if (uFog.a > 0.0) {
        float f = exp(-pow(uFog.a * distance, 2.0));
        color = mix(uFog.rgb, color, f);
    }
    fragColor = vec4(ToneMap(color), uColor.a);
}
)";

// The model matrix sits at location 3, as in kLitVertex, so casters can be drawn from the same
// vertex and instance layout. Positions must go through the same model transform as there, or
// shadows would come away from their objects. uViewProjection is here the sun's matrix from
// GlShadowMap::Fit.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0)); }
)";

// Depth is written by the rasteriser, not by this stage. GlShadowMap::Build sets the framebuffer's
// draw buffer to GL_NONE, so the white output goes nowhere.
const char* const kShadowFragment = R"(
precision highp float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Corners come from gl_VertexID alone, so a draw of three vertices needs no vertex buffer. Ids 0,
// 1, 2 give (-1, -1), (3, -1), (-1, 3), one triangle that covers the whole screen without a
// diagonal seam. With z = w = 1 the sky lies exactly on the far plane; if depth testing is on
// against a buffer cleared to 1, the comparison has to accept equal depth.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// Each pixel is unprojected to the far plane, divided by w, and turned into a ray from the camera.
// The branch on dir.y also keeps pow away from a negative base. The sky colour rises fast above
// the horizon: at dir.y = 0.1 it already has about 40 % of the mix, and the ground colour is
// complete at dir.y = -0.25. uSunDirection is the way the light travels, hence the minus sign, and
// must be unit length. The disc fades in between about 1.8 and 1.1 degrees from the sun's centre,
// on top of two wider glows.
const char* const kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    vec3 color;
    if (dir.y >= 0.0) {
        color = mix(uHorizonColor, uSkyColor, pow(dir.y, 0.4));
    } else {
        color = mix(uHorizonColor, uGroundColor, clamp(-dir.y * 4.0, 0.0, 1.0));
    }
    float sun = max(dot(dir, -uSunDirection), 0.0);
    color += uSunColor * (smoothstep(0.9995, 0.9998, sun) * 6.0 + pow(sun, 64.0) * 0.35 + pow(sun, 6.0) * 0.12);
    fragColor = vec4(ToneMap(color), 1.0);
}
)";

// Nothing is expanded here: aPosition must already be the quad corner's world position, and
// aCorner is passed on just to shape the blob. Fog uses the formula of kLitFragment so particles
// fade like the meshes behind them, but per vertex, which is cheaper. With density 0.02 at 50 m,
// vFog is exp(-1), about 0.37; density 0 gives 1, no fog.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec4 uFog;
out vec2 vCorner;
out vec4 vColor;
out float vFog;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    float d = length(aPosition - uCameraPosition);
    vFog = uFog.a > 0.0 ? exp(-pow(uFog.a * d, 2.0)) : 1.0;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The blob is solid out to radius 0.35, half transparent at 0.675 and gone at 1, so the corners of
// a quad spanning -1..1 (radius 1.41) vanish. Fragments with alpha up to 0.003, less than one step
// of an 8-bit target, are discarded and touch neither colour nor depth. Fog changes the colour but
// not the alpha. Colour is not multiplied by alpha, so the blend function has to do that.
const char* const kParticleFragment = R"(
precision highp float;
in vec2 vCorner;
in vec4 vColor;
in float vFog;
uniform vec4 uFog;
uniform vec3 uLight;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float alpha = vColor.a * (1.0 - smoothstep(0.35, 1.0, r));
    if (alpha <= 0.003) discard;
    vec3 color = mix(uFog.rgb, vColor.rgb * uLight, vFog);
    fragColor = vec4(ToneMap(color), alpha);
}
)";

// Positions are in the units of uScreenSize: on a width of 1280, x = 0, 640 and 1280 become -1, 0
// and 1. There is no flip in y, so y = 0 is the bottom edge in clip space. Neither component of
// uScreenSize may be zero.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Colours skip ToneMap and go out as given, so they are display values, not linear light. With
// uTextured at 0 the vertex colour stands alone. Corner rounding measures from vUv, so a rounded
// quad needs uvs running 0..1 across it. For a 100 x 40 quad with radius 8, the middle of the
// right edge gives p = (8, -12) and d = 0, so half alpha; the outer corner gives p = (8, 8) and d
// = 3.3, fully cut away.
const char* const kOverlayFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform int uTextured;
uniform sampler2D uTexture;
uniform vec2 uQuadSize;
uniform float uCornerRadius;
out vec4 fragColor;
void main() {
    vec4 color = vColor;
    if (uTextured == 1) color *= texture(uTexture, vUv);
    // 2: the texture's shape only, in the vertex colour (a text's outline).
    if (uTextured == 2) color.a *= texture(uTexture, vUv).a;
    if (uCornerRadius > 0.0) {
        // Distance outside a rounded rectangle, in pixels; one pixel of soft edge.
        vec2 p = abs((vUv - 0.5) * uQuadSize) - (uQuadSize * 0.5 - vec2(uCornerRadius));
        float d = length(max(p, vec2(0.0))) + min(max(p.x, p.y), 0.0) - uCornerRadius;
        color.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = color;
}
)";

}  // namespace engine::glsl
