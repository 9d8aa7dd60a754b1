#include "app/draw/LitPolygons.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/draw/ArrayDrawing.h"
#include "app/draw/DrawCaches.h"
#include "app/draw/FixedLighting.h"
#include "app/draw/PixelCoverage.h"
#include "geometry/STLModel.h"
#include "slicer/ParallelFor.h"

namespace {

LitPolygonCounts counts;
bool coverageTest = true;

// Facets per piece: the corners of one piece take 16-bit indices.
const size_t kPieceFacets = 65535 / 3;
// Materials lit at once: a model may be drawn highlighted and see-through.
const size_t kMaterials = 2;

struct LitPiece {
    std::vector<float> positions;            // 3 per corner
    std::vector<float> colours[kMaterials];  // 4 per corner
    GLsizei count = 0;
    size_t uncovered = 0;  // facets left out as covering no pixel centre
};

struct LitMaterial {
    std::vector<float> key;
    FixedLighting::Material material;
    std::uint64_t lastUse = 0;
};

// One model's facets as seen with one lighting and model-view matrix, in
// up to kMaterials colourings.
struct LitArrays {
    std::vector<float> lightKey;
    bool culled = false;
    std::vector<float> screenKey;  // projection and viewport, when facets were left out by coverage
    std::uint64_t generation = 0;
    const Triangle* data = nullptr;
    size_t count = 0;
    std::vector<LitMaterial> materials;
    std::vector<LitPiece> pieces;
};

// Whether the projection keeps a facet's turn: the sign of its area on the
// screen is then the sign of -A · ((B - A) × (C - A)) in eye coordinates
// for corners in front of the eye.
bool ProjectionKeepsTurn() {
    float p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    return p[0] > 0 && p[5] > 0 && p[11] < 0 && p[1] == 0 && p[2] == 0 && p[3] == 0 && p[4] == 0 && p[6] == 0 &&
           p[7] == 0 && p[12] == 0 && p[13] == 0 && p[15] == 0;
}

bool CullsBackFaces() {
    GLint mode = 0, front = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    glGetIntegerv(GL_FRONT_FACE, &front);
    return glIsEnabled(GL_CULL_FACE) && mode == GL_BACK && front == GL_CCW && ProjectionKeepsTurn();
}

// The screen the facets land on, when OpenGL fills each pixel from its
// centre alone and every facet whole.
bool CaptureCoverage(PixelCoverage& coverage) {
    if (!coverageTest) return false;
    GLint renderMode = 0, sampleBuffers = 0, polygonModes[2] = {0, 0}, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_RENDER_MODE, &renderMode);  // selection and feedback see every facet
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    if (renderMode != GL_RENDER || (sampleBuffers > 0 && glIsEnabled(GL_MULTISAMPLE)) ||
        glIsEnabled(GL_POLYGON_SMOOTH) || polygonModes[0] != GL_FILL || polygonModes[1] != GL_FILL)
        return false;
    glGetFloatv(GL_PROJECTION_MATRIX, coverage.projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i) coverage.viewport[i] = static_cast<float>(viewport[i]);
    return viewport[2] > 0 && viewport[3] > 0;
}

std::vector<float> ScreenKey(const PixelCoverage* coverage) {
    if (!coverage) return {};
    std::vector<float> key(coverage->projection, coverage->projection + 16);
    key.insert(key.end(), coverage->viewport, coverage->viewport + 4);
    return key;
}

// Turned away from the eye by a clear margin (the eye more than 3° behind
// its plane), so that OpenGL, rounding its corners to a fraction of a pixel,
// cannot see it otherwise; nearly edge-on facets stay for OpenGL to decide.
// The corners are in eye coordinates.
bool PlainlyBackFacing(const float a[3], const float b[3], const float c[3]) {
    if (!(a[2] < 0 && b[2] < 0 && c[2] < 0)) return false;
    float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    float turn = a[0] * n[0] + a[1] * n[1] + a[2] * n[2];
    float scale = (a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) * (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return turn > 0 && turn * turn > 0.0025f * scale;
}

void BuildPiece(const std::vector<Triangle>& triangles, size_t first, const FixedLighting& lighting,
                const std::vector<FixedLighting::Products>& products, const FixedLighting::Shininess& shininess,
                bool cull, const PixelCoverage* coverage, LitPiece& piece) {
    size_t end = std::min(triangles.size(), first + kPieceFacets);
    size_t corners = (end - first) * 3;
    piece.positions.resize(corners * 3);
    for (size_t m = 0; m < kMaterials; ++m) {
        piece.colours[m].resize(m < products.size() ? corners * 4 : 0);
        piece.colours[m].shrink_to_fit();
    }
    std::vector<float> factors(lighting.lights.size() * FixedLighting::kFactorsPerLight);
    size_t out = 0, uncovered = 0;
    for (size_t i = first; i < end; ++i) {
        const Triangle& t = triangles[i];
        float model[3][3] = {{t.A.x, t.A.y, t.A.z}, {t.B.x, t.B.y, t.B.z}, {t.C.x, t.C.y, t.C.z}};
        float eye[3][3];
        for (int k = 0; k < 3; ++k) lighting.ToEye(model[k], eye[k]);
        if (cull && PlainlyBackFacing(eye[0], eye[1], eye[2])) continue;
        if (coverage && !coverage->MayCover(eye)) {
            ++uncovered;
            continue;
        }
        const float normal[3] = {t.Normal.x, t.Normal.y, t.Normal.z};
        float eyeNormal[3];
        lighting.NormalToEye(normal, eyeNormal);
        for (int k = 0; k < 3; ++k) {
            std::copy_n(model[k], 3, &piece.positions[out * 3]);
            lighting.LightFactors(eye[k], eyeNormal, shininess, factors.data());
            for (size_t m = 0; m < products.size(); ++m)
                lighting.Colour(products[m], factors.data(), &piece.colours[m][out * 4]);
            ++out;
        }
    }
    piece.count = static_cast<GLsizei>(out);
    piece.uncovered = uncovered;
}

void Build(LitArrays& arrays, const STLModel& model, const FixedLighting& lighting, const PixelCoverage* coverage) {
    const std::vector<Triangle>& triangles = model.triangles;
    arrays.pieces.resize((triangles.size() + kPieceFacets - 1) / kPieceFacets);
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    ++counts.builds;
    std::vector<FixedLighting::Products> products;
    for (const LitMaterial& m : arrays.materials) products.push_back(lighting.ProductsOf(m.material));
    const FixedLighting::Shininess shininess(arrays.materials.front().material.shininess);
    ParallelFor(arrays.pieces.size(), threads, [&](size_t i) {
        BuildPiece(triangles, i * kPieceFacets, lighting, products, shininess, arrays.culled, coverage,
                   arrays.pieces[i]);
    });
    for (const LitPiece& piece : arrays.pieces) counts.uncovered += piece.uncovered;
}

// Model-view matrices a pass apart differ in their last bits (the scene
// translates away and back between the passes); they light alike.
bool SameLighting(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 1e-6f * std::max(1.0f, std::abs(a[i]))) return false;
    return true;
}

// The material to draw first, then the most recently used others that
// share its shininess, up to kMaterials.
std::vector<LitMaterial> MaterialsToLight(const LitArrays& arrays, const LitMaterial& wanted) {
    std::vector<LitMaterial> kept{wanted};
    std::vector<LitMaterial> others;
    for (const LitMaterial& m : arrays.materials)
        if (m.key != wanted.key && m.material.shininess == wanted.material.shininess) others.push_back(m);
    std::sort(others.begin(), others.end(),
              [](const LitMaterial& a, const LitMaterial& b) { return a.lastUse > b.lastUse; });
    for (const LitMaterial& m : others)
        if (kept.size() < kMaterials) kept.push_back(m);
    return kept;
}

// The arrays and the colouring to draw the model with now.
std::pair<const LitArrays*, size_t> ArraysFor(const STLModel& model, const FixedLighting& lighting, bool cull,
                                              const PixelCoverage* coverage) {
    static std::unordered_map<const STLModel*, LitArrays> cache;
    static std::uint64_t uses = 0;
    if (cache.size() > 64) cache.clear();  // models come and go with the project
    LitArrays& arrays = cache[&model];
    LitMaterial wanted{lighting.MaterialKey(), lighting.material, ++uses};
    std::vector<float> lightKey = lighting.LightKey(), screenKey = ScreenKey(coverage);
    bool sameView = SameLighting(arrays.lightKey, lightKey) && SameLighting(arrays.screenKey, screenKey) &&
                    arrays.culled == cull &&
                    arrays.generation == DrawCacheGeneration() && arrays.data == model.triangles.data() &&
                    arrays.count == model.triangles.size();
    for (size_t m = 0; sameView && m < arrays.materials.size(); ++m)
        if (arrays.materials[m].key == wanted.key) {
            arrays.materials[m].lastUse = wanted.lastUse;
            return {&arrays, m};
        }
    arrays.materials = MaterialsToLight(arrays, wanted);
    arrays.lightKey = lightKey;
    arrays.screenKey = screenKey;
    arrays.culled = cull;
    Build(arrays, model, lighting, coverage);
    arrays.generation = DrawCacheGeneration();
    arrays.data = model.triangles.data();
    arrays.count = model.triangles.size();
    return {&arrays, 0};
}

}  // namespace

bool DrawLitPolygons(const STLModel& model) {
    FixedLighting lighting;
    if (!lighting.Capture()) return false;
    PixelCoverage coverage;
    bool byCoverage = CaptureCoverage(coverage);
    auto [arrays, material] = ArraysFor(model, lighting, CullsBackFaces(), byCoverage ? &coverage : nullptr);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (const LitPiece& piece : arrays->pieces) {
        if (piece.count == 0) continue;
        glVertexPointer(3, GL_FLOAT, 0, piece.positions.data());
        glColorPointer(4, GL_FLOAT, 0, piece.colours[material].data());
        DrawCountedVertices(GL_TRIANGLES, piece.count);
    }
    glPopClientAttrib();
    glPopAttrib();
    ++counts.draws;
    return true;
}

LitPolygonCounts LitPolygonCountsSoFar() { return counts; }

void SetCoverageTest(bool on) {
    coverageTest = on;
    InvalidateDrawCaches();
}
