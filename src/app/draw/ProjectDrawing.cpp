/*
 * Walks the project's objects and files, nesting a matrix for each level, so a corner passes
 * through the file's transform first, then the object's, then the project's. Each push has its
 * pop, leaving the caller's matrix unchanged.
 */
#include "app/draw/ProjectDrawing.h"

#include <GL/gl.h>

#include "app/draw/ModelDrawing.h"
#include "geometry/RFO.h"
#include "settings/ProcessController.h"

void DrawProject(const RFO& project, ProcessController& settings, float opacity, const TreeNode* highlight) {
    glPushMatrix();
    glMultMatrixf(project.transform.transform.m);
    for (const RFO_Object& object : project.Objects) {
        glPushMatrix();
        glMultMatrixf(object.transform.transform.m);
        for (const RFO_File& file : object.files) {
            glPushMatrix();
            glMultMatrixf(file.transform.transform.m);
            float polygonHue = settings.PolygonHue, wireframeHue = settings.WireframeHue;
            // DrawModel reads its colours from the settings, so the hues are shifted in place and
            // restored afterwards.
            if (highlight && file.node == highlight) {
                settings.PolygonHue += 0.5f;
                settings.WireframeHue += 0.5f;
            }
            DrawModel(file.model, settings, opacity);
            settings.PolygonHue = polygonHue;
            settings.WireframeHue = wireframeHue;
            glPopMatrix();
        }
        glPopMatrix();
    }
    glPopMatrix();
}
