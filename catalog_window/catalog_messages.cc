#include "catalog_window/catalog_messages.h"

namespace tamberlo {

std::string CatalogFailureText(const CatalogError& error, const std::string& path) {
  const std::string file = "«" + path + "»";
  switch (error.kind()) {
    case CatalogError::Kind::kNotCatalog:
      return "Файл " + file + " не является каталогом дисков.";
    case CatalogError::Kind::kDamaged:
      return "Каталог дисков " + file + " повреждён.";
    case CatalogError::Kind::kNewer:
      return "Каталог дисков " + file + " записан более новой версией программы.";
    case CatalogError::Kind::kReadOnly:
      return "Каталог дисков " + file + " доступен только для чтения: изменить его нельзя.";
    case CatalogError::Kind::kBusy:
      return "Каталог дисков " + file + " занят другой программой. Повторите позже.";
    case CatalogError::Kind::kCancelled:
      return "Действие прервано.";
    case CatalogError::Kind::kOther:
      break;
  }
  return "Не удалось открыть каталог дисков " + file + ".";
}

std::string AddFailureText(const CatalogError& error, const std::string& source,
                           const std::string& path) {
  // kOther from an add is the source itself: neither a folder nor an image
  // that can be read. Anything else is the catalogue's.
  if (error.kind() == CatalogError::Kind::kOther)
    return "Не удалось прочитать диск «" + source + "»: это не папка и не образ диска.";
  return CatalogFailureText(error, path);
}

}  // namespace tamberlo
