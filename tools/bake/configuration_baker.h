#pragma once

#include "bake/baker.h"

namespace tobrin::bake {

// Joins the files of content/configuration/ into the shipped JSON document. Each file is the value of the key that it
// is named after.
void BakeConfiguration(Job& job);

// A file of content/service/, as the JSON document that the local service reads.
void BakeServiceDocument(Job& job);

}  // namespace tobrin::bake
