/*
 * Computes lit vertex colours on the CPU with the formulas of OpenGL's fixed-function lighting.
 * Capture copies the context's state into the struct and is the only step that needs a current
 * context; the rest works from the copied fields. A corner goes through ToEye and NormalToEye,
 * then LightFactors, and Colour joins those weights with what ProductsOf made of a material.
 * Weights and products are matched by the position of the light in the list, so both must come
 * from the same captured lights.
 */
#include "app/draw/FixedLighting.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Normalize(float v[3]) {
    float square = Dot(v, v);
    // A zero vector stays zero instead of being divided by its length.
    if (square > 0) {
        float scale = 1 / std::sqrt(square);
        for (int i = 0; i < 3; ++i) v[i] *= scale;
    }
}

float Clamped(float value) { return std::clamp(value, 0.0f, 1.0f); }

// The inverse transpose of the 3 × 3 part of a column-major 4 × 4 matrix,
// row-major; false when it has no inverse.
bool NormalMatrixOf(const float m[16], float out[9]) {
    auto at = [m](int row, int column) { return static_cast<double>(m[column * 4 + row]); };
    double cofactor[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Taking the indices in a cycle builds the cofactor's sign in. For r = 0, c = 1 it
            // gives at(1,2)·at(2,0) - at(1,0)·at(2,2), already the negated minor.
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cofactor[r][c] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
        }
    double determinant = at(0, 0) * cofactor[0][0] + at(0, 1) * cofactor[0][1] + at(0, 2) * cofactor[0][2];
    // A matrix that flattens space or holds infinities or NaN gives no usable normals. A uniform
    // scale of 2 has cofactors 4 and determinant 8, so the diagonal becomes 0.5.
    if (determinant == 0 || !std::isfinite(determinant)) return false;
    // The inverse is the transposed cofactors over the determinant, so its
    // transpose is the cofactors themselves.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r * 3 + c] = static_cast<float>(cofactor[r][c] / determinant);
    return true;
}

}  // namespace

// Below the least, n · h raised to the exponent stays under 1e-7: too little
// to move a colour by a step of 1/255.
FixedLighting::Shininess::Shininess(float e) : exponent(e), least(e > 0 ? std::pow(1e-7f, 1 / e) : 0) {}

// On false the fields may be partly overwritten, even with some of the lights, so they must not be
// used for lighting then.
bool FixedLighting::Capture() {
    if (!glIsEnabled(GL_LIGHTING) || glIsEnabled(GL_COLOR_MATERIAL) || glIsEnabled(GL_NORMALIZE) ||
        glIsEnabled(GL_RESCALE_NORMAL))
        return false;
    GLint twoSide = 0, colourControl = GL_SINGLE_COLOR, local = 0, maxLights = 0;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
    glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &colourControl);
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &local);
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    // Two-sided lighting needs a second colour for back faces, and separate specular a second
    // colour per corner; the single colour computed here can hold neither.
    if (twoSide || colourControl != GL_SINGLE_COLOR) return false;
    localViewer = local != 0;

    // OpenGL writes four floats for each of these colours, so they land here first and three are
    // copied; a direct read would overrun the three-float fields. Diffuse has room for all four
    // because its alpha is used.
    float value[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, value);
    std::copy_n(value, 3, sceneAmbient);
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, value);
    std::copy_n(value, 3, material.ambient);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, material.diffuse);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, value);
    std::copy_n(value, 3, material.specular);
    glGetMaterialfv(GL_FRONT, GL_EMISSION, value);
    std::copy_n(value, 3, material.emission);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &material.shininess);

    lights.clear();
    for (GLint i = 0; i < maxLights; ++i) {
        GLenum number = static_cast<GLenum>(GL_LIGHT0 + i);
        if (!glIsEnabled(number)) continue;
        float cutoff = 0;
        glGetLightfv(number, GL_SPOT_CUTOFF, &cutoff);
        // 180 is OpenGL's value for a light without a cone; any other cutoff makes it a spotlight.
        if (cutoff != 180) return false;
        Light l;
        const std::pair<GLenum, float*> colours[] = {{GL_AMBIENT, l.ambient}, {GL_DIFFUSE, l.diffuse},
                                                     {GL_SPECULAR, l.specular}};
        for (auto [name, out] : colours) {
            glGetLightfv(number, name, value);
            std::copy_n(value, 3, out);
        }
        // OpenGL returns the position already in eye coordinates, so the model-view matrix must
        // not be applied to it again.
        glGetLightfv(number, GL_POSITION, l.position);
        glGetLightfv(number, GL_CONSTANT_ATTENUATION, &l.attenuation[0]);
        glGetLightfv(number, GL_LINEAR_ATTENUATION, &l.attenuation[1]);
        glGetLightfv(number, GL_QUADRATIC_ATTENUATION, &l.attenuation[2]);
        // Meaningful only for directional lights, whose w is 0; LightFactors works out the
        // direction per corner for the others.
        std::copy_n(l.position, 3, l.direction);
        Normalize(l.direction);
        lights.push_back(l);
    }
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    return NormalMatrixOf(modelView, normalMatrix);
}

// Holds 20 floats plus 16 per light, so two lights give 52. Directions and the normal matrix are
// left out because they follow from the positions and the model-view matrix. The specular weights
// also depend on the shininess, which is in MaterialKey, so weights kept for reuse need that
// compared too.
std::vector<float> FixedLighting::LightKey() const {
    std::vector<float> key(sceneAmbient, sceneAmbient + 3);
    key.push_back(localViewer ? 1.0f : 0.0f);
    key.insert(key.end(), modelView, modelView + 16);
    for (const Light& l : lights) {
        for (const float* part : {l.ambient, l.diffuse, l.specular, l.attenuation})
            key.insert(key.end(), part, part + 3);
        key.insert(key.end(), l.position, l.position + 4);
    }
    return key;
}

std::vector<float> FixedLighting::MaterialKey() const {
    const Material& m = material;
    std::vector<float> key(m.diffuse, m.diffuse + 4);
    for (const float* part : {m.ambient, m.specular, m.emission}) key.insert(key.end(), part, part + 3);
    key.push_back(m.shininess);
    return key;
}

// Takes w as 1 and does not divide by the resulting w, which holds for model-view matrices made of
// rotations, scales and shifts.
void FixedLighting::ToEye(const float p[3], float eye[3]) const {
    const float* m = modelView;
    for (int r = 0; r < 3; ++r) eye[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

// The result is not brought back to unit length. Capture accepts only states with both normalising
// modes off, where OpenGL uses the normal as it comes; a model scaled by 2 is lit with normals
// half as long.
void FixedLighting::NormalToEye(const float n[3], float eye[3]) const {
    const float* m = normalMatrix;
    for (int r = 0; r < 3; ++r) eye[r] = m[r * 3] * n[0] + m[r * 3 + 1] * n[1] + m[r * 3 + 2] * n[2];
}

void FixedLighting::LightFactors(const float eye[3], const float n[3], const Shininess& shininess,
                                 float* factors) const {
    // A viewer at infinity looks along one fixed direction for every corner. A local viewer sits
    // at the eye origin, so the direction to it is the negated corner position.
    float toEye[3] = {0, 0, 1};
    if (localViewer) {
        for (int r = 0; r < 3; ++r) toEye[r] = -eye[r];
        Normalize(toEye);
    }
    for (const Light& l : lights) {
        float toLight[3] = {l.direction[0], l.direction[1], l.direction[2]};
        float attenuation = 1;
        // A nonzero w marks a positional light, whose direction and distance differ per corner.
        // With attenuation 1, 0.5, 0 and distance 2 the weight is 1 / (1 + 1) = 0.5; directional
        // lights keep 1.
        if (l.position[3] != 0) {
            for (int r = 0; r < 3; ++r) toLight[r] = l.position[r] / l.position[3] - eye[r];
            // The distance has to be taken before toLight is normalised.
            float distance = std::sqrt(Dot(toLight, toLight));
            attenuation = 1 / (l.attenuation[0] + l.attenuation[1] * distance + l.attenuation[2] * distance * distance);
            Normalize(toLight);
        }
        float facing = Dot(n, toLight);
        float shine = 0;
        // A light behind the surface gives neither diffuse nor specular light, though its ambient
        // part still counts below.
        if (facing > 0) {
            float half[3] = {toLight[0] + toEye[0], toLight[1] + toEye[1], toLight[2] + toEye[2]};
            Normalize(half);
            float towards = Dot(n, half);
            // This skips the costly power where it cannot show. For an exponent of 10 the least is
            // about 0.2, so a corner at 0.15 gets no highlight; for an exponent of 0 it is 0, and
            // any positive value gives a full 1.
            if (towards > shininess.least) shine = std::pow(towards, shininess.exponent);
        }
        factors[0] = attenuation;
        factors[1] = attenuation * std::max(facing, 0.0f);
        factors[2] = attenuation * shine;
        factors += kFactorsPerLight;
    }
}

// Everything that does not vary by corner is multiplied here once, leaving Colour three products
// per light and channel. They are stored by light, then channel, then ambient, diffuse and
// specular.
FixedLighting::Products FixedLighting::ProductsOf(const Material& m) const {
    Products p;
    for (int c = 0; c < 3; ++c) p.base[c] = m.emission[c] + sceneAmbient[c] * m.ambient[c];
    for (const Light& l : lights)
        for (int c = 0; c < 3; ++c)
            p.perLight.insert(p.perLight.end(), {l.ambient[c] * m.ambient[c], l.diffuse[c] * m.diffuse[c],
                                                 l.specular[c] * m.specular[c]});
    p.alpha = Clamped(m.diffuse[3]);
    return p;
}

void FixedLighting::Colour(const Products& p, const float* factors, float rgba[4]) const {
    const size_t count = lights.size();
    for (int c = 0; c < 3; ++c) {
        float colour = p.base[c];
        for (size_t i = 0; i < count; ++i) {
            const float* f = factors + i * kFactorsPerLight;
            // The green products of the second light start at (1 · 3 + 1) · 3 = 12, out of 18
            // floats for two lights.
            const float* product = &p.perLight[(i * 3 + static_cast<size_t>(c)) * 3];
            colour += f[0] * product[0] + f[1] * product[1] + f[2] * product[2];
        }
        // Clamping waits until all lights are added: 0.7 and 0.6 together give 1. The alpha comes
        // from the material's diffuse alone, whatever the light.
        rgba[c] = Clamped(colour);
    }
    rgba[3] = p.alpha;
}
