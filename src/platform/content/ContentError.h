#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace krovnik::platform {

// Where in a content file a fault lies. Empty parts are left out of the message.
struct ContentLocation {
    std::string file;        // as shown to the designer, e.g. "assets/scenes/Game.json"
    std::string objectPath;  // "/Slingshot/Seat"
    std::string component;   // component type name
    std::string field;       // "ThrowSpeed", "ObjectTemplates[1].Template", "transform.position"

    // "file: /path: component C: field "F""
    std::string Format() const;
};

// The one error of the content layer: a file that cannot be loaded, with where and what.
// what() reads e.g. `assets/scenes/Game.json: /Slingshot: component SlingShot: field "ThrowSpeed": expected a
// number, got "fast"`.
class ContentError : public std::runtime_error {
public:
    ContentError(ContentLocation where, std::string problem);
    const ContentLocation& where() const { return _where; }
    const std::string& problem() const { return _problem; }

private:
    ContentLocation _where;
    std::string _problem;
};

// Handed to a component's `void Validate(ContentErrorContext&)` hook, which runs once the whole file is read
// and its references are resolved. Fail() rejects the file with a message that names this component.
class ContentErrorContext {
public:
    explicit ContentErrorContext(ContentLocation where) : _where(std::move(where)) {}
    const ContentLocation& where() const { return _where; }
    [[noreturn]] void Fail(std::string_view field, std::string problem) const;

private:
    ContentLocation _where;
};

}  // namespace krovnik::platform
