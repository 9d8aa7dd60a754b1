// The 3D view: the arcball, the mouse table, the lights and the grid, in a
// real X server with Mesa's OpenGL.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl.H>
#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "app/draw/SceneDrawing.h"

namespace {

using ViewTest = GuiFixture;

// Sends a mouse event to the view as the toolkit would deliver it.
int Mouse(ModelViewController& view, int event, int button, int x, int y) {
    // FLTK handlers read the pointer and button from these globals, so they are set before the
    // call; the event's button is e_keysym less FL_Button.
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_keysym = FL_Button + button;
    return view.handle(event);
}

// Pixels run from 0 to width - 1, so the middle of 700 is 349.5, which maps to the pole at z 1. A
// corner scales to 1 in both directions, outside the unit circle, and is pulled in to the rim at z
// 0.
TEST(ArcBallTest, CentreMapsToThePoleAndCornersToTheRim) {
    ArcBall ball(700, 805);
    Vector3f centre = ball.MapToSphere({(700 - 1) / 2.0f, (805 - 1) / 2.0f});
    EXPECT_NEAR(centre.x, 0, 1e-6);
    EXPECT_NEAR(centre.y, 0, 1e-6);
    EXPECT_NEAR(centre.z, 1, 1e-6);
    Vector3f corner = ball.MapToSphere({0, 0});
    EXPECT_FLOAT_EQ(corner.z, 0);
    EXPECT_NEAR(corner.length(), 1, 1e-6);
    ball.Click({100, 100});
    // Without movement w is 0, not the 1 of an identity quaternion.
    Quaternionf still = ball.Drag({100, 100});
    EXPECT_EQ(still.x, 0);
    EXPECT_EQ(still.w, 0);
}

TEST_F(ViewTest, RightDragUpwardMovesTheSceneAway) {
    EXPECT_EQ(Mouse(*controller, FL_PUSH, FL_RIGHT_MOUSE, 300, 400), 1);
    // Screen y grows downwards, so 400 to 350 is 50 pixels up.
    EXPECT_EQ(Mouse(*controller, FL_DRAG, FL_RIGHT_MOUSE, 300, 350), 1);
    EXPECT_FLOAT_EQ(controller->zoom, 105);
}

TEST_F(ViewTest, MiddleDragPansTheCentre) {
    Vector3f before = controller->viewCentre;
    Mouse(*controller, FL_PUSH, FL_MIDDLE_MOUSE, 300, 400);
    Mouse(*controller, FL_DRAG, FL_MIDDLE_MOUSE, 310, 400);
    // Ten pixels to the right take 1 from the centre's x.
    EXPECT_FLOAT_EQ(controller->viewCentre.x, before.x - 1);
    EXPECT_FLOAT_EQ(controller->viewCentre.y, before.y);
}

TEST_F(ViewTest, LeftDragTurnsTheViewAndAStillDragKeepsIt) {
    Mouse(*controller, FL_PUSH, FL_LEFT_MOUSE, 350, 400);
    Mouse(*controller, FL_DRAG, FL_LEFT_MOUSE, 450, 400);
    Matrix4f turned = controller->viewRotation;
    EXPECT_GT(std::fabs(turned.at(0, 2)), 0.1f);  // x now carries some z
    Mouse(*controller, FL_RELEASE, FL_LEFT_MOUSE, 450, 400);
    // A new push starts from the turned view, and a drag to the same point must not disturb it.
    Mouse(*controller, FL_PUSH, FL_LEFT_MOUSE, 200, 200);
    Mouse(*controller, FL_DRAG, FL_LEFT_MOUSE, 200, 200);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(controller->viewRotation.m[i], turned.m[i], 1e-5) << i;
}

// The view takes the keyboard (for the layer keys) and every key but Tab,
// which moves the keyboard on to the next control.
TEST_F(ViewTest, KeysAreTakenAndFocusIsAccepted) {
    for (int key : {static_cast<int>('a'), FL_Up, FL_Down, FL_Escape}) {
        Fl::e_keysym = key;
        EXPECT_EQ(controller->handle(FL_KEYDOWN), 1) << key;
        EXPECT_EQ(controller->handle(FL_SHORTCUT), 1) << key;
    }
    Fl::e_keysym = FL_Tab;
    EXPECT_EQ(controller->handle(FL_KEYDOWN), 0);
    EXPECT_EQ(controller->handle(FL_FOCUS), 1);
    EXPECT_EQ(controller->handle(FL_UNFOCUS), 1);
}

bool LightOn(int index) { return glIsEnabled(static_cast<GLenum>(GL_LIGHT0 + index)) == GL_TRUE; }

TEST_F(ViewTest, LightsReturnToZeroAndThreeAfterAResize) {
    Show();
    ASSERT_TRUE(controller->valid());
    // Both lights are set against the expected result, so the resize has something to undo.
    controller->lights[1].SetEnabled(true);
    controller->lights[0].SetEnabled(false);
    controller->resize(controller->x(), controller->y(), 600, 700);
    controller->redraw();
    // Gives FLTK some rounds of its event loop to carry out the resize and redraw before the state
    // is read.
    for (int i = 0; i < 20; ++i) Fl::wait(0.01);
    controller->make_current();
    // The light's own flag and OpenGL's state are checked together, since one could change without
    // the other.
    EXPECT_TRUE(controller->lights[0].enabled && LightOn(0));
    EXPECT_FALSE(controller->lights[1].enabled || LightOn(1));
    EXPECT_FALSE(controller->lights[2].enabled || LightOn(2));
    EXPECT_TRUE(controller->lights[3].enabled && LightOn(3));
    EXPECT_FLOAT_EQ(controller->arcball.scaleX, 1.0f / ((600 - 1) * 0.5f));
}

// The grid's lines, counted through OpenGL's feedback mode.
TEST_F(ViewTest, GridHasALineEveryTenMillimetresAndOneAtTheEdge) {
    Show();
    std::vector<GLfloat> feedback(100000);
    // The buffer has to be given before feedback mode starts. If it overflowed, glRenderMode would
    // return a negative count and the loop below would find no lines.
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Lines outside the clip volume give no feedback, so it leaves a margin of 10 around 0 to 200.
    glOrtho(-10, 210, -10, 210, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    DrawGrid(controller->process);
    GLint values = glRenderMode(GL_RENDER);
    int alongY = 0, alongX = 0;
    for (GLint i = 0; i < values;) {
        int token = static_cast<int>(feedback[i]);
        ASSERT_TRUE(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) << token;
        // A GL_3D line is a token and two x, y, z vertices, 7 values in all: x at 1 and 4, y at 2
        // and 5.
        float x0 = feedback[i + 1], y0 = feedback[i + 2], x1 = feedback[i + 4], y1 = feedback[i + 5];
        if (std::fabs(x0 - x1) < 0.5f) ++alongY;
        if (std::fabs(y0 - y1) < 0.5f) ++alongX;
        i += 7;
    }
    EXPECT_EQ(alongY, 21);
    EXPECT_EQ(alongX, 21);
    EXPECT_EQ(GridLineCount(200), 21);
}

}  // namespace
