#pragma once

#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "runtime/Decimal.h"

// Helpers that read as methods of lists, components and numbers. A namespace rather than a class, so that
// templates stay in the header and calls read the same: ExtensionMethods::RandomizeList(roster).
namespace krovnik::ExtensionMethods {

// Forward exchange shuffle on the shared generator: position i swaps with a draw from [i, n), the last
// position included, so a list of n elements takes exactly n draws.
template <class List>
void RandomizeList(List& list) {
    const int n = static_cast<int>(std::size(list));
    if (n < 1) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        int j = platform::Random::Range(i, n);
        auto saved = std::move(list[static_cast<std::size_t>(i)]);
        list[static_cast<std::size_t>(i)] = std::move(list[static_cast<std::size_t>(j)]);
        list[static_cast<std::size_t>(j)] = std::move(saved);
    }
}

// One element drawn from the shared generator (any indexable collection or array). The draw is made even
// for an empty collection, which then throws std::out_of_range instead of reading past the end.
template <class Collection>
decltype(auto) RandomObject(Collection& collection) {
    const int n = static_cast<int>(std::size(collection));
    const int k = platform::Random::Range(0, n);
    if (k >= n) {
        throw std::out_of_range("RandomObject of an empty collection");
    }
    return collection[static_cast<std::size_t>(k)];
}

// Calls the method bound under `method` on `b` after `delay` seconds of game time; each call adds one more.
inline void Invoke(platform::Behaviour& b, std::string_view method, float delay) {
    b.Invoke(method, delay);
}
// Cancels every pending by-name call of `method` on `b`.
inline void CancelInvoke(platform::Behaviour& b, std::string_view method) {
    b.CancelInvoke(method);
}

// The same with a member pointer, which is looked up among the methods that `b` binds by name (the name is
// what counts, as for every by-name call). A method that is not bound is logged as an error.
template <class B, class M>
requires std::is_base_of_v<M, B> && std::is_base_of_v<platform::Behaviour, M>
void Invoke(B& b, void (M::*method)(), float delay) {
    std::string_view name = b.BoundName(method);
    if (name.empty()) {
        platform::Log::Error("Invoke on '" + b.name() + "': the method is not bound by name");
        return;
    }
    b.Invoke(name, delay);
}
template <class B, class M>
requires std::is_base_of_v<M, B> && std::is_base_of_v<platform::Behaviour, M>
void CancelInvoke(B& b, void (M::*method)()) {
    std::string_view name = b.BoundName(method);
    if (!name.empty()) {
        b.CancelInvoke(name);
    }
}

// The T on `child`'s object, added if there is none.
template <class T>
T* GetOrAddComponent(const platform::Component& child) {
    platform::GameObject& obj = child.gameObject();
    if (T* existing = obj.GetComponent<T>()) {
        return existing;
    }
    return obj.AddComponent<T>();
}

// Scale (1, 1, 1), then a non-zero fitToScreenWidth sets x to the main camera's view width ÷ the sprite's
// width ÷ that value, and a non-zero fitToScreenHeight sets y likewise; either sets z to 0. Nothing happens
// without a sprite renderer.
void FitSpriteToScreen(platform::GameObject& go, float fitToScreenWidth, float fitToScreenHeight);
// Scale (d + offset, d + offset, 1), d the diagonal of the main camera's view at its near plane.
void FitRotationScaleToScreen(platform::GameObject& go, float offset);
// Whether the renderer's world bounds lie inside or cross the camera's view volume.
bool IsVisibleFrom(const platform::Renderer& renderer, const platform::Camera& camera);

// "Infinity" for Decimal::MaxValue when checkInfinity; else "N0" when compactFormat, else the general form.
std::string ToString(const Decimal& value, bool compactFormat, bool checkInfinity);

// A space before every upper-case letter (Unicode category Lu) after the first character; UTF-8 in and out.
std::string ToSentence(std::string_view input);

// Whether a code point is an upper-case letter (Unicode 14 category Lu).
bool IsUpperCaseLetter(char32_t codePoint);

}  // namespace krovnik::ExtensionMethods
