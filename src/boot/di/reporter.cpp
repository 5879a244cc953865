#include "boot/di/reporter.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace tobrin::boot::di {
namespace {

void PrintTree(const ProductNode& node, size_t depth, std::string& text) {
  text += std::string(2 * depth, ' ') + node.ToString() + "\n";
  for (const auto& dependency : node.Dependencies) PrintTree(*dependency, depth + 1, text);
}

std::string NameOfNode(const ProductNode& node) {
  return node.WrappedInstance ? node.WrappedInstance.type->fullName : "null";
}

bool SortsBefore(const ProductNode* left, const ProductNode* right) {
  const auto lower = [](unsigned char letter) { return std::tolower(letter); };
  return std::ranges::lexicographical_compare(NameOfNode(*left), NameOfNode(*right), {}, lower, lower);
}

}  // namespace

std::string DIReporter::BuildDependencyGraphAsString() const {
  std::string text;
  for (const auto& [producer, node] : objectGraph) {
    if (!node->HasDependants) PrintTree(*node, 0, text);
  }
  return text;
}

std::string DIReporter::GetListOfCachedObjectsAsString() const {
  std::vector<const ProductNode*> nodes;
  for (const auto& [producer, node] : objectGraph) nodes.push_back(node.get());
  std::ranges::stable_sort(nodes, SortsBefore);

  std::string text;
  for (const ProductNode* node : nodes) {
    const bool unneeded = node->ResolvedImplicitly && node->ResolvedExplicitly;
    text += fmt::format("{}\t{}\t{}\n", NameOfNode(*node), node->ConstructionTime,
                        unneeded ? "Unneeded manual resolve" : "");
  }
  return text;
}

std::string DIReporter::GetListOfRemainingSystemBuildersNotBooted() const {
  std::string text;
  for (const auto& producer : producers.GetAllProducers()) {
    if (!producer->IsSystemBuilder() || objectGraph.Contains(producer.get())) continue;
    text += "\n" + producer->ConstructingType.fullName;
  }
  return text;
}

}  // namespace tobrin::boot::di
