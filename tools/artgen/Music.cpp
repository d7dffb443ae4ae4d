#include "Art.h"

namespace krovnik::artgen {

void MakeMusic(Catalog&) {}

}  // namespace krovnik::artgen
