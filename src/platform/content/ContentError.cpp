/*
 * Builds the message text of content errors and throws them. Format joins the filled parts of a
 * location, Compose puts the problem after them, and the constructor hands the result to
 * std::runtime_error.
 */
#include "platform/content/ContentError.h"

namespace krovnik::platform {

std::string ContentLocation::Format() const {
    std::string out;
    auto add = [&out](const std::string& part) {
        if (part.empty()) {
            return;
        }
        if (!out.empty()) {
            out += ": ";
        }
        out += part;
    };
    add(file);
    add(objectPath);
    add(component.empty() ? std::string() : "component " + component);
    add(field.empty() ? std::string() : "field \"" + field + "\"");
    return out;
}

namespace {

std::string Compose(const ContentLocation& where, const std::string& problem) {
    std::string head = where.Format();
    return head.empty() ? problem : head + ": " + problem;
}

}  // namespace

// The base is initialised first, so Compose reads both arguments before they are moved into the
// members.
ContentError::ContentError(ContentLocation where, std::string problem)
    : std::runtime_error(Compose(where, problem)), _where(std::move(where)), _problem(std::move(problem)) {}

void ContentErrorContext::Fail(std::string_view field, std::string problem) const {
    // A copy takes the field name, leaving the context itself unchanged.
    ContentLocation at = _where;
    at.field = std::string(field);
    throw ContentError(std::move(at), std::move(problem));
}

}  // namespace krovnik::platform
