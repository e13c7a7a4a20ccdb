#pragma once

#include "Dentition.h"
#include "DentitionOptions.h"

namespace dentition {

// Makes the synthetic dentition: crowns on two arches in world coordinates (mm; +Y up with the
// occlusal plane at y = 0, +Z anterior, +X towards UR/LR), each tooth's reference descriptions
// and its gum border arrays (a margin loop of 100 samples cut into four arcs of 25), all
// deterministic for the given options. Never fails; unknown missing-tooth codes are ignored.
Dentition buildDentition(const DentitionOptions& options = {});

} // namespace dentition
