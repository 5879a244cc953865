#pragma once

#include <map>
#include <string>
#include <vector>

#include "bake/art/art_baker.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_data.h"

typedef struct _cairo cairo_t;

namespace tobrin::bake {

class Picture;

// The sprites of content/art/ by paths such as "Cast/Tobrin/head". A folder is rendered when first asked for.
class RigArt {
 public:
  explicit RigArt(Job& job) : job(job) {}

  const Drawing* Find(const std::string& path);

 private:
  Job& job;
  std::map<std::string, std::vector<Drawing>> folders;
};

// What the file of a rig such as "Cast/Tobrin" will hold.
SkeletonData BuildRig(Job& job, RigArt& art, const std::string& rig);

// rigs/<resource>.yaml becomes <resource>.skel.
void BakeRig(Job& job);

// A PNG for people: a row of frames for each of these animations, or for all when none is named.
std::string RigSheet(Job& job, const std::string& rig, const std::vector<std::string>& animations, int frames);

// Draws one attachment of a posed skeleton, with its slot's alpha but not its tint, in the pen's units.
void DrawQuad(cairo_t* pen, const SkeletonQuad& quad, const Picture& picture);

}  // namespace tobrin::bake
