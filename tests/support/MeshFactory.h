#pragma once

#include <vector>

#include "geometry/STLModel.h"
#include "geometry/Triangle.h"
#include "geometry/Vector3f.h"

// Triangle lists for tests and benchmarks.  Closed solids have unit normals
// pointing out and corners counter-clockwise seen from outside; shared
// corners are bit-for-bit equal, so every edge is met by exactly two facets.

// An axis-aligned box from min, two triangles per side (12 facets).
std::vector<Triangle> MakeBox(const Vector3f& min, const Vector3f& size);

// The same box with every side divided into divisions by divisions squares
// (12 * divisions^2 facets).
std::vector<Triangle> MakeDividedBox(const Vector3f& min, const Vector3f& size, int divisions);

// A box from min with a square through-hole of side holeSide along Z, centred
// in X and Y (32 facets).
std::vector<Triangle> MakeBoxWithHole(const Vector3f& min, const Vector3f& size, float holeSide);

// A torus about the Z axis through center: 2 * around * across facets.
std::vector<Triangle> MakeTorus(const Vector3f& center, float ringRadius, float tubeRadius,
                                int around, int across);

// A finely tessellated closed torus of at least facetCount facets (and
// fewer than facetCount + 2 * across), lying on z = 0 near the origin.
std::vector<Triangle> MakeTessellatedSolid(int facetCount);

// How to spoil a closed mesh the way downloaded models come: each facet is
// removed, flipped (corners reversed, normal negated) or has one corner
// nudged, each with its chance, chosen by a seeded generator.
struct MeshDamage {
    double removeChance = 0.01;
    double flipChance = 0.01;
    double nudgeChance = 0.01;
    float nudgeDistance = 0.05f;
    unsigned seed = 1;
};

std::vector<Triangle> DamageMesh(const std::vector<Triangle>& mesh, const MeshDamage& damage = MeshDamage());

// The unit normal of corners A, B, C taken counter-clockwise.
Vector3f FacetNormal(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// A model holding the triangles as they are (not turned, not moved), with
// their bounding box and centre.
STLModel ModelOf(const std::vector<Triangle>& triangles);

// The mesh turned so that its y axis points up, corners reordered so that
// the facets still face outward: a lying torus becomes a tall one.
std::vector<Triangle> StandUp(std::vector<Triangle> mesh);

// A model of one triangle spanning the box from min to max.
STLModel SpanningModel(const Vector3f& min, const Vector3f& max);
