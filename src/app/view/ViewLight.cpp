/*
 * Keeps one light's parameters and passes them to OpenGL. Reset must come first, since it sets the
 * number by which Apply and SetEnabled address the light; both need a current context.
 */
#include "app/view/ViewLight.h"

#include <GL/gl.h>

void ViewLight::Reset(int index) {
    *this = ViewLight();
    // Set after the assignment above, which puts the number back to 0.
    number = GL_LIGHT0 + index;
    // In OpenGL only light 0 starts with white diffuse and specular colours; the others start
    // black.
    if (index != 0) {
        diffuse[0] = diffuse[1] = diffuse[2] = 0;
        specular[0] = specular[1] = specular[2] = 0;
    }
}

void ViewLight::Apply() const {
    GLenum light = static_cast<GLenum>(number);
    glLightfv(light, GL_AMBIENT, ambient);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
    // OpenGL transforms the position by the modelview matrix current at this call, so the result
    // depends on when Apply runs.
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_SPOT_DIRECTION, spotDirection);
    glLightf(light, GL_SPOT_EXPONENT, spotExponent);
    glLightf(light, GL_CONSTANT_ATTENUATION, constantAttenuation);
    glLightf(light, GL_LINEAR_ATTENUATION, linearAttenuation);
    glLightf(light, GL_QUADRATIC_ATTENUATION, quadraticAttenuation);
}

void ViewLight::SetEnabled(bool on) {
    enabled = on;
    if (on)
        glEnable(static_cast<GLenum>(number));
    else
        glDisable(static_cast<GLenum>(number));
}
