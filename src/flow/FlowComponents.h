#pragma once

namespace krovnik {

// Registers the game-flow components that scene files may name (start-up and consent among them), with their
// Backgrounds records. Safe to call more than once.
void RegisterFlowComponents();

}  // namespace krovnik
