/*
 * Picks a short Russian phrase for an errno value in one switch; the writing flag matters only for
 * ENOENT, unlisted numbers and 0.
 */
#include "platform/gui/file_failure_reason.h"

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
    case EMFILE:
    case ENFILE: return "слишком много открытых файлов";
    case ENOMEM: return "не хватает памяти";
    // Zero leaves the switch for the plain phrase below, which shows no code.
    case 0: break;
    // The number is kept for errors without a phrase: 5 on reading gives "ошибка чтения (код 5)".
    default: return (writing ? "ошибка записи (код " : "ошибка чтения (код ") +
                    std::to_string(error_number) + ")";
  }
  return writing ? "ошибка записи" : "ошибка чтения";
}

}  // namespace tamberlo
