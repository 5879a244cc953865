#pragma once

#include "bake/baker.h"

namespace tobrin::bake {

// Joins the files of content/configuration/ into the shipped JSON document. Each file is the value of the key that it
// is named after.
void BakeConfiguration(Job& job);

}  // namespace tobrin::bake
