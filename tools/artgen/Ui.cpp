#include "Art.h"

namespace krovnik::artgen {

void MakeUi(Catalog&) {}

}  // namespace krovnik::artgen
