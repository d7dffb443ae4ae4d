#include "Art.h"

namespace krovnik::artgen {

void MakeSounds(Catalog&) {}

}  // namespace krovnik::artgen
