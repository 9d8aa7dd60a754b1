/*
 * Draws the box under the current matrix and leaves the current colour red.
 */
#include "app/draw/WireBox.h"

#include <GL/gl.h>

#include <initializer_list>

void DrawWireBox(const Vector3f& min, const Vector3f& max) {
    glColor3f(1, 0, 0);
    for (float z : {min.z, max.z}) {
        glBegin(GL_LINE_LOOP);
        glVertex3f(min.x, min.y, z);
        glVertex3f(max.x, min.y, z);
        glVertex3f(max.x, max.y, z);
        glVertex3f(min.x, max.y, z);
        glEnd();
    }
    glBegin(GL_LINES);
    // Pairing each x with each y gives the four corners, each joined from min.z to max.z.
    for (float x : {min.x, max.x})
        for (float y : {min.y, max.y}) {
            glVertex3f(x, y, min.z);
            glVertex3f(x, y, max.z);
        }
    glEnd();
}
