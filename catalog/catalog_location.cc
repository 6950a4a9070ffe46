#include "catalog/catalog_location.h"

#include <cstdlib>

namespace tamberlo {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string DefaultCatalogPath() {
  if (std::string named = Environment("TAMBERLO_CATALOG"); !named.empty()) return named;
  std::string data = Environment("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME counts as unset, as desktops treat it.
  if (data.empty() || data.front() != '/') data = Environment("HOME") + "/.local/share";
  return data + "/tamberlo/catalog.sqlite";
}

}  // namespace tamberlo
