#pragma once

#include <vector>

// OpenGL's fixed-function lighting of front faces, worked out on the CPU
// from the state of the current context, so that large arrays can be drawn
// with lighting off and a colour per corner: Mesa's software renderer
// lights every corner on the one thread that feeds its rasterizer.
// Covers what the view sets up (directional and positional lights with
// attenuation, local or infinite viewer, no colour material, no spot cone);
// Capture says false for anything else.  A corner is lit in two steps: how
// much each light reaches it (LightFactors), then what that gives with a
// material (Colour), so that one model drawn with two materials is lit once.
struct FixedLighting {
    struct Light {
        float ambient[3], diffuse[3], specular[3];
        float position[4];     // eye coordinates
        float attenuation[3];  // constant, linear, quadratic
        float direction[3];    // towards a directional light, unit length
    };
    struct Material {
        float ambient[3], diffuse[4], specular[3], emission[3];
        float shininess = 0;
    };
    // Per light: its ambient, diffuse and specular weights at a corner.
    static const int kFactorsPerLight = 3;
    // A shininess, and the least n · h whose power of it can tell in a colour.
    struct Shininess {
        explicit Shininess(float exponent);
        float exponent, least;
    };
    // A material's colours times every light's, summed where they can be.
    struct Products {
        float base[3];                // emission + scene ambient × ambient
        std::vector<float> perLight;  // ambient, diffuse, specular (3 × 3 floats)
        float alpha;
    };

    std::vector<Light> lights;
    float sceneAmbient[3] = {0, 0, 0};
    bool localViewer = false;
    float modelView[16] = {};    // column-major, as OpenGL keeps it
    float normalMatrix[9] = {};  // inverse transpose of its 3 × 3 part, row-major
    Material material;           // the front faces'

    // Reads lights, light model, front material and model-view matrix;
    // false when lighting is off or uses something not covered above.
    bool Capture();
    // Everything but the material: two captures with equal keys light every
    // corner alike.
    std::vector<float> LightKey() const;
    std::vector<float> MaterialKey() const;

    // A model-coordinate point or normal in eye coordinates.
    void ToEye(const float position[3], float eye[3]) const;
    void NormalToEye(const float normal[3], float eye[3]) const;
    // The weights of every light at a corner (eye coordinates), for the
    // material's shininess; kFactorsPerLight × lights.size() of them.
    void LightFactors(const float eye[3], const float normal[3], const Shininess& shininess, float* factors) const;
    Products ProductsOf(const Material& material) const;
    // The corner's colour with the given weights.
    void Colour(const Products& products, const float* factors, float rgba[4]) const;
};
