#include "platform/dictionary_search.h"

#include <string_view>

#include "platform/path.h"

namespace lexidor {

std::string FindDictionary(const char* path_variable) {
  if (IsRegularFile(kDictionaryName)) return kDictionaryName;
  if (path_variable == nullptr) return "";

  std::string_view rest = path_variable;
  while (true) {
    size_t colon = rest.find(':');
    std::string candidate(rest.substr(0, colon));
    // An empty entry gives "/TAVIN.DIC", the name in the root directory.
    if (candidate.empty() || candidate.back() != '/') candidate += '/';
    candidate += kDictionaryName;
    if (IsRegularFile(candidate)) return candidate;
    if (colon == std::string_view::npos) return "";
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace lexidor
