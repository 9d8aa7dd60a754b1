#pragma once

// One of the view's four OpenGL lights; the initial values are OpenGL's own
// defaults for light 0.
struct ViewLight {
    int number = 0;  // GL_LIGHT0 + index
    float ambient[4] = {0, 0, 0, 1};
    float diffuse[4] = {1, 1, 1, 1};
    float specular[4] = {1, 1, 1, 1};
    float position[4] = {0, 0, 1, 0};
    float spotDirection[3] = {0, 0, -1};
    float spotExponent = 0;
    float spotCutoff = 180;
    float constantAttenuation = 1;
    float linearAttenuation = 0;
    float quadraticAttenuation = 0;
    bool enabled = false;

    // Back to the initial values, as light `index`.
    void Reset(int index);
    // Passes everything but the spot cutoff to OpenGL.
    void Apply() const;
    void SetEnabled(bool on);
};
