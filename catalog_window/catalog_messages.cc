/*
 * Words a CatalogFailure as one Russian sentence, chosen by its kind alone; nothing else the
 * failure carries reaches the text. An add goes through AddFailureText, which rewords the one kind
 * that then blames the source and leaves the others to CatalogFailureText.
 */
#include "catalog_window/catalog_messages.h"

namespace tamberlo {

std::string CatalogFailureText(const CatalogFailure& failure, const std::string& path) {
  const std::string file = "«" + path + "»";
  // There is no default label: kOther breaks out to the general sentence below, and a kind without
  // a case here would end up there too.
  switch (failure.kind) {
    case CatalogFailure::Kind::kNotCatalog:
      return "Файл " + file + " не является каталогом дисков.";
    case CatalogFailure::Kind::kDamaged:
      return "Каталог дисков " + file + " повреждён.";
    case CatalogFailure::Kind::kNewer:
      return "Каталог дисков " + file + " записан более новой версией программы.";
    case CatalogFailure::Kind::kReadOnly:
      return "Каталог дисков " + file + " доступен только для чтения: изменить его нельзя.";
    case CatalogFailure::Kind::kBusy:
      return "Каталог дисков " + file + " занят другой программой. Повторите позже.";
    // The only sentence that leaves the path out: a cancelled action says nothing about the state
    // of the catalogue.
    case CatalogFailure::Kind::kCancelled:
      return "Действие прервано.";
    case CatalogFailure::Kind::kMissing:
      return "Каталога дисков " + file + " ещё нет: он появится, когда будет добавлен первый диск.";
    case CatalogFailure::Kind::kNotFile:
      return "«" + path + "» — не файл, и каталогом дисков быть не может.";
    case CatalogFailure::Kind::kOther:
      break;
  }
  return "Не удалось открыть каталог дисков " + file + ".";
}

std::string AddFailureText(const CatalogFailure& failure, const std::string& source,
                           const std::string& path) {
  // kOther from an add is the source itself: neither a folder nor an image
  // that can be read. Anything else is the catalogue's.
  if (failure.kind == CatalogFailure::Kind::kOther)
    return "Не удалось прочитать диск «" + source + "»: это не папка и не образ диска.";
  return CatalogFailureText(failure, path);
}

}  // namespace tamberlo
