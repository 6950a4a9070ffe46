#include "cover_window/cover_messages.h"

#include <cerrno>

namespace tamberlo {

std::string FileFailureReason(int error_number, bool writing) {
  switch (error_number) {
    case ENOENT: return writing ? "нет такой папки" : "нет такого файла";
    case ENOTDIR: return "часть пути — не папка";
    case EISDIR: return "это папка, а не файл";
    case EACCES:
    case EPERM: return "нет доступа";
    case EROFS: return "диск только для чтения";
    case ENOSPC: return "на диске нет места";
    case EDQUOT: return "превышена дисковая квота";
    case EFBIG: return "файл слишком велик";
    case ENAMETOOLONG: return "слишком длинное имя";
    case ELOOP: return "символические ссылки ведут по кругу";
    case ETXTBSY:
    case EBUSY: return "файл занят";
    // A named pipe opened with no reader: nobody will ever take the cover.
    case ENXIO: return "канал никто не читает";
    case ENOMEM: return "не хватает памяти";
    case 0: break;
    default: return (writing ? "ошибка записи (код " : "ошибка чтения (код ") +
                    std::to_string(error_number) + ")";
  }
  return writing ? "ошибка записи" : "ошибка чтения";
}

std::string NotAListingReason(cover::NotAListing why) {
  switch (why) {
    case cover::NotAListing::kBinary: return "это не список: в файле двоичные данные";
    case cover::NotAListing::kNoLineEnds: return "это не список: в файле нет ни одного конца строки";
    case cover::NotAListing::kNo: break;
  }
  return "это не список";
}

std::string PrintFailureReason(cover::PrintFailure failure, const std::string& printer_name) {
  if (printer_name.empty()) return "принтер не выбран";
  const std::string printer = "принтер «" + printer_name + "»";
  switch (failure) {
    case cover::PrintFailure::kPaperSize: return printer + " не берёт бумагу этого размера";
    case cover::PrintFailure::kCannotStart:
      return "не удалось начать печать на принтере «" + printer_name + "»";
    case cover::PrintFailure::kRefused:
    case cover::PrintFailure::kNone: break;
  }
  return printer + " не принял задание";
}

}  // namespace tamberlo
