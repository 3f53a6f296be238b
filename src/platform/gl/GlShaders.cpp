// Shader sources. Colours arrive linear and leave gamma-encoded (sRGB approximated by a 2.2 power), so that the
// lighting adds up in linear light.
#include "platform/gl/GlShaders.h"

namespace engine::glsl {

// Holds the GLSL for four passes, each a vertex and fragment pair joined by matching in and out
// names: lit meshes and terrain, the sky, particles and the overlay. The lit, sky and particle
// fragments do their sums in linear light and encode as the last step, so linear 0.5 leaves as
// about 0.73. The overlay pair writes its colours through unencoded, because they are already
// chosen in gamma space. No source has a #version line, so one must be put in front before
// compiling, or the compiler assumes an older language.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// The light arrays hold 8 entries, the value of kMaxLights, so both must change together and
// uLightCount must not exceed it. Point and spot lights add diffuse light but no highlight. A
// light of range 10 seen from 5 away has window 1 - 0.0625 = 0.9375 and fade 0.879 / 25 = 0.035. A
// spot with outer cosine 0.5 reaches full strength at cosine 0.625. Fog of density 0.01 leaves
// exp(-1), about 37 percent, of the surface colour at distance 100. Terrain weights are divided by
// their sum, and the 1e-3 floor turns all-zero weights into black instead of a division by zero.
const char* const kLitFragment = R"(
precision highp float;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmoothness;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec4 uFog;             // rgb colour, a = density (0: no fog)
uniform int uLightCount;
uniform vec4 uLightPosition[8];   // xyz position, w = 1 spot, 0 point
uniform vec4 uLightDirection[8];  // xyz unit direction, w = cosine of the outer half-angle
uniform vec4 uLightColor[8];      // rgb colour x intensity, w = range
uniform int uTerrain;             // 1: the colour comes from the layer weights
uniform sampler2D uWeights;
uniform vec3 uLayerColor[3];
out vec4 fragColor;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

vec3 TerrainAlbedo() {
    vec3 w = texture(uWeights, vUv).rgb;
    float total = max(w.r + w.g + w.b, 1e-3);
    vec2 p = vWorldPosition.xz;
    float coarse = Noise(p * 0.35);
    float fine = Noise(p * 3.1);
    vec3 dirt = uLayerColor[0] * (0.8 + 0.25 * coarse + 0.15 * fine);
    vec3 grass = uLayerColor[1] * (0.75 + 0.3 * coarse + 0.2 * fine);
    vec3 asphalt = uLayerColor[2] * (0.9 + 0.2 * fine);
    return (dirt * w.r + grass * w.g + asphalt * w.b) / total;
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 albedo = uColor.rgb;
    if (uTerrain == 1) albedo *= TerrainAlbedo();
    vec3 toCamera = uCameraPosition - vWorldPosition;
    float distance = length(toCamera);
    vec3 v = toCamera / max(distance, 1e-4);

    vec3 l = -uSunDirection;
    float sunLight = max(dot(n, l), 0.0);
    vec3 diffuse = uAmbient * (0.75 + 0.25 * n.y) + uSunColor * sunLight;
    float shininess = mix(8.0, 96.0, uSmoothness);
    vec3 specular = uSunColor * pow(max(dot(n, normalize(l + v)), 0.0), shininess) * uSmoothness * 0.5 * step(0.0, sunLight);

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
    fragColor = vec4(pow(max(color, vec3(0.0)), vec3(1.0 / 2.2)), uColor.a);
}
)";

// Needs no vertex attributes: vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1,
// 3), a triangle that covers the whole screen once clipped. Depth is exactly 1, the far plane, so
// a strict less-than test against a depth buffer cleared to 1 would reject it.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// Unprojects the pixel's far-plane point, which needs the divide by w, and takes the direction to
// it from the camera. Both branches give uHorizonColor at dir.y = 0, so no seam shows there. The
// ground colour is complete from dir.y = -0.25 down. The power of 800 makes the small sun disc,
// the power of 12 the wide glow around it.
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
        color = mix(uHorizonColor, uSkyColor, pow(dir.y, 0.6));
    } else {
        color = mix(uHorizonColor, uGroundColor, clamp(-dir.y * 4.0, 0.0, 1.0));
    }
    float sun = max(dot(dir, -uSunDirection), 0.0);
    color += uSunColor * (pow(sun, 800.0) * 4.0 + pow(sun, 12.0) * 0.15);
    fragColor = vec4(pow(max(color, vec3(0.0)), vec3(1.0 / 2.2)), 1.0);
}
)";

// There is no model matrix and aCorner does not move the vertex, so the quad's corners must
// already be in world space and turned to the camera when uploaded. Fog is worked out per vertex
// and interpolated; vFog is the share of the particle's own colour that remains, 1 without fog.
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

// Opacity is full out to 0.35 from the centre, half at 0.675 and zero at 1, which makes a round
// blob of a square quad. Nearly invisible pixels are discarded, so they write neither colour nor
// depth. The colour is not multiplied by alpha, so blending has to do that.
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
    fragColor = vec4(pow(max(color, vec3(0.0)), vec3(1.0 / 2.2)), alpha);
}
)";

// Maps pixels counted from the bottom-left corner to clip space: on a screen 1280 wide, x = 320
// becomes -0.5. uScreenSize must not be zero in either direction.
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

// The rounding reads vUv as the place within the quad, so it relies on uv running from 0 to 1
// across it. For a 100 x 40 quad of radius 10, the outermost corner has p = (10, 10) and d = 4.1,
// so it vanishes; the middle of a side has d = 0 and keeps half its alpha.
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
