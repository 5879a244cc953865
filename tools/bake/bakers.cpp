#include "bake/baker.h"

namespace tobrin::bake {
namespace {

void CopyFile(Job& job) { job.Write(job.resource + job.source.extension().string(), job.Read(job.source)); }

}  // namespace

std::span<const Baker> Bakers() {
  static const Baker bakers[] = {
      {.folder = "text", .extension = ".txt", .bake = CopyFile},
  };
  return bakers;
}

}  // namespace tobrin::bake
