#include "engine/render/list_room.h"

#include <gtest/gtest.h>

namespace tobrin::engine {
namespace {

// A list that each frame fills with as many items as it is given, as the renderer's are.
class Frames {
 public:
  // Whether any of those frames gave the list new memory.
  bool Run(size_t used, int count = 1) {
    bool moved = false;
    for (int frame = 0; frame < count; ++frame) {
      const int* before = list.data();
      for (size_t item = 0; item < used; ++item) list.push_back(static_cast<int>(item));
      room.Note(list.size());
      list.clear();
      room.Fit(list);
      moved |= list.data() != before;
    }
    return moved;
  }

  std::vector<int> list;
  ListRoom room;
};

TEST(ListRoom, ASteadyListKeepsItsMemory) {
  Frames frames;
  frames.Run(500);
  EXPECT_FALSE(frames.Run(500, 10 * ListRoom::kStretch));
  // Nor does one whose frames vary: it keeps the room of the busiest of late.
  frames.Run(900);
  for (int frame = 0; frame < 10 * ListRoom::kStretch; ++frame) EXPECT_FALSE(frames.Run(frame % 2 ? 900 : 200));
}

TEST(ListRoom, ABusyMomentsRoomIsGivenBackOnceAStretchNeedsFarLess) {
  Frames frames;
  frames.Run(20'000);
  frames.Run(300, 2 * ListRoom::kStretch);
  EXPECT_LE(frames.list.capacity(), 600u);
  // Then it is steady again, and a busy moment after that goes the same way.
  EXPECT_FALSE(frames.Run(300, 10 * ListRoom::kStretch));
  frames.Run(20'000);
  frames.Run(300, 2 * ListRoom::kStretch);
  EXPECT_LE(frames.list.capacity(), 600u);
}

TEST(ListRoom, ListsThatHoldTheirRoomBetweenFramesKeepWhatTheStretchNeeded) {
  // The draw list's vertices are sized to their room and overwritten each frame.
  std::vector<float> vertices(40'000);
  ListRoom room;
  for (int frame = 0; frame < 2 * ListRoom::kStretch; ++frame) {
    room.Note(1'000);
    room.Fit(vertices);
  }
  EXPECT_EQ(vertices.size(), 1'000u);
  EXPECT_LE(vertices.capacity(), 2'000u);

  std::vector<float> small(100);
  ListRoom smallRoom;
  for (int frame = 0; frame < 2 * ListRoom::kStretch; ++frame) smallRoom.Fit(small);
  EXPECT_EQ(small.size(), 100u);
}

}  // namespace
}  // namespace tobrin::engine
