/*
 * Turns a std::type_info into a readable name, with its namespaces or with these cut away, inside
 * template arguments too.
 */
#include "base/type_name.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace tobrin::base {

std::string QualifiedName(const std::type_info& type) {
  const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                         &std::free);
  return name ? name.get() : type.name();
}

std::string UnqualifiedName(const std::type_info& type) {
  const std::string qualified = QualifiedName(type);
  std::string name;
  size_t wordStart = 0;  // template arguments have namespaces of their own
  for (size_t i = 0; i < qualified.size(); ++i) {
    if (qualified.compare(i, 2, "::") == 0) {
      // `a::List<b::C>` becomes `List<C>`, each cut going back to the word's start. The space in
      // the anonymous marker has moved `wordStart` into it, so that one is cut from its bracket.
      name.resize(name.ends_with("(anonymous namespace)") ? name.rfind('(') : wordStart);
      wordStart = name.size();
      ++i;
      continue;
    }
    name += qualified[i];
    if (qualified[i] == '<' || qualified[i] == ' ') wordStart = name.size();
  }
  return name;
}

}  // namespace tobrin::base
