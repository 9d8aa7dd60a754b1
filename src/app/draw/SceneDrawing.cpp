/*
 * Composes the scene in the caller's model-view matrix: the grid and G-code in machine
 * coordinates, the project and its box in a shifted frame. The shift is not undone at the end, so
 * the caller must reset or restore the matrix.
 */
#include "app/draw/SceneDrawing.h"

#include <GL/gl.h>

#include "app/draw/GCodeDrawing.h"
#include "app/draw/ProjectDrawing.h"
#include "app/draw/WireBox.h"
#include "gcode/GCode.h"
#include "geometry/Project.h"
#include "settings/ProcessController.h"

// Steps as DrawGrid does: an extent of 200 gives 0 to 190, 20 lines, plus the far edge, 21.
int GridLineCount(float extent) {
    int count = 0;
    for (int x = 0; static_cast<float>(x) < extent; x += 10) ++count;
    return count + 1;
}

void DrawGrid(const ProcessController& s) {
    glColor3f(0.5f, 0.5f, 0.5f);
    glBegin(GL_LINES);
    for (int x = 0; static_cast<float>(x) < s.m_fVolume.x; x += 10) {
        glVertex3f(static_cast<float>(x), 0, 0);
        glVertex3f(static_cast<float>(x), s.m_fVolume.y, 0);
    }
    glVertex3f(s.m_fVolume.x, 0, 0);
    glVertex3f(s.m_fVolume.x, s.m_fVolume.y, 0);
    for (int y = 0; static_cast<float>(y) < s.m_fVolume.y; y += 10) {
        glVertex3f(0, static_cast<float>(y), 0);
        glVertex3f(s.m_fVolume.x, static_cast<float>(y), 0);
    }
    glVertex3f(0, s.m_fVolume.y, 0);
    glVertex3f(s.m_fVolume.x, s.m_fVolume.y, 0);
    glEnd();
}

void DrawScene(ProcessController& s, const Project& project, const GCode& gcode, const Vector3f& printOffset,
               const TreeNode* selected) {
    Vector3f t = project.rfo.transform.transform.translation();
    DrawGrid(s);
    Vector3f shift{printOffset.x + t.x, printOffset.y + t.y, s.PrintMargin.z + t.z};
    glTranslatef(shift.x, shift.y, shift.z);
    glPolygonOffset(0.5f, 0.5f);
    DrawProject(project.rfo, s, 1.0f, selected);
    if (s.DisplayGCode) {
        // The G-code is already in machine coordinates, so the shift comes off for it and goes
        // back on for the project.
        glTranslatef(-shift.x, -shift.y, -shift.z);
        DrawGCode(gcode, s);
        glTranslatef(shift.x, shift.y, shift.z);
        // The second pass has the same depths as the first; the negative offset brings it nearer
        // so it is not lost to them.
        glPolygonOffset(-0.5f, -0.5f);
        DrawProject(project.rfo, s, s.PolygonOpasity, nullptr);
    }
    if (s.DisplayBBox) DrawWireBox(project.projectMin, project.projectMax);
}
