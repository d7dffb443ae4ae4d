#pragma once

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "platform/core/Vector.h"

namespace krovnik::platform {

// Turns a collider's local geometry into Box2D fixtures on a body, scaled, checked first so that Box2D's
// assertions never see a degenerate shape. Engine-internal.
class ShapeBuilder {
public:
    ShapeBuilder(b2Body* body, const b2FixtureDef& def, Vector2 scale, std::vector<b2Fixture*>& out, std::string owner)
        : _body(body), _def(def), _scale(scale), _out(out), _owner(std::move(owner)) {}

    void Circle(Vector2 center, float radius);
    void Box(Vector2 center, Vector2 size);
    // A closed polygon; concave or more than eight corners are split into triangles.
    void Polygon(const std::vector<Vector2>& points, Vector2 offset);
    // Two-sided segments between consecutive points.
    void Edges(const std::vector<Vector2>& points, Vector2 offset);

private:
    b2Vec2 Map(Vector2 p, Vector2 offset) const { return {(p.x + offset.x) * _scale.x, (p.y + offset.y) * _scale.y}; }
    bool AddConvex(const std::vector<b2Vec2>& points);
    void Add(const b2Shape& shape);
    void Fail(const char* why) const;

    b2Body* _body;
    b2FixtureDef _def;
    Vector2 _scale;
    std::vector<b2Fixture*>& _out;
    std::string _owner;
};

}  // namespace krovnik::platform
