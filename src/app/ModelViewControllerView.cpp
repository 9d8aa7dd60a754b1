/*
 * Draws the 3D view and turns mouse, key and drop events into changes of what it shows. Mouse
 * drags change the rotation, the centre or the zoom and ask for a redraw, and draw() builds the
 * model matrix afresh from these three, so no camera state lives in OpenGL between frames. The
 * press stores the starting point that the following drag events measure against.
 */
#include <FL/Fl.H>
#include <GL/gl.h>
#include <GL/glu.h>
#include <iostream>

#include "app/ModelViewController.h"
#include "app/draw/SceneDrawing.h"
#include "geometry/ProjectTree.h"
#include "settings/PrintOffset.h"

namespace {

Vector2f MousePosition() { return {static_cast<float>(Fl::event_x()), static_cast<float>(Fl::event_y())}; }

}  // namespace

// The one-time set-up, again after every change of size.
void ModelViewController::SetUpView() {
    glViewport(0, 0, w(), h());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The cast keeps the aspect ratio from being an integer division: 800 by 600 gives 1.33, not
    // 1.
    gluPerspective(45.0, static_cast<double>(w()) / h(), 1.0, 1000000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The arcball works from window coordinates, so its bounds have to follow each change of size.
    arcball.SetBounds(static_cast<float>(w()), static_cast<float>(h()));

    glEnable(GL_LIGHTING);
    for (int i = 0; i < 4; ++i) {
        ViewLight& light = lights[i];
        light.Reset(i);
        for (float* component : {light.ambient, light.diffuse, light.specular}) {
            // The pointer comparison picks the ambient array: it gets 0.2, the diffuse and
            // specular ones 1.0.
            float value = component == light.ambient ? 0.2f : 1.0f;
            component[0] = component[1] = component[2] = value;
            component[3] = 1;
        }
        light.Apply();
        light.SetEnabled(false);
    }
    // A fourth component of 0 is OpenGL's form for a direction instead of a place.
    const float positions[4][4] = {{-100, 100, 200, 0}, {100, 100, 200, 0}, {100, -100, 200, 0}, {100, -100, 200, 0}};
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) lights[i].position[k] = positions[i][k];
        lights[i].Apply();
    }
    lights[0].SetEnabled(true);
    lights[3].SetEnabled(true);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // The set-up runs again after a resize, so without this test each one would leak a quadric.
    if (!quadric) {
        quadric = gluNewQuadric();
        gluQuadricNormals(quadric, GLU_SMOOTH);
        gluQuadricTexture(quadric, GL_TRUE);
    }
}

void ModelViewController::draw() {
    // FLTK makes valid() false for a new context and after a resize, and true again once draw()
    // has returned.
    if (!valid()) {
        InstallTreeHandler(Tree(), project.rfo, selectionInputs_.get(), this, std::cout);
        Tree().Redraw();
        SetUpView();
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // OpenGL applies the last transform first: the centre moves to the origin, the scene turns
    // about it, then moves away from the eye. In another order the scene would not turn about the
    // view centre. A zoom of 50 puts the centre 100 units away.
    glLoadIdentity();
    glTranslatef(0, 0, -2 * zoom);
    glMultMatrixf(viewRotation.m);
    glTranslatef(-(viewCentre.x + printOffset.x), -(viewCentre.y + printOffset.y), -viewCentre.z);
    glPushMatrix();
    glColor3f(0.75f, 0.75f, 1.0f);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    printOffset = PrintOffsetOf(process);
    DrawScene(process, project, gcode, printOffset, project.rfo.tree ? project.rfo.tree->NthSelected(1) : nullptr);
    glPopMatrix();
    glFlush();
}

int ModelViewController::handle(int event) {
    Vector2f point = MousePosition();
    switch (event) {
    case FL_PUSH:
        // A click gives the view the keyboard, for the layer keys.
        take_focus();
        switch (Fl::event_button()) {
        case FL_LEFT_MOUSE:
            mousePoint = point;
            arcball.Click(mousePoint);
            break;
        case FL_MIDDLE_MOUSE:
            panAnchor = point;
            break;
        case FL_RIGHT_MOUSE:
            yAtPress_ = point.y;
            zoomAtPress_ = zoom;
            break;
        }
        // Kept for the whole drag, since the arcball's rotation is measured from the click and not
        // from the last event.
        dragStartRotation = dragRotation;
        redraw();
        return 1;
    case FL_DRAG:
        switch (Fl::event_button()) {
        case FL_LEFT_MOUSE: {
            mousePoint = point;
            Quaternionf q = arcball.Drag(mousePoint);
            dragRotation.setFromQuaternion(q);
            dragRotation.multiply(dragStartRotation);
            viewRotation.setRotation(dragRotation);
            redraw();
            break;
        }
        case FL_MIDDLE_MOUSE: {
            // The anchor follows the mouse, so this is the step since the last event. It is scaled
            // by its own length, so the shift grows with its square: 10 pixels move 1 unit, 20
            // pixels move 4, before the rotation. Window y grows downwards, hence the minus below.
            Vector2f d = panAnchor - point;
            Vector3f a = viewRotation.transformPoint({d.x, 0, 0});
            Vector3f b = viewRotation.transformPoint({0, -d.y, 0});
            float s = d.length() * 0.01f;
            viewCentre += a * s;
            viewCentre += b * s;
            redraw();
            panAnchor = point;
            break;
        }
        case FL_RIGHT_MOUSE:
            // Worked out from the values at the press, so rounding does not add up. Pressed at y
            // 300 with zoom 50 and dragged up to 250, it gives 55.
            zoom = (yAtPress_ - point.y) * 0.1f + zoomAtPress_;
            redraw();
            break;
        }
        return 1;
    case FL_RELEASE:
        mousePoint = point;
        redraw();
        return 1;
    // Up and Down step the layer view; Tab with the keyboard here moves it
    // on to the next control.
    case FL_KEYDOWN:
    case FL_SHORTCUT:
        if (Fl::event_key() == FL_Up) StepLayer(1);
        if (Fl::event_key() == FL_Down) StepLayer(-1);
        return event == FL_KEYDOWN && Fl::event_key() == FL_Tab ? 0 : 1;
    // Files dragged over the view are taken; the drop arrives as a paste.
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_LEAVE:
    case FL_DND_RELEASE:
        return 1;
    case FL_PASTE:
        LoadDropped(std::string(Fl::event_text(), Fl::event_length()));
        return 1;
    // FLTK gives the keyboard only to a widget that answers FL_FOCUS with 1, so take_focus() above
    // depends on this.
    case FL_FOCUS:
    case FL_UNFOCUS:
        return 1;
    default:
        return Fl_Gl_Window::handle(event);
    }
}
