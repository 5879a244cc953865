#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "core/random/random_sources.h"

namespace tobrin::core {

// Draws items with chances in proportion to their weights. An item may hold several tickets.
template <class T>
class Lottery {
 public:
  using ChanceModifierAction = std::function<float(const T& item, float weightedChance)>;

  Lottery() = default;
  // Takes the tickets but not the modifier, as does assigning.
  Lottery(const Lottery& source) : tickets(source.tickets) {}
  Lottery& operator=(const Lottery& source) { return CopyFromOther(source), *this; }
  // One ticket of weight 1 for each.
  explicit Lottery(const std::vector<T>& items) {
    for (const T& item : items) Add(1, item);
  }
  virtual ~Lottery() = default;

  void Add(float weightedChance, T item) { tickets.push_back({std::move(item), weightedChance}); }
  // Only the item's first ticket.
  void Remove(const T& item) {
    if (const auto found = Find(item); found != tickets.end()) tickets.erase(found);
  }
  void Clear() { tickets.clear(); }
  void CopyFromOther(const Lottery& other) { tickets = other.tickets; }

  int Count() const { return static_cast<int>(tickets.size()); }
  bool Contains(const T& item) const { return Find(item) != tickets.end(); }

  float GetFullWeight() const {
    float total = 0;
    for (const Ticket& ticket : tickets) total += ticket.GetModifiedWeightedChance(ChanceModifier);
    return total;
  }

  // Always makes exactly one draw. An empty lottery gives `T()`.
  T PickRandomItem(bool remove = false) {
    const float draw = GetNextRandomFloat();
    const float threshold = draw * GetFullWeight();
    float sum = 0;
    for (auto ticket = tickets.begin(); ticket != tickets.end(); ++ticket) {
      sum += ticket->GetModifiedWeightedChance(ChanceModifier);
      if (threshold > sum) continue;
      T picked = ticket->obj;
      if (remove) tickets.erase(ticket);
      return picked;
    }
    return T();
  }

  // Gives the weight to use in place of a ticket's own. It must answer alike throughout one pick.
  ChanceModifierAction ChanceModifier;

 protected:
  virtual float GetNextRandomFloat() { return EngineRandom().GetNextFloat(); }

 private:
  struct Ticket {
    float GetModifiedWeightedChance(const ChanceModifierAction& modifier) const {
      return modifier ? modifier(obj, weightedChance) : weightedChance;
    }

    T obj;
    float weightedChance;
  };

  auto Find(const T& item) const {
    return std::ranges::find_if(tickets, [&](const Ticket& ticket) { return ticket.obj == item; });
  }

  std::vector<Ticket> tickets;
};

// A lottery that draws from a given source, which must outlive it.
template <class T>
class SeededLottery : public Lottery<T> {
 public:
  explicit SeededLottery(IRandom& random) : random(random) {}
  SeededLottery(IRandom& random, const Lottery<T>& source) : Lottery<T>(source), random(random) {}
  SeededLottery(IRandom& random, const std::vector<T>& items) : Lottery<T>(items), random(random) {}

 private:
  float GetNextRandomFloat() override { return random.GetNextFloat(); }

  IRandom& random;
};

}  // namespace tobrin::core
