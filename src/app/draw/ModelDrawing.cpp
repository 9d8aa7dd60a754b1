/*
 * Draws one model in layers over shared OpenGL state: filled polygons first, then wireframe,
 * normals, endpoints, slice preview and bounding box. Polygons go through the CPU-lit path when it
 * is chosen and accepts the state, and otherwise through cached normal-and-corner arrays lit by
 * OpenGL. The layers rely on the order in which DrawModel switches lighting, blending and depth
 * testing, so moving one changes how it looks.
 */
#include "app/draw/ModelDrawing.h"

#include <GL/gl.h>

#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "app/draw/ArrayDrawing.h"
#include "app/draw/DrawCaches.h"
#include "app/draw/DrawingPath.h"
#include "app/draw/GlSliceDrawing.h"
#include "app/draw/LitPolygons.h"
#include "app/draw/WireBox.h"
#include "geometry/HsvToRgb.h"
#include "geometry/STLModel.h"
#include "settings/ProcessController.h"
#include "slicer/SlicePreview.h"

namespace {

void Vertex(const Vector3f& p) { glVertex3f(p.x, p.y, p.z); }

// With lighting on, OpenGL takes a vertex's alpha from the diffuse material, so alpha goes there
// and the blending in DrawPolygons picks it up. Ambient and emission are black, leaving unlit
// sides dark.
void SetMaterial(const RgbColor& diffuse, float alpha, float highlight) {
    const float ambient[] = {0, 0, 0, 1};
    const float colour[] = {diffuse.r, diffuse.g, diffuse.b, alpha};
    const float specular[] = {highlight, highlight, highlight, 1};
    const float emission[] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 100);
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
}

// Normal and position of every corner, as glInterleavedArrays takes them.
struct PolygonArrays {
    // The generation, address and facet count the array was built from; a difference in one of
    // them makes it stale.
    std::uint64_t generation = 0;
    const Triangle* data = nullptr;
    size_t count = 0;
    std::vector<float> normalsAndCorners;
};

// The cache is keyed by the model's address, which another model may come to reuse, hence the
// checks on its facet data as well. The returned reference lasts only until a later call rebuilds
// the entry or clears the cache.
const std::vector<float>& ArraysOf(const STLModel& model) {
    static std::unordered_map<const STLModel*, PolygonArrays> cache;
    if (cache.size() > 64) cache.clear();  // models come and go with the project
    PolygonArrays& arrays = cache[&model];
    if (arrays.generation == DrawCacheGeneration() && arrays.data == model.triangles.data() &&
        arrays.count == model.triangles.size())
        return arrays.normalsAndCorners;
    arrays.generation = DrawCacheGeneration();
    arrays.data = model.triangles.data();
    arrays.count = model.triangles.size();
    std::vector<float>& out = arrays.normalsAndCorners;
    out.clear();
    // Three corners of six floats each make 18 per facet, so 1000 facets reserve 18000 floats.
    out.reserve(model.triangles.size() * 18);
    for (const Triangle& t : model.triangles)
        for (const Vector3f* corner : {&t.A, &t.B, &t.C}) {
            out.insert(out.end(), {t.Normal.x, t.Normal.y, t.Normal.z, corner->x, corner->y, corner->z});
        }
    return out;
}

void DrawPolygons(const STLModel& model) {
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A refusal from DrawLitPolygons has drawn nothing, so falling through to the arrays below
    // cannot draw the model twice.
    if (CurrentDrawingPath() == DrawingPath::Fast && NewestArrays() && DrawLitPolygons(model)) return;
    const std::vector<float>& arrays = ArraysOf(model);
    if (arrays.empty()) return;
    // Saves the client array state so that the array set-up for this draw does not leak into later
    // ones.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    DrawInterleaved(GL_N3F_V3F, arrays, GL_TRIANGLES);
    glPopClientAttrib();
}

void DrawWireframe(const STLModel& model, const ProcessController& s, float alpha) {
    RgbColor colour = HsvToRgb(s.WireframeHue, s.WireframeSat, s.WireframeVal);
    // The colour is set twice because the wireframe may be drawn with or without lighting: unlit
    // lines use the current colour, lit ones the diffuse material.
    glColor3f(colour.r, colour.g, colour.b);
    const float diffuse[] = {colour.r, colour.g, colour.b, alpha};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    for (const Triangle& t : model.triangles) {
        glBegin(GL_LINE_LOOP);
        glNormal3f(t.Normal.x, t.Normal.y, t.Normal.z);
        Vertex(t.A);
        Vertex(t.B);
        Vertex(t.C);
        glEnd();
    }
}

void DrawNormals(const STLModel& model, const ProcessController& s) {
    RgbColor colour = HsvToRgb(s.NormalsHue, s.NormalsSat, s.NormalsVal);
    glColor3f(colour.r, colour.g, colour.b);
    glBegin(GL_LINES);
    for (const Triangle& t : model.triangles) {
        // The line starts at the facet's centroid, the mean of its corners, and its length is the
        // normal's own length times NormalsLength.
        Vector3f centre = (t.A + t.B + t.C) / 3.0f;
        Vertex(centre);
        Vertex(centre + t.Normal * s.NormalsLength);
    }
    glEnd();
}

void DrawEndpoints(const STLModel& model, const ProcessController& s) {
    RgbColor colour = HsvToRgb(s.EndpointsHue, s.EndpointsSat, s.EndpointsVal);
    glColor3f(colour.r, colour.g, colour.b);
    glPointSize(s.EndPointSize);
    glEnable(GL_POINT_SMOOTH);
    glBegin(GL_POINTS);
    for (const Triangle& t : model.triangles) {
        Vertex(t.A);
        Vertex(t.B);
        Vertex(t.C);
    }
    glEnd();
}

}  // namespace

void DrawModel(const STLModel& model, const ProcessController& s, float alpha) {
    glEnable(GL_LIGHTING);
    if (CurrentDrawingPath() == DrawingPath::Fast)
        glDisable(GL_POINT_SMOOTH);
    else
        glEnable(GL_POINT_SMOOTH);
    SetMaterial(HsvToRgb(s.PolygonHue, s.PolygonSat, s.PolygonVal), alpha, s.Highlight);
    // The offset applies to fills alone, by the amount the caller set with glPolygonOffset; a
    // positive one pushes them back so that wireframe lines in the same plane stay visible.
    glEnable(GL_POLYGON_OFFSET_FILL);
    if (s.DisplayPolygons) DrawPolygons(model);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    if (!s.DisplayWireframeShaded) glDisable(GL_LIGHTING);
    if (s.DisplayWireframe) DrawWireframe(model, s, alpha);
    glDisable(GL_LIGHTING);
    if (s.DisplayNormals) DrawNormals(model, s);
    glEnable(GL_POINT_SMOOTH);  // the endpoints and the slice preview's points
    if (s.DisplayEndpoints) DrawEndpoints(model, s);
    // From here on nothing is hidden by depth, so the slice preview and the box show through the
    // model.
    glDisable(GL_DEPTH_TEST);
    if (s.DisplayCuttingPlane) {
        GlSliceDrawing drawing;
        DrawSlicePreview(model, s, &drawing);
    }
    if (s.DisplayBBox) DrawWireBox(model.Min, model.Max);
}
