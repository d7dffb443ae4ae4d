#pragma once

namespace krovnik {

// Registers the runtime components that scene files may name (ObjectPooler, with Pool records;
// VisibleColliders). Safe to call more than once.
void RegisterRuntimeComponents();

}  // namespace krovnik
