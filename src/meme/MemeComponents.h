#pragma once

namespace krovnik {

// Registers the meme components that scene files may name, with their MlgTexts and MlgContent records. Safe
// to call more than once.
void RegisterMemeComponents();

}  // namespace krovnik
